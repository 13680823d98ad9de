// The command line's edges on POSIX systems: argv as it is, and the
// standard streams.
#include "command_line.h"

QStringList programArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString programName(const char* argv0)
{
    if (!argv0)
        return QStringLiteral("durerur");
    const QString path = QString::fromLocal8Bit(argv0);
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

bool showCommandLineText(const CommandLine& commandLine, const QString& programName)
{
    return writeCommandLineText(commandLine, programName);
}
