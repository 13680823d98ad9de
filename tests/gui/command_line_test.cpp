// The window program's command line: a table of argument lists and what each
// asks for, the window converting in the code page that --code-page chose,
// and (on POSIX) the built program answering --help, --version and a bad
// option with no display at all.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

#include "application.h"
#include "command_line.h"
#include "conversion/code_page.h"
#include "usage/help_text.h"
#include "usage/version.h"
#include "main_form.h"

// Feeds argument lists to parseCommandLine and compares the action, status, code page and texts it
// returns. It then goes two levels further: a TForm1 built with the chosen code page, and the
// built executable started as a child process. The child runs check what the parser tests cannot,
// namely which stream gets the text and how the process ends. A table test is a pair: the _data
// function fills columns and rows, and Qt Test calls its partner once for each row. Action is
// registered here so that it can be stored in such a column.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// The program name given to the parser. It differs from the path in withProgram, so the expected
// messages show that the texts use this argument and not the first entry of the list.
const QString name = QStringLiteral("durerur");

// Builds the list as a program receives it, with the path first. Empty parts are dropped, so ""
// gives the path alone and "--code-page 936" gives three entries. No row can therefore hold an
// empty argument or one with a space in it.
QStringList withProgram(const QString& arguments)
{
    return QStringList{QStringLiteral("/usr/bin/durerur")} + arguments.split(u' ', Qt::SkipEmptyParts);
}

// Runs one conversion through the real widgets, in a window of its own that is gone when the
// function returns. A null code page means that none was chosen. A code page that is passed in
// must outlive the call, as the window gets a pointer.
QString converted(const durerur::CodePage* codePage, const QString& text)
{
    TForm1 form(codePage);
    form.show();
    form.lbledttxt->setText(text);
    QTest::mouseClick(form.btn1, Qt::LeftButton);
    return form.mmo1->toPlainText();
}

} // namespace

// Qt Test finds the private slots through the code moc makes from this class, which is why the
// .moc file is included at the end. Slots ending in _data supply rows and are not tests
// themselves.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void texts();
    void codePageOfTheWindow();
#ifndef Q_OS_WIN
    // These two depend on a POSIX system: one row writes to /dev/full, and the display is taken
    // away through environment variables.
    void programWithoutDisplay_data();
    void programWithoutDisplay();
#endif
};

// A value streamed into a row must have the type of its column, so the numbers are written 0u and
// 936u. A plain "" is accepted for a QString column.
void CommandLineTest::arguments_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<unsigned>("codePage"); // 0: the system's
    QTest::addColumn<QString>("message");   // fail: the first line

    QTest::newRow("none") << "" << Action::runWindow << 0u << "";
    QTest::newRow("--code-page 936") << "--code-page 936" << Action::runWindow << 936u << "";
    QTest::newRow("--code-page=1252") << "--code-page=1252" << Action::runWindow << 1252u << "";
    QTest::newRow("-code-page 65001") << "-code-page 65001" << Action::runWindow << 65001u << "";
    // Repeating the option is no fault: 1252 is read first and 936 replaces it.
    QTest::newRow("the last --code-page counts")
        << "--code-page 1252 --code-page 936" << Action::runWindow << 936u << "";
    QTest::newRow("--help") << "--help" << Action::showHelp << 0u << "";
    QTest::newRow("-h") << "-h" << Action::showHelp << 0u << "";
    QTest::newRow("--version") << "--version" << Action::showVersion << 0u << "";
    QTest::newRow("-v") << "-v" << Action::showVersion << 0u << "";
    // Help comes before version whatever their order on the command line.
    QTest::newRow("help before version") << "--version --help" << Action::showHelp << 0u << "";
    // Code page 1 would be refused on its own, but with --help it is never opened, so the status
    // stays 0 and the result holds no code page.
    QTest::newRow("help with a code page never opened")
        << "--code-page 1 --help" << Action::showHelp << 0u << "";

    QTest::newRow("unknown long option") << "--bogus" << Action::fail << 0u << "durerur: unknown option '--bogus'";
    // The message names the option without its value, so '--bogus=1' gives the same text as
    // '--bogus'.
    QTest::newRow("unknown option with a value")
        << "--bogus=1" << Action::fail << 0u << "durerur: unknown option '--bogus'";
    // The parser rejects the option before Qt could act on it. The word after it is not reported
    // as a second fault, since the whole text must be one message and the hint.
    QTest::newRow("Qt's -platform") << "-platform xcb" << Action::fail << 0u << "durerur: unknown option '-platform'";
    QTest::newRow("Qt's -style=") << "-style=fusion" << Action::fail << 0u << "durerur: unknown option '-style'";
    // -h and -v work one by one, but '-hv' is looked up as a single name.
    QTest::newRow("short options bundled") << "-hv" << Action::fail << 0u << "durerur: unknown option '-hv'";
    QTest::newRow("a fault wins over help")
        << "--help --bogus" << Action::fail << 0u << "durerur: unknown option '--bogus'";
    QTest::newRow("an argument that is no option")
        << "936" << Action::fail << 0u << "durerur: unexpected argument '936'";
    // After -- a word is a plain argument even when it looks like an option, so no help is shown.
    QTest::newRow("an option after --") << "-- --help" << Action::fail << 0u
                                         << "durerur: unexpected argument '--help'";
    QTest::newRow("a value for --help")
        << "--help=1" << Action::fail << 0u << "durerur: unexpected value after '--help'";
    QTest::newRow("--code-page without a number")
        << "--code-page" << Action::fail << 0u << "durerur: --code-page needs a code-page number";
    // An empty value differs from a missing one: the message quotes it as ''.
    QTest::newRow("--code-page with an empty number")
        << "--code-page=" << Action::fail << 0u << "durerur: --code-page needs a code-page number, not ''";
    QTest::newRow("--code-page GBK") << "--code-page GBK" << Action::fail << 0u
                                     << "durerur: --code-page needs a code-page number, not 'GBK'";
    // The word after --code-page is taken as its value although it starts with a dash, so it is
    // reported as a bad number and not as an unknown option.
    QTest::newRow("a negative number") << "--code-page -936" << Action::fail << 0u
                                       << "durerur: --code-page needs a code-page number, not '-936'";
    QTest::newRow("a sign") << "--code-page +936" << Action::fail << 0u
                            << "durerur: --code-page needs a code-page number, not '+936'";
    // 4294968232 is 2^32 + 936. A parser that kept only the low 32 bits would accept it as 936 and
    // open the window.
    QTest::newRow("beyond 32 bits") << "--code-page 4294968232" << Action::fail << 0u
                                    << "durerur: --code-page needs a code-page number, not '4294968232'";
    // The last value counts only among good ones: a bad value fails at once, even with a good one
    // after it.
    QTest::newRow("a bad one before a good one") << "--code-page x --code-page 936" << Action::fail << 0u
                                                 << "durerur: --code-page needs a code-page number, not 'x'";
    // The library's message for a number that is no ANSI code page.
    QTest::newRow("unsupported: 437") << "--code-page 437" << Action::fail << 0u
                                      << QStringLiteral("durerur: ")
                                             + QString::fromUtf8(durerur::CodePageUnavailable(437).what());
    // 0 is a well-formed number, so it gets the library's message and not the one about a missing
    // number.
    QTest::newRow("unsupported: 0") << "--code-page 0" << Action::fail << 0u
                                    << QStringLiteral("durerur: ")
                                           + QString::fromUtf8(durerur::CodePageUnavailable(0).what());
}

void CommandLineTest::arguments()
{
    QFETCH(QString, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(unsigned, codePage);
    QFETCH(QString, message);

    const CommandLine result = parseCommandLine(withProgram(arguments), name);
    QCOMPARE(result.action, action);
    // The code page may be empty, so number() is called only when there is one. 0 can stand for
    // "none" because the row that asks for code page 0 expects a failure.
    QCOMPARE(result.codePage ? result.codePage->number() : 0u, codePage);
    if (action == CommandLine::Action::fail) {
        QCOMPARE(result.exitStatus, 2);
        // The text is compared whole, so the message must be the only line before the hint, and
        // the final line break belongs to it.
        QCOMPARE(result.text, message + QStringLiteral("\nTry 'durerur --help'.\n"));
        QCOMPARE(result.boxText, result.text);
    } else {
        QCOMPARE(result.exitStatus, 0);
        // Compares two truth values: the text is empty exactly when the window is to run. What
        // help and version say is checked in texts().
        QCOMPARE(result.text.isEmpty(), action == CommandLine::Action::runWindow);
    }
}

// The texts help2man reads: the version line first, the licence; the usage
// line and every option in the help.
void CommandLineTest::texts()
{
    const QStringList version =
        parseCommandLine(withProgram(QStringLiteral("--version")), QStringLiteral("Durerur")).text.split(u'\n');
    // value() gives an empty string for an index past the end, so a missing line fails the
    // comparison and does not read out of range.
    QCOMPARE(version.value(0), QStringLiteral("Durerur ") + QString::fromLatin1(durerur::versionString));
    QCOMPARE(version.value(1), QStringLiteral("Copyright (c) 2026 The Durerur developers"));
    QCOMPARE(version.value(2), QStringLiteral("Licence: MIT <https://opensource.org/licenses/MIT>"));

    const CommandLine help = parseCommandLine(withProgram(QStringLiteral("-h")), name);
    QVERIFY(help.text.startsWith(QStringLiteral("Usage: durerur [OPTION]...\n")));
    // Each pattern starts with a line break and ends with a space, so the option must open its
    // line with this indent and its name must be complete.
    for (const char* option : {"\n      --code-page N ", "\n  -h, --help ", "\n  -v, --version ",
                               "\n  durerur --code-page 936 "})
        QVERIFY2(help.text.contains(QLatin1String(option)), option);
    // A line of 79 characters passes and one of 80 fails, which keeps the help within an 80-column
    // terminal.
    for (const QString& line : help.text.split(u'\n'))
        QVERIFY2(line.size() <= 79, qPrintable(line));
    // A message box wraps by itself: there an option is one line.
    // It names the code pages that open here (Wine has no GB18030).
    QVERIFY(help.boxText.contains(
        QStringLiteral("\n--code-page N: convert with the Windows code page N for the whole run instead of the "
                       "system's: ") +
        QString::fromStdString(durerur::listedCodePages(durerur::supportedCodePages())) + u'\n'));
    QVERIFY(help.boxText.contains(QStringLiteral("\n-h, --help: show this help and exit\n")));
}

// With --code-page 936 the window gives GBK codes whatever the system's code
// page; this test runs under the C locale, whose code page is 1252.
void CommandLineTest::codePageOfTheWindow()
{
    // With 936 as the system's code page both windows below would give 0xD6D0, and the second
    // comparison could not hold.
    if (durerur::CodePage::system().number() == 936)
        QSKIP("the system's code page is 936 already");
    const CommandLine chosen = parseCommandLine(withProgram(QStringLiteral("--code-page 936")), name);
    QCOMPARE(chosen.action, CommandLine::Action::runWindow);
    // QVERIFY leaves the function on failure, so the dereference below is reached only with a code
    // page present.
    QVERIFY(chosen.codePage);

    // 中 is the two bytes D6 D0 in GBK and appears as one entry; A is the single byte 41.
    QCOMPARE(converted(&*chosen.codePage, QString::fromUtf16(u"中A")), QStringLiteral("  0xD6D0  0x41"));
    // Code page 1252 has no 中, so it becomes a question mark, 0x3F. This also shows that the
    // choice made for the first window does not carry over to the second.
    QCOMPARE(converted(nullptr, QString::fromUtf16(u"中A")), QStringLiteral("  0x3F  0x41"));
}

#ifndef Q_OS_WIN
// The built program, with no display and no platform named: --help,
// --version and a fault never open the window, so they need none.
void CommandLineTest::programWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A file that receives standard output; empty means that the test captures the stream itself.
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutStart");
    QTest::addColumn<QString>("stderrStart");

    // The line break is part of the expected start, so a longer version number cannot match.
    const QString version = QStringLiteral("durerur ") + QString::fromLatin1(durerur::versionString) + u'\n';
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QString() << 0 << version << "";
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QString() << 0
                            << "Usage: durerur [OPTION]...\n" << "";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << QString() << 2 << ""
                                    << "durerur: unknown option '--bogus'\nTry 'durerur --help'.\n";
    QTest::newRow("unsupported code page")
        << QStringList{QStringLiteral("--code-page"), QStringLiteral("1")} << QString() << 2 << ""
        << "durerur: code page 1 ";
    // Each write to /dev/full fails as if the disk were full. The program has to notice and end
    // with 1, which is distinct from 2 for a bad command line.
    QTest::newRow("--version to a full disk") << QStringList{QStringLiteral("--version")}
                                              << QStringLiteral("/dev/full") << 1 << ""
                                              << "durerur: cannot write to standard output: ";
}

void CommandLineTest::programWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QString, stdoutStart);
    QFETCH(QString, stderrStart);

    // Works on a copy, so only the child loses the variables and the test's own windows keep their
    // display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    QProcess program;
    program.setProcessEnvironment(environment);
    // The redirection has to be set before start(), which is when it takes effect.
    if (!output.isEmpty())
        program.setStandardOutputFile(output);
    program.start(QStringLiteral(DURERUR_PROGRAM), arguments);
    // A child that does not end within 30 seconds fails the row and does not hold up the run.
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == status, qPrintable(err));
    // An empty start: nothing at all on that stream.
    QVERIFY2(stdoutStart.isEmpty() ? out.isEmpty() : out.startsWith(stdoutStart), qPrintable(out));
    QVERIFY2(stderrStart.isEmpty() ? err.isEmpty() : err.startsWith(stderrStart), qPrintable(err));
}
#endif

// Creates the program's own Application instead of letting QTEST_MAIN make a plain one. It has to
// exist before a test builds a window.
int main(int argc, char* argv[])
{
    Application application(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "command_line_test.moc"
