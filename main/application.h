// The application object of the window program.
#pragma once

#include <QApplication>

// A QApplication whose event dispatch catches every exception that escapes an
// event handler and shows it with showException; the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
