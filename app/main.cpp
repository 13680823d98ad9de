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
    // Start-up runs here, outside Qt's event dispatch, so its exceptions are
    // caught here. The message loop is not inside this try: an exception from
    // it would unwind through Qt's frames (the window's handlers catch their
    // own; see Application for what escapes them).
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
