// The rules of the error display: the caption taken from the executable's
// name, and the text taken from an exception.
#include <exception>
#include <stdexcept>
#include <string>

#include <QTest>

#include "error_display.h"
#include "conversion/notation.h"

namespace {

// Compares three string rules with tables of inputs and expected outputs, without a window, so a
// core application is enough. For errorText the input is an exception: this helper runs a function
// that throws and returns the exception as a pointer that fits in a table column, or null if
// nothing was thrown. Each _data function fills the table for the test of the same name.
std::exception_ptr thrown(auto&& raise)
{
    try {
        raise();
    } catch (...) {
        // The pointer keeps the exception alive after the handler ends, so a row can be read long
        // after its throw.
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

class ErrorDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void applicationTitle_data();
    void applicationTitle();
    void errorText_data();
    void errorText();
    void wrappableText_data();
    void wrappableText();
};

void ErrorDisplayTest::applicationTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "durerur" << "durerur";
    // The cut at the first dot leaves "MyTool", and lowering all but the first letter gives
    // "Mytool". Cutting at the last dot would leave "MyTool.Beta".
    QTest::newRow("cut at the first dot") << "MyTool.Beta.exe" << "Mytool";
    QTest::newRow("first letter kept, rest lowered") << "DURERUR.EXE" << "Durerur";
    QTest::newRow("lower first letter stays lower") << "dURERUR.exe" << "durerur";
    // Ä is kept as the first letter while Ö and Ü are lowered, so the lowering must not stop at
    // ASCII.
    QTest::newRow("non-ASCII letters lowered") << QString::fromUtf16(u"ÄÖÜ.exe") << QString::fromUtf16(u"Äöü");
    QTest::newRow("leading dot leaves nothing") << ".hidden" << "";
    QTest::newRow("one character") << "X.exe" << "X";
}

void ErrorDisplayTest::applicationTitle()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    // The leading :: is needed: inside the class the plain name means this test slot, which takes
    // no argument.
    QCOMPARE(::applicationTitle(fileName), title);
}

void ErrorDisplayTest::errorText_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");
    // The full stop is appended when the last unit lies above "." (0x2E).
    QTest::newRow("conversion error gets a full stop")
        << thrown([] { throw durerur::EConvertError(u"0x4G"); })
        << "''0x4G'' is not a valid integer value.";
    QTest::newRow("ends in a full stop") << thrown([] { throw std::runtime_error("Done."); }) << "Done.";
    // ')' is 0x29, below the full stop, so nothing is added. The same holds for '!' (0x21), ','
    // (0x2C) and the space (0x20) in the next rows.
    QTest::newRow("ends in ')'") << thrown([] { throw std::runtime_error("(x)"); }) << "(x)";
    QTest::newRow("ends in '!'") << thrown([] { throw std::runtime_error("No!"); }) << "No!";
    QTest::newRow("ends in ','") << thrown([] { throw std::runtime_error("a,"); }) << "a,";
    QTest::newRow("ends in a space") << thrown([] { throw std::runtime_error("a "); }) << "a ";
    // 0x2F is the first value above the full stop, so even this punctuation mark gets one.
    QTest::newRow("ends in '/' (0x2F)") << thrown([] { throw std::runtime_error("a/"); }) << "a/.";
    QTest::newRow("ends in a digit") << thrown([] { throw std::runtime_error("code 7"); }) << "code 7.";
    // what() is read as UTF-8. The last unit lies far above 0x2E, so an ASCII full stop follows
    // the Chinese text.
    QTest::newRow("ends in a Chinese character")
        << thrown([] { throw std::runtime_error("错误"); }) << QString::fromUtf16(u"错误.");
    // There is no last character to look at, and a lone full stop would tell the user nothing.
    QTest::newRow("empty message stays empty") << thrown([] { throw std::runtime_error(""); }) << "";
    // A thrown int has no what(), so there is no message to show.
    QTest::newRow("not a std::exception: empty") << thrown([] { throw 42; }) << "";
    QTest::newRow("conversion error keeps % signs")
        << thrown([] { throw durerur::EConvertError(u"0x%s%n"); })
        << "''0x%s%n'' is not a valid integer value.";
    // A pasted megabyte in one code would make a box that takes many seconds
    // to lay out and does not fit the screen.
    QTest::newRow("long message keeps its start and end")
        << thrown([] { throw durerur::EConvertError(u"0x" + std::u16string(100000, u'A')); })
        << "''0x" + QString(636, u'A') + QString::fromUtf16(u" … ") + QString(224, u'A')
               + "'' is not a valid integer value.";
    // 1023 letters and the added full stop make 1024 units, and nothing is cut. The longer message
    // above keeps 640 units at its start ("''0x" and 636 letters) and 256 at its end (224 letters,
    // 31 units of fixed text and the full stop).
    QTest::newRow("longest message kept whole")
        << thrown([] { throw std::runtime_error(std::string(1023, 'a')); })
        << QString(1023, u'a') + ".";
    // A cut never splits a surrogate pair.
    QTest::newRow("cut beside surrogate pairs")
        << thrown([] {
               // Four bytes of UTF-8 that become two UTF-16 units, the units in which the limits
               // count.
               const std::string pair = "\xF0\x9F\x98\x80"; // U+1F600
               // The first pair takes units 640 and 641, so a cut after 640 would keep half of it,
               // and 639 letters remain. At the end, 254 letters and the full stop make 255 units;
               // one more would be the second half of the other pair, so it is left out too.
               throw std::runtime_error(std::string(639, 'a') + pair + std::string(200, 'b') + pair
                                        + std::string(254, 'c'));
           })
        << QString(639, u'a') + QString::fromUtf16(u" … ") + QString(254, u'c') + ".";
    QTest::newRow("innermost nested message")
        << thrown([] {
               // throw_with_nested stores the exception being handled inside the new one. Here
               // outer holds middle and middle holds inner, and the deepest message is the one
               // shown.
               try {
                   try {
                       throw std::runtime_error("inner");
                   } catch (...) {
                       std::throw_with_nested(std::runtime_error("middle"));
                   }
               } catch (...) {
                   std::throw_with_nested(std::runtime_error("outer"));
               }
           })
        << "inner.";
    // An empty message at the bottom is passed over in favour of the nearest one that has text.
    QTest::newRow("empty innermost: the outer message")
        << thrown([] {
               try {
                   throw std::runtime_error("");
               } catch (...) {
                   std::throw_with_nested(std::runtime_error("outer"));
               }
           })
        << "outer.";
    // The nested int carries no text, so the search falls back to the exception around it.
    QTest::newRow("nested non-std exception: the outer message")
        << thrown([] {
               try {
                   throw 1;
               } catch (...) {
                   std::throw_with_nested(std::runtime_error("outer"));
               }
           })
        << "outer.";
}

void ErrorDisplayTest::errorText()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);
    QCOMPARE(::errorText(error), text);
}

// Zero-width spaces (shown here as |) let a box wrap long runs.
void ErrorDisplayTest::wrappableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrappable");
    const QString pair = QString::fromUtf16(u"\U0001F600");
    auto a = [](qsizetype n) { return QString(n, u'a'); };
    QTest::newRow("short text unchanged") << "''0x4G'' is not a valid integer value." << "''0x4G'' is not a valid integer value.";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("run of 32 unchanged") << a(32) << a(32);
    // A run may be 32 units long; the break goes in front of the 33rd.
    QTest::newRow("run of 33: one break") << a(33) << a(32) + "|a";
    QTest::newRow("run of 65: two breaks") << a(65) << a(32) + "|" + a(32) + "|a";
    QTest::newRow("a space starts a new run") << a(30) + " " + a(32) << a(30) + " " + a(32);
    // The line break ends the first run at exactly 32, so only the 33 letters after it need a
    // break.
    QTest::newRow("a line break starts a new run") << a(32) + "\n" + a(33) << a(32) + "\n" + a(32) + "|a";
    // The break comes after the pair, never between its halves.
    QTest::newRow("pair across the 32nd unit") << a(31) + pair + "b" << a(31) + pair + "|b";
    // The letters fill the run, so the break comes before the pair. In the row above the pair
    // begins as unit 32 and is kept whole, which makes that run 33 units long.
    QTest::newRow("pair right after 32 units") << a(32) + pair << a(32) + "|" + pair;
    // The two halves add up to 40 letters, so a count that ignored the existing break would put in
    // a second one.
    QTest::newRow("an existing zero-width space counts as a break") << a(20) + "|" + a(20) << a(20) + "|" + a(20);
}

void ErrorDisplayTest::wrappableText()
{
    QFETCH(QString, text);
    QFETCH(QString, wrappable);
    // The bar is replaced in the input too, so that a row can start with a break already in its
    // text. A row cannot test a real bar for that reason.
    text.replace(u'|', QChar(0x200B));
    wrappable.replace(u'|', QChar(0x200B));
    QCOMPARE(::wrappableText(text), wrappable);
}

QTEST_GUILESS_MAIN(ErrorDisplayTest)
#include "error_display_test.moc"
