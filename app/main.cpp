// The window program's entry point. It takes no arguments of its own and
// returns 0 in every case.
#include <exception>
#include <memory>

#include <QIcon>

#include "application.h"
#include "error_display.h"
#include "main_form.h"

int main(int argc, char* argv[])
{
    // The program reads none of its arguments; Qt sees only the program name,
    // so no argument changes how it runs.
    int programNameOnly = argc > 0 ? 1 : 0;
    Application application(programNameOnly, argv);
    std::unique_ptr<TForm1> form1;
    // An exception from building or showing the window is shown, and the
    // program ends. The message loop stays outside this try: an exception
    // caught here from inside it would have unwound through Qt's frames. The
    // window's handlers catch their own; Application shows what escapes them.
    try {
        QIcon icon;
        for (int size : {16, 24, 32, 48})
            icon.addFile(QStringLiteral(":/icons/durerur-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);

        form1 = std::make_unique<TForm1>();
        form1->show();
    } catch (...) {
        showException(std::current_exception());
        return 0;
    }
    QApplication::exec();
    return 0;
}
