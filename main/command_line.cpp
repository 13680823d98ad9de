#include "command_line.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

#include "conversion/version.h"

namespace {

QString helpText(const QString& name)
{
    return QStringLiteral(
               "Usage: %1 [OPTION]...\n"
               "Looks up the byte codes of characters and the characters of byte codes in a\n"
               "window, in the system's ANSI code page or in the one that --code-page chooses.\n"
               "An unknown option or a bad value ends the program with exit status 2 before\n"
               "the window opens.\n"
               "\n"
               "Options:\n"
               "      --code-page N   convert with the Windows code page N for the whole run\n"
               "                      instead of the system's: 874, 932, 936, 949, 950, 1250\n"
               "                      to 1258, 54936 (GB18030) or 65001 (UTF-8)\n"
               "  -h, --help          show this help and exit\n"
               "  -v, --version       show the version and licence and exit\n"
               "\n"
               "Examples:\n"
               "  %1 --code-page 936   an English system looking up GBK codes\n")
        .arg(name);
}

QString versionText(const QString& name)
{
    return QStringLiteral("%1 %2\n"
                          "Copyright (c) 2026 The Durerur developers\n"
                          "Licence: MIT (the LICENSE file that comes with the program)\n")
        .arg(name, QString::fromLatin1(durerur::versionString));
}

CommandLine failure(const QString& message, const QString& name)
{
    CommandLine result;
    result.action = CommandLine::Action::fail;
    result.text = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(name, message);
    result.exitStatus = commandLineUsageStatus;
    return result;
}

// The argument as it was typed that QCommandLineParser reports as the
// unknown option `name` (it reports names without their dashes or value).
QString typedOption(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
        if (argument.startsWith(u'-') && argument.sliced(dashes).section(u'=', 0, 0) == name)
            return argument.section(u'=', 0, 0);
    }
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The number of --code-page: decimal digits only, as durerur-cli takes it.
std::optional<unsigned> codePageNumber(const QString& text)
{
    const std::string digits = text.toStdString();
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& programName)
{
    // Long options may also be written with one dash (-version), so that an
    // unknown one such as Qt's own -platform is named whole in the message.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption codePage(QStringLiteral("code-page"), QString(), QStringLiteral("N"));
    parser.addOptions({help, version, codePage});

    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return failure(QStringLiteral("unknown option '%1'")
                               .arg(typedOption(arguments, parser.unknownOptionNames().constFirst())),
                           programName);
        // The only option that takes a value, so the only one that can lack it.
        if (parser.errorText().contains(QLatin1String("code-page")))
            return failure(QStringLiteral("--code-page needs a code-page number"), programName);
        // Qt's own text, such as "Unexpected value after '--help'.", in the
        // form of the other messages.
        QString message = parser.errorText();
        if (message.endsWith(u'.'))
            message.chop(1);
        if (!message.isEmpty())
            message[0] = message[0].toLower();
        return failure(message, programName);
    }
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()),
                       programName);
    std::optional<unsigned> number;
    for (const QString& value : parser.values(codePage)) {
        number = codePageNumber(value);
        if (!number)
            return failure(QStringLiteral("--code-page needs a code-page number, not '%1'").arg(value),
                           programName);
    }

    CommandLine result;
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::showHelp;
        result.text = helpText(programName);
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::showVersion;
        result.text = versionText(programName);
    } else if (number) {
        try {
            result.codePage = durerur::CodePage::open(*number);
        } catch (const durerur::CodePageUnavailable& e) {
            return failure(QString::fromUtf8(e.what()), programName);
        }
    }
    return result;
}

QStringList programArguments(int argc, char** argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    (void)argv;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString programName(const char* argv0)
{
#ifdef Q_OS_WIN
    (void)argv0;
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH)
        return QFileInfo(QString::fromWCharArray(path, static_cast<qsizetype>(length))).baseName();
    return QStringLiteral("Durerur");
#else
    if (!argv0)
        return QStringLiteral("durerur");
    const QString path = QString::fromLocal8Bit(argv0);
    return path.sliced(path.lastIndexOf(u'/') + 1);
#endif
}

namespace {

#ifdef Q_OS_WIN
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
#endif

} // namespace

bool showCommandLineText(const CommandLine& commandLine, const QString& programName)
{
    const bool error = commandLine.action == CommandLine::Action::fail;
#ifdef Q_OS_WIN
    if (useMessageBox()) {
        QString text = commandLine.text;
        if (text.endsWith(u'\n'))
            text.chop(1);
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                    reinterpret_cast<const wchar_t*>(programName.utf16()),
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
        return true;
    }
#endif
    std::FILE* stream = error ? stderr : stdout;
    const QByteArray bytes = commandLine.text.toLocal8Bit();
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    if (std::fflush(stream) == 0 && written)
        return true;
    if (!error) {
        const QByteArray message = QStringLiteral("%1: cannot write to standard output: %2\n")
                                       .arg(programName, QString::fromLocal8Bit(std::strerror(errno)))
                                       .toLocal8Bit();
        std::fputs(message.constData(), stderr);
    }
    return false;
}
