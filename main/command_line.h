// The window program's command line: --help, --version and --code-page N.
// Read before the application object exists, so that help, version and
// errors need no display.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "conversion/code_page.h"

struct CommandLine {
    enum class Action {
        runWindow,   // open the window
        showHelp,    // show `text` and end with exit status 0
        showVersion, // show `text` and end with exit status 0
        fail,        // show the message `text` and end with exit status 2
    };
    Action action = Action::runWindow;
    // runWindow: the code page that --code-page chose, opened; nothing for
    // the system's ANSI code page.
    std::optional<durerur::CodePage> codePage;
    // What to show: for a terminal, and for a message box, which wraps lines
    // itself in a proportional font (so the help keeps each paragraph and
    // each option on one line there).
    QString text;
    QString boxText;
    int exitStatus = 0;
};

inline constexpr int commandLineUsageStatus = 2;

// Reads the program's arguments (`arguments[0]` is the program itself, as it
// was started). `programName` is the name the texts show. Options: -h and
// --help, -v and --version, --code-page N (or --code-page=N; the last one
// counts). An unknown option, an argument that is no option, a missing or bad
// number and a code page this system cannot open are `fail`, with a message
// that names the argument; the code-page message is the library's
// (CodePageUnavailable). Help wins over version, and both over --code-page;
// a fault in the arguments wins over all.
CommandLine parseCommandLine(const QStringList& arguments, const QString& programName);

// The program's arguments: on Windows read from the system's UTF-16 command
// line (argv holds them in the ANSI code page), elsewhere from argv.
QStringList programArguments(int argc, char** argv);

// The name Qt gives the program (QCoreApplication::applicationName), found
// without an application object: on Windows the executable's file name cut
// before its first "." ("Durerur" for Durerur.exe), elsewhere `argv0` without
// its folder.
QString programName(const char* argv0);

// Shows a text of parseCommandLine: on standard output, or standard error for
// `fail`. On Windows, when the program has no console and its standard
// handles were not redirected (a GUI program started from the desktop or a
// console), it shows the text in a message box captioned `programName`
// instead, as Qt does for GUI programs. False when the text could not be
// written; help or version that cannot be written are reported on standard
// error.
bool showCommandLineText(const CommandLine& commandLine, const QString& programName);

// Writes a text of parseCommandLine to standard output, or standard error for
// `fail`; what showCommandLineText does where no box is shown.
bool writeCommandLineText(const CommandLine& commandLine, const QString& programName);
