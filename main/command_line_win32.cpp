// The command line's edges on Windows: the arguments from the UTF-16
// command line (argv has them in the ANSI code page, which loses characters),
// the name from the executable's file, and a message box for a program
// without a console.
#include "command_line.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QFileInfo>

#include "console/wide_arguments.h"

namespace {

// Qt's rule for a GUI program: a box, unless the program has a console or
// was started with its standard handles redirected (by QProcess, say).
bool useMessageBox()
{
    if (GetConsoleWindow())
        return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) == 0;
}

} // namespace

QStringList programArguments(int argc, char** argv)
{
    QStringList arguments;
    if (const auto wide = durerur::wideArguments()) {
        for (const std::wstring& argument : *wide)
            arguments << QString::fromStdWString(argument);
        return arguments;
    }
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString programName(const char*)
{
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return QStringLiteral("Durerur");
    return QFileInfo(QString::fromWCharArray(path, static_cast<qsizetype>(length))).baseName();
}

bool showCommandLineText(const CommandLine& commandLine, const QString& programName)
{
    if (!useMessageBox())
        return writeCommandLineText(commandLine, programName);
    QString text = commandLine.boxText;
    if (text.endsWith(u'\n'))
        text.chop(1);
    const UINT icon = commandLine.action == CommandLine::Action::fail ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                reinterpret_cast<const wchar_t*>(programName.utf16()),
                MB_OK | MB_TOPMOST | MB_SETFOREGROUND | icon);
    return true;
}
