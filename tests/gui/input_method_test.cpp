// The choice of keyboard layout when a control that names an input method
// gains or loses the focus, over lists of layouts handed in.
#include <optional>
#include <string>
#include <vector>

#include <QTest>

#include "input_method.h"

using inputmethod::Layout;
using inputmethod::LayoutId;
using MaybeLayout = std::optional<LayoutId>;
using Layouts = std::vector<Layout>;

// Both aliases are stored in table columns, which needs them registered as metatypes. The aliases
// also give the macro a name without a comma or angle brackets.
Q_DECLARE_METATYPE(MaybeLayout)
Q_DECLARE_METATYPE(Layouts)

namespace {

// The name that the tests' controls ask for, written as the whole name under which the layout is
// listed.
const std::u16string sogou = u"中文 (简体) - 搜狗拼音输入法";
const std::u16string microsoftPinyin = u"中文 (简体) - 微软拼音输入法";
// Language ids (LANGID) of the system.
constexpr int zhCN = 0x0804;
// The low ten bits give the primary language: 0x0404 and 0x0804 both give 0x004, Chinese. Japanese
// is 0x011 and Korean 0x012, while English (0x009) and Russian (0x019) lie outside the group that
// switches.
constexpr int zhTW = 0x0404;
constexpr int jaJP = 0x0411;
constexpr int koKR = 0x0412;
constexpr int enUS = 0x0409;
constexpr int ruRU = 0x0419;
// Keyboard layouts (HKL values as Windows makes them).
constexpr LayoutId usKeyboard = 0x04090409;
// The low 16 bits of a layout are its language, 0x0804 for this one and the two below. Only the
// upper half tells the three apart, so a layout cannot be chosen by its language alone.
constexpr LayoutId chineseKeyboard = 0x08040804;
constexpr LayoutId sogouIme = 0xE0200804;
constexpr LayoutId pinyinIme = 0xE00E0804;

} // namespace

namespace QTest {
// QCOMPARE calls this to print both values when they differ. The string must come from new[], as
// Qt Test frees it with delete[]; qstrdup and QTest::toString both give such a string.
template <>
char* toString(const MaybeLayout& layout)
{
    return layout ? QTest::toString(QStringLiteral("0x%1").arg(*layout, 0, 16)) : qstrdup("nothing");
}
} // namespace QTest

// The functions under test get the control's input method, the language and the layouts as
// arguments and return a choice. The rows can therefore describe a system quite unlike the one
// that runs the tests.
class InputMethodTest : public QObject {
    Q_OBJECT
private slots:
    void focusIn_data();
    void focusIn();
    void focusOut_data();
    void focusOut();
};

// A row ends in one of three ways: the named layout, the default layout, or an empty value, which
// means that nothing is to be switched.
void InputMethodTest::focusIn_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("language");
    QTest::addColumn<Layouts>("installed");
    QTest::addColumn<LayoutId>("defaultLayout");
    QTest::addColumn<MaybeLayout>("chosen");
    const QString named = QString::fromStdU16String(sogou);
    // The plain keyboard has an empty name. The two lists differ only in the named input method,
    // so a different result comes from its presence alone.
    const Layouts withSogou{{chineseKeyboard, u""}, {pinyinIme, microsoftPinyin}, {sogouIme, sogou}};
    const Layouts withoutSogou{{chineseKeyboard, u""}, {pinyinIme, microsoftPinyin}};
    const MaybeLayout none;

    QTest::newRow("installed: switched on") << named << zhCN << withSogou << chineseKeyboard << MaybeLayout(sogouIme);
    QTest::newRow("not installed: the default layout") << named << zhCN << withoutSogou << chineseKeyboard << MaybeLayout(chineseKeyboard);
    QTest::newRow("no layouts listed: the default layout") << named << zhCN << Layouts{} << chineseKeyboard << MaybeLayout(chineseKeyboard);
    // Another input method as the default: it is left for the named one.
    QTest::newRow("default is another input method") << named << zhCN << withSogou << pinyinIme << MaybeLayout(sogouIme);
    // The expected value is empty and not sogouIme: with the named layout already the default
    // there is nothing to switch.
    QTest::newRow("default already is the named one: nothing") << named << zhCN << withSogou << sogouIme << none;
    QTest::newRow("Taiwan counts as East-Asian") << named << zhTW << withSogou << chineseKeyboard << MaybeLayout(sogouIme);
    // The fallback is the default layout handed in, here a US keyboard, and not one picked to suit
    // the language.
    QTest::newRow("Japan counts as East-Asian") << named << jaJP << withoutSogou << usKeyboard << MaybeLayout(usKeyboard);
    QTest::newRow("Korea counts as East-Asian") << named << koKR << withSogou << usKeyboard << MaybeLayout(sogouIme);
    QTest::newRow("US English: nothing, though installed") << named << enUS << withSogou << usKeyboard << none;
    QTest::newRow("Russian: nothing") << named << ruRU << withoutSogou << usKeyboard << none;
    // Only the primary language (the low ten bits) decides: 0x0C04 is Hong Kong Chinese.
    QTest::newRow("sublanguage ignored") << named << 0x0C04 << withSogou << chineseKeyboard << MaybeLayout(sogouIme);
    // 0x0204 keeps its value under the ten-bit mask 0x3FF. A mask of the low byte alone would give
    // 0x04 and take it for Chinese.
    QTest::newRow("primary 0x204 is not Chinese") << named << 0x0204 << withSogou << chineseKeyboard << none;
    QTest::newRow("control names none: nothing") << QString() << zhCN << withSogou << chineseKeyboard << none;
    // This is only the last part of the listed name, so no layout matches and the default is
    // chosen.
    QTest::newRow("a name must match whole") << QStringLiteral("搜狗拼音输入法") << zhCN << withSogou << chineseKeyboard << MaybeLayout(chineseKeyboard);
}

void InputMethodTest::focusIn()
{
    QFETCH(QString, named);
    QFETCH(int, language);
    QFETCH(Layouts, installed);
    QFETCH(LayoutId, defaultLayout);
    QFETCH(MaybeLayout, chosen);
    // The column holds int, the type of the language constants; the values fit in 16 bits, so the
    // cast loses nothing.
    QCOMPARE(inputmethod::layoutOnFocusIn(named.toStdU16String(), static_cast<std::uint16_t>(language),
                                          installed, defaultLayout),
             chosen);
}

// Leaving a control needs no list of layouts: the outcome is the default layout or nothing.
void InputMethodTest::focusOut_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("language");
    QTest::addColumn<MaybeLayout>("chosen");
    const QString named = QString::fromStdU16String(sogou);
    QTest::newRow("East-Asian: back to the default") << named << zhCN << MaybeLayout(chineseKeyboard);
    QTest::newRow("Japanese: back to the default") << named << jaJP << MaybeLayout(chineseKeyboard);
    QTest::newRow("US English: nothing") << named << enUS << MaybeLayout();
    QTest::newRow("control names none: nothing") << QString() << zhCN << MaybeLayout();
}

void InputMethodTest::focusOut()
{
    QFETCH(QString, named);
    QFETCH(int, language);
    QFETCH(MaybeLayout, chosen);
    // The default layout is the same in each row, so it is written here and has no column.
    QCOMPARE(inputmethod::layoutOnFocusOut(named.toStdU16String(), static_cast<std::uint16_t>(language),
                                           chineseKeyboard),
             chosen);
}

QTEST_GUILESS_MAIN(InputMethodTest)
#include "input_method_test.moc"
