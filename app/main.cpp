// The window program's entry point. Its options (command_line.h) are read
// first, before anything needs a display: --help, --version and a fault in
// the arguments end the program there. The window itself returns 0 in every
// case.
#include <exception>
#include <memory>
#include <optional>

#include <QIcon>

#include "application.h"
#include "command_line.h"
#include "error_display.h"
#include "main_form.h"

int main(int argc, char* argv[])
{
    std::optional<CommandLine> commandLine;
    std::exception_ptr startupError;
    try {
        const QString name = programName(argc > 0 ? argv[0] : nullptr);
        commandLine = parseCommandLine(programArguments(argc, argv), name);
        if (commandLine->action != CommandLine::Action::runWindow) {
            const bool shown = showCommandLineText(*commandLine, name);
            return shown || commandLine->action == CommandLine::Action::fail ? commandLine->exitStatus : 1;
        }
    } catch (...) {
        // Out of memory, say: shown in a box like any failure at start-up.
        startupError = std::current_exception();
    }

    // Qt sees only the program name: the program's options are its own, and
    // Qt's (-platform, -style, ...) were refused above as unknown options.
    int programNameOnly = argc > 0 ? 1 : 0;
    Application application(programNameOnly, argv);
    std::unique_ptr<TForm1> form1;
    // An exception from building or showing the window is shown, and the
    // program ends. The message loop stays outside this try: an exception
    // caught here from inside it would have unwound through Qt's frames. The
    // window's handlers catch their own; Application shows what escapes them.
    try {
        if (startupError)
            std::rethrow_exception(startupError);
        QIcon icon;
        for (int size : {16, 24, 32, 48})
            icon.addFile(QStringLiteral(":/icons/durerur-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);

        // The code page chosen with --code-page lives as long as the window.
        form1 = std::make_unique<TForm1>(commandLine->codePage ? &*commandLine->codePage : nullptr);
        form1->show();
    } catch (...) {
        showException(std::current_exception());
        return 0;
    }
    QApplication::exec();
    return 0;
}
