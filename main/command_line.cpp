#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "usage/help_text.h"
#include "usage/program_options.h"

namespace {

// The help, once for a terminal (lines of at most 79 columns, the options'
// descriptions in a column) and once for a message box, which wraps lines
// itself in a proportional font, so there each paragraph and each option is
// one line.
struct HelpRow {
    const char* names; // indented as in the terminal's column
    std::string description;
};

std::vector<HelpRow> helpOptions()
{
    return {
        {"      --code-page N",
         "convert with the Windows code page N for the whole run instead of the system's: " +
             durerur::listedCodePages(durerur::supportedCodePages())},
        {"  -h, --help", "show this help and exit"},
        {"  -v, --version", "show the version and licence and exit"},
    };
}

constexpr char helpDescription[] =
    "Looks up the byte codes of characters and the characters of byte codes in a window, in the "
    "system's ANSI code page or in the one that --code-page chooses. An unknown option or a bad "
    "value ends the program with exit status 2 before the window opens.";

// `text` wrapped for the terminal (durerur::wrapped).
QString wrapped(const QString& text, qsizetype width, qsizetype indent)
{
    return QString::fromStdString(durerur::wrapped(text.toStdString(), static_cast<std::size_t>(width),
                                                   static_cast<std::size_t>(indent)));
}

QString helpText(const QString& name, bool forBox)
{
    constexpr qsizetype width = 79;
    constexpr qsizetype column = 22;
    const QString example = QStringLiteral("%1 --code-page 936").arg(name);
    const QString exampleNote = QStringLiteral("an English system looking up GBK codes");
    QString text = QStringLiteral("Usage: %1 [OPTION]...\n").arg(name);
    text += (forBox ? QString::fromLatin1(helpDescription) : wrapped(QString::fromLatin1(helpDescription), width, 0))
            + QStringLiteral("\n\nOptions:\n");
    for (const HelpRow& row : helpOptions()) {
        const QString names = QString::fromLatin1(row.names);
        const QString description = QString::fromStdString(row.description);
        if (forBox)
            text += names.trimmed() + QStringLiteral(": ") + description + u'\n';
        else
            text += names.leftJustified(column) + wrapped(description, width, column) + u'\n';
    }
    text += QStringLiteral("\nExamples:\n");
    text += forBox ? example + QStringLiteral(": ") + exampleNote + u'\n'
                   : QStringLiteral("  ") + example + QStringLiteral("   ") + exampleNote + u'\n';
    return text;
}

CommandLine failure(const QString& message, const QString& name)
{
    CommandLine result;
    result.action = CommandLine::Action::fail;
    result.text = result.boxText =
        QString::fromStdString(durerur::usageErrorText(name.toStdString(), message.toStdString()));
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
            return failure(QString::fromStdString(durerur::missingCodePageValue()), programName);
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
        const durerur::CodePageValue read = durerur::readCodePageValue(value.toStdString());
        if (!read.error.empty())
            return failure(QString::fromStdString(read.error), programName);
        number = read.number;
    }

    CommandLine result;
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::showHelp;
        result.text = helpText(programName, false);
        result.boxText = helpText(programName, true);
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::showVersion;
        result.text = result.boxText = QString::fromStdString(durerur::versionText(programName.toStdString()));
    } else if (number) {
        try {
            result.codePage = durerur::CodePage::open(*number);
        } catch (const durerur::CodePageUnavailable& e) {
            return failure(QString::fromUtf8(e.what()), programName);
        }
    }
    return result;
}

bool writeCommandLineText(const CommandLine& commandLine, const QString& programName)
{
    const bool error = commandLine.action == CommandLine::Action::fail;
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
