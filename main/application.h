// The application object of the window program.
#pragma once

#include <exception>

#include <QApplication>

// A QApplication that, while it exists, is the program's last resort for an
// exception: the window catches a handler's exception where the program owns
// the frame (the handler bindings and the event filter of TForm1) and the
// entry point catches one from start-up; one that escapes anyway reaches
// std::terminate without unwinding, because Qt's event dispatch catches
// nothing. This object's terminate handler then shows it with showException
// and ends the program with exit code 0, as the program always ends.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

private:
    std::terminate_handler previousTerminate_;
};
