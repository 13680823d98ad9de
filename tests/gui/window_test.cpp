// The window driven through real key and mouse events: keys reach the right
// button, both conversions run through the widgets, error boxes open with the
// right caption and text, and the focus lands where a user expects.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "application.h"
#include "input_method.h"
#include "link_label.h"
#include "main_form.h"

namespace {

// What the test saw of a modal box that it closed.
struct SeenBox {
    // Stays false when no message box was open at the time of the check. Tests verify it first, as
    // the other members then hold only their initial values.
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    bool okButton = false;
    // The parent of the box, to be compared with the window; null would mean a box that belongs to
    // no window.
    QWidget* owner = nullptr;
    // Where the text does not fit the box or the screen; empty when it does.
    QString overflow;
};

// Receives the URLs that the window hands to the system's opener.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in the order of opening with repeats, so two clicks on one link give two entries.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name as a string, so it must stay a slot and keep the
    // name that links() passes.
    void openUrl(const QUrl& url) { urls << url; }
};

// Put into the result box before an action. If it is still there afterwards, the action neither
// wrote to the box nor emptied it.
const QString sentinel = QStringLiteral("earlier result");

// The caption of the standard error display: this executable's name up to its
// first dot, all but the first character in lower case.
QString expectedCaption()
{
    // Read at run time, so the tests follow a change of the executable's name. It needs the
    // application object to exist.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    return name.left(1) + name.mid(1).toLower();
}

// An object whose event handler throws, for the application's event dispatch.
class Thrower : public QObject {
public:
    // Throws for the one event type that throwFromEventHandler sends. Other events go the usual
    // way, so the exception comes at a known moment.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("thrown from an event handler");
        return QObject::event(event);
    }
};

// The argument that makes this program throw past every catch (lastResort).
constexpr char throwPastEveryCatch[] = "--throw-past-every-catch";

// Run as a separate process: an exception leaves an event handler with no
// catch anywhere above it. The terminate handler of Application shows it; a
// timer writes the box's caption and text to stdout and closes it. Reaching
// the end of this function means that something caught the exception.
int throwFromEventHandler(char* program)
{
    // Only the program's name is passed on, not the special argument. The variable has to live as
    // long as the application, since Qt keeps a reference to argc.
    int argc = 1;
    Application application(argc, &program);
    QWidget window;
    window.show();
    // Armed before the event is sent, because no line after sendEvent runs once the exception is
    // loose. The timer then fires in the event loop of the box itself.
    QTimer::singleShot(0, [] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("%s\n%s\n", qUtf8Printable(shown->windowTitle()), qUtf8Printable(shown->text()));
            // Flushed before the click: closing the box lets the program end, and text still in
            // the buffer could be lost with it.
            std::fflush(stdout);
            shown->button(QMessageBox::Ok)->click();
        }
    });
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent calls the handler directly, so the exception passes up through this very call.
    QCoreApplication::sendEvent(&thrower, &event);
    // lastResort() expects 0, so this status gives away an exception that was caught on the way.
    return 3;
}

// How text reaches the field in the limit table.
enum class Entry { Typed, Pasted, InputMethod, SetText };

} // namespace

// Lets wholeCharacters_data keep the way of entry in a column.
Q_DECLARE_METATYPE(Entry)

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test, and around each row of a table, so a
    // row never sees the text, focus or check marks of the one before.
    void init();
    void cleanup();

    void startsReady();
    void captionsFit();
    void keys_data();
    void keys();
    void tabOrder_data();
    void tabOrder();
    void arrowKeys_data();
    void arrowKeys();
    void conversions_data();
    void conversions();
    void emptyField_data();
    void emptyField();
    void badCode_data();
    void badCode();
    void hugeBadCodeFitsTheBox();
    void lastResort();
    void enterButtonFrame_data();
    void enterButtonFrame();
    void inputMethodUnchanged();
    void pageSwitch_data();
    void pageSwitch();
    void clickingShownTabKeepsResult();
    void pasteLimits();
    void wholeCharacters_data();
    void wholeCharacters();
    void links_data();
    void links();

private:
    // Finds a control by its object name, which lets the tables name controls as plain text. A
    // name that is not found, or belongs to a widget of another type, ends the whole run: that is
    // a mistake in a table and not a test result.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* widget = form->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    void showPage(int page);
    // Arms a check that closes the next modal box with its OK button.
    void expectBox();

    // Replaced before each row, so a pointer to one of its controls is good for that row only.
    std::unique_ptr<TForm1> form;
    // Filled in by the timer that expectBox() arms and reset by init().
    SeenBox box;
};

void WindowTest::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    // A failed check here leaves init(), and Qt Test then does not run the test itself. The window
    // must be shown and active before keys are sent, as the focus checks depend on it.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    box = {};
}

// Runs after a failed row too. The clipboard is not restored, so a test that pastes sets it first.
void WindowTest::cleanup()
{
    form.reset();
}

// Pages count from 0. The switch is made by a click on the tab, so focus and result box go through
// what a user's click causes. No click is sent when the page is already shown. The comparison at
// the end leaves only this function: the caller goes on, though the test is marked as failed.
void WindowTest::showPage(int page)
{
    QTabBar* tabs = form->pgc1->tabBar();
    if (form->pgc1->currentIndex() != page)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QCOMPARE(form->pgc1->currentIndex(), page);
}

// Must be called before the key or click that opens the box. The box runs its own event loop and
// holds up that call until it is closed, and the timer fires inside this loop. One call covers one
// box; when none opens, box.seen stays false.
void WindowTest::expectBox()
{
    QTimer::singleShot(0, this, [this] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        box.seen = true;
        box.caption = shown->windowTitle();
        box.text = shown->text();
        box.icon = shown->icon();
        box.buttons = shown->buttons().size();
        box.okButton = shown->button(QMessageBox::Ok) != nullptr;
        box.owner = shown->parentWidget();
        // Qt gives the text label of a message box this object name. If it cannot be found, the
        // box is reported as overflowing, so a change in Qt makes the test fail and not pass
        // unchecked.
        auto* label = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int screenWidth = shown->screen()->availableGeometry().width();
        // The first misfit found is the one reported. The minimum width comes from the longest run
        // that cannot be wrapped, and the height is what the text needs at the label's real width.
        // Only then are the label's place in the box and the size of the box on the screen looked
        // at.
        if (!label)
            box.overflow = QStringLiteral("no label");
        else if (label->minimumSizeHint().width() > label->width())
            box.overflow = QStringLiteral("a run of %1 pixels in a label of %2")
                               .arg(label->minimumSizeHint().width()).arg(label->width());
        else if (label->heightForWidth(label->width()) > label->height())
            box.overflow = QStringLiteral("%1 pixels of text in a label of %2")
                               .arg(label->heightForWidth(label->width())).arg(label->height());
        else if (label->geometry().right() >= shown->width())
            box.overflow = QStringLiteral("the label runs past the box");
        else if (shown->width() > screenWidth || shown->height() > shown->screen()->availableGeometry().height())
            box.overflow = QStringLiteral("a box of %1 x %2 on a screen %3 wide")
                               .arg(shown->width()).arg(shown->height()).arg(screenWidth);
        // Comes last: the values must be read while the box is open, and this click lets the
        // held-up call return.
        shown->button(QMessageBox::Ok)->click();
    });
}

void WindowTest::startsReady()
{
    QCOMPARE(form->windowTitle(), QString::fromUtf16(u"Durerur(作者：Vovavod)"));
    QCOMPARE(form->size(), QSize(491, 403));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint); // no sizing edges on Windows
    // The whole frame is centred on the work area.
    const QPoint offCentre = form->frameGeometry().center() - form->screen()->availableGeometry().center();
    // The length is |x| + |y|, so an offset of one pixel each way still passes; odd sizes cannot
    // be centred exactly.
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));

    QCOMPARE(form->pgc1->currentWidget(), form->tstxt);
    QCOMPARE(form->focusWidget(), form->lbledttxt);
    for (QLineEdit* field : {form->lbledttxt, form->lbledtasc})
        QVERIFY(field->text().isEmpty());
    QVERIFY(form->mmo1->toPlainText().isEmpty());
    for (QCheckBox* option : {form->chk1, form->chk2, form->chk3, form->chk4, form->chk5, form->chk6})
        QVERIFY(!option->isChecked());
    QVERIFY(!form->mmo1->isReadOnly());
    QCOMPARE(form->mmo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->mmo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The logo, scaled with its proportions kept to the 100 x 97 box.
    QCOMPARE(form->img1->pixmap().deviceIndependentSize().toSize(), QSize(97, 97));
    // Only the start is compared, so the rest of the line may change freely.
    QVERIFY(form->lbl7->text().startsWith(QStringLiteral("Email: ")));
}

// Every caption has room for its text in the font the system gives for Tahoma.
void WindowTest::captionsFit()
{
    // Looks at labels, check boxes and push buttons wherever they sit in the window, on the hidden
    // page as well. A new caption is covered without a change here.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QCheckBox*>(widget)
            && !qobject_cast<QPushButton*>(widget))
            continue;
        // The logo is a QLabel too, but it shows a picture and has no caption to measure.
        if (widget == form->img1)
            continue;
        // The size hint is the width that the text needs in the font really in use, which need not
        // be the one the layout was drawn for.
        QVERIFY2(widget->sizeHint().width() <= widget->width(),
                 qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                                .arg(widget->objectName())
                                .arg(widget->sizeHint().width())
                                .arg(widget->width())));
        // right() is the last pixel column inside the widget, left + width - 1. In a parent 100
        // pixels wide it may be 99 at most.
        QVERIFY2(widget->geometry().right() < widget->parentWidget()->width(),
                 qPrintable(widget->objectName() + QStringLiteral(" runs past its parent")));
    }
    // The panel's bottom line: the labels must not overlap.
    QVERIFY2(form->lbl7->geometry().right() < form->lbl5->geometry().left(),
             qPrintable(QStringLiteral("lbl7 ends at %1").arg(form->lbl7->geometry().right())));
}

// The last two columns tell the outcomes apart: converted text, an unchanged result box, or a
// closed window.
void WindowTest::keys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("open");

    // With no box checked, each code follows two spaces.
    const QString codes = QStringLiteral("  0x41  0x42");
    const QString chars = QStringLiteral("AB");
    const Qt::KeyboardModifiers none;
    QTest::newRow("1: Enter in the field runs btn1") << 0 << "lbledttxt" << int(Qt::Key_Return) << none << codes << true;
    // The keypad's Enter arrives with a modifier of its own, so a rule of "no modifiers at all"
    // would wrongly refuse it.
    QTest::newRow("1: keypad Enter too") << 0 << "lbledttxt" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << codes << true;
    QTest::newRow("1: Enter on a check box") << 0 << "chk2" << int(Qt::Key_Return) << none << codes << true;
    QTest::newRow("1: Enter on btn1") << 0 << "btn1" << int(Qt::Key_Return) << none << codes << true;
    QTest::newRow("1: Space on btn1") << 0 << "btn1" << int(Qt::Key_Space) << none << codes << true;
    // A focused button takes Enter ahead of the page's conversion button: the window closes and
    // nothing is converted.
    QTest::newRow("1: Enter on btn3 closes") << 0 << "btn3" << int(Qt::Key_Return) << none << sentinel << false;
    QTest::newRow("1: Esc in the field closes") << 0 << "lbledttxt" << int(Qt::Key_Escape) << none << sentinel << false;
    QTest::newRow("1: Esc on btn1 closes") << 0 << "btn1" << int(Qt::Key_Escape) << none << sentinel << false;
    // With Shift, Ctrl or Alt held, Enter neither converts nor closes. This row and the four after
    // it expect an untouched result box and an open window.
    QTest::newRow("1: Shift+Enter in the field") << 0 << "lbledttxt" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << sentinel << true;
    QTest::newRow("1: Ctrl+Enter in the field") << 0 << "lbledttxt" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << sentinel << true;
    QTest::newRow("1: Alt+Enter on btn1") << 0 << "btn1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << sentinel << true;
    QTest::newRow("1: Shift+Enter on btn1") << 0 << "btn1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << sentinel << true;
    QTest::newRow("1: Shift+Esc in the field") << 0 << "lbledttxt" << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << sentinel << true;
    QTest::newRow("1: Enter in the result box is a line break") << 0 << "mmo1" << int(Qt::Key_Return) << none << sentinel + u'\n' << true;
    // Elsewhere Esc closes the window; here it must not, or a user editing the result would lose
    // it.
    QTest::newRow("1: Esc in the result box does nothing") << 0 << "mmo1" << int(Qt::Key_Escape) << none << sentinel << true;
    // Both pages have a default button; only the visible page's responds.
    QTest::newRow("2: Enter in the field runs btn2") << 1 << "lbledtasc" << int(Qt::Key_Return) << none << chars << true;
    QTest::newRow("2: Enter on a check box") << 1 << "chk6" << int(Qt::Key_Return) << none << chars << true;
    // The null string stands for "the sentinel, unchanged"; keys() puts it in.
    QTest::newRow("2: Enter on btn4 closes") << 1 << "btn4" << int(Qt::Key_Return) << none << QString() << false;
    QTest::newRow("2: Esc in the field closes") << 1 << "lbledtasc" << int(Qt::Key_Escape) << none << QString() << false;
    QTest::newRow("2: Ctrl+Enter in the field") << 1 << "lbledtasc" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString() << true;
    QTest::newRow("2: Esc in the result box does nothing") << 1 << "mmo1" << int(Qt::Key_Escape) << none << QString() << true;
}

void WindowTest::keys()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, result);
    QFETCH(bool, open);

    // Both fields are filled whatever the page, so the wrong button shows up in the result: on
    // page 2, btn1 would give "  0x41  0x42" where "AB" is expected.
    form->lbledttxt->setText(QStringLiteral("AB"));
    form->lbledtasc->setText(QStringLiteral("41 42"));
    showPage(page); // a page switch empties the result box, so fill it after
    form->mmo1->setPlainText(sentinel);
    // With the cursor at the end, Enter in the result box puts its line break after the sentinel,
    // as the table expects.
    form->mmo1->moveCursor(QTextCursor::End);
    // isNull() is true for a default-made QString but not for an empty literal, so a row could
    // still ask for an empty result box.
    if (page == 1 && result.isNull())
        result = sentinel;
    QWidget* target = control(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCOMPARE(form->isVisible(), open);
    QCOMPARE(form->mmo1->toPlainText(), result);
}

void WindowTest::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("stops");
    // The list begins and ends with the same control, which makes the walk a full circle and tests
    // the wrap as well.
    const QStringList page1{"lbledttxt", "chk1", "chk2", "chk3", "btn1", "btn3", "mmo1", "lbledttxt"};
    const QStringList page2{"lbledtasc", "chk4", "chk5", "chk6", "btn2", "btn4", "mmo1", "lbledtasc"};
    // Takes its list by value, so the forward order stays as it is for the other rows.
    auto reversed = [](QStringList list) {
        std::reverse(list.begin(), list.end());
        return list;
    };
    QTest::newRow("page 1 Tab, wrapping") << 0 << false << page1;
    QTest::newRow("page 1 Shift+Tab") << 0 << true << reversed(page1);
    QTest::newRow("page 2 Tab, wrapping") << 1 << false << page2;
    QTest::newRow("page 2 Shift+Tab") << 1 << true << reversed(page2);
}

void WindowTest::tabOrder()
{
    QFETCH(int, page);
    QFETCH(bool, backwards);
    QFETCH(QStringList, stops);
    showPage(page);
    control(stops.first())->setFocus();
    // Stop 0 was focused by hand, so the first key has to lead to stop 1. Each key goes to the
    // control that has the focus by then.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still set.
        QTest::keyClick(form->focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(form->focusWidget()->objectName(), stops[i]);
    }
}

void WindowTest::arrowKeys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("to");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Right to the next box") << 0 << "chk1" << int(Qt::Key_Right) << none << "chk2";
    QTest::newRow("Down to the next box") << 0 << "chk2" << int(Qt::Key_Down) << none << "chk3";
    QTest::newRow("Left back to the field") << 0 << "chk1" << int(Qt::Key_Left) << none << "lbledttxt";
    QTest::newRow("Up from a button") << 0 << "btn3" << int(Qt::Key_Up) << none << "btn1";
    // From the last button the arrows go back to the field. Tab would go on to mmo1, which is not
    // on the page.
    QTest::newRow("Right wraps within the page") << 0 << "btn3" << int(Qt::Key_Right) << none << "lbledttxt";
    QTest::newRow("page 2 wraps too") << 1 << "btn4" << int(Qt::Key_Down) << none << "lbledtasc";
    QTest::newRow("not with Alt") << 0 << "chk1" << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier) << "chk1";
    // In a line edit the arrow moves the text cursor, so the focus must not leave.
    QTest::newRow("the field keeps its arrows") << 0 << "lbledttxt" << int(Qt::Key_Right) << none << "lbledttxt";
}

void WindowTest::arrowKeys()
{
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, to);
    showPage(page);
    control(from)->setFocus();
    // The key goes straight to the starting control, and the focus is then read from the window.
    QTest::keyClick(control(from), Qt::Key(key), modifiers);
    QCOMPARE(form->focusWidget()->objectName(), to);
}

// Each check box reaches its own option; the arithmetic is the library's.
void WindowTest::conversions_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("result");
    // Spaces around a letter are characters to convert and are not trimmed, so three entries come
    // out.
    QTest::newRow("text, no box") << 0 << " A " << "" << "  0x20  0x41  0x20";
    QTest::newRow("chk1 brackets") << 0 << "AB" << "chk1" << "  [A]0x41  [B]0x42";
    QTest::newRow("chk2 per line") << 0 << "AB" << "chk2" << "0x41\n0x42";
    QTest::newRow("chk3 decimal") << 0 << "AB" << "chk3" << "  65  66";
    // Together with the other boxes, chk3 adds the decimal value in brackets after the hex one.
    // Alone it replaces the hex value, as the row above shows.
    QTest::newRow("all three") << 0 << "AB" << "chk1 chk2 chk3" << "[A]0x41(65)\n[B]0x42(66)";
    // The code depends on the system's code page, so no fixed result is given: it is 0xD6D0 under
    // 936 but 0x3F under 1252. The empty string makes conversions() count the entries.
    QTest::newRow("Chinese in the system code page") << 0 << QString::fromUtf16(u"中") << "" << "";
    QTest::newRow("codes, no box") << 1 << "  41   42 " << "" << "AB";
    QTest::newRow("chk4 codes shown") << 1 << "41 42" << "chk4" << "  [0x41]A  [0x42]B";
    QTest::newRow("chk5 per line") << 1 << "41 42" << "chk5" << "A\nB";
    // Read as decimal, 41 and 42 are ')' and '*'. Read as hex they would be 'A' and 'B', so the
    // result shows which base was used.
    QTest::newRow("chk6 decimal") << 1 << "41 42" << "chk6" << ")*";
    QTest::newRow("a code 20 shows a space") << 1 << "41 20 42" << "" << "A B";
    // The zero character stays in the middle of the text, so the result must not pass through a
    // string that ends at the first zero.
    QTest::newRow("a code 0 keeps the rest of the line") << 1 << "41 0 42" << "" << QStringLiteral("A%1B").arg(QChar(0));
}

void WindowTest::conversions()
{
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(QString, checked);
    QFETCH(QString, result);
    showPage(page);
    QLineEdit* field = page == 0 ? form->lbledttxt : form->lbledtasc;
    field->setFocus();
    field->setText(input); // typed text the keyboard cannot make, such as 中
    // A new window has no box checked, so one click on each sets it. Real clicks also test that
    // the box can be reached by mouse.
    for (const QString& name : checked.split(u' ', Qt::SkipEmptyParts))
        QTest::mouseClick(control<QCheckBox>(name), Qt::LeftButton);
    // Each expected result differs from the sentinel, so a button that does nothing fails the row.
    form->mmo1->setPlainText(sentinel);
    QTest::mouseClick(page == 0 ? form->btn1 : form->btn2, Qt::LeftButton);
    if (result.isEmpty()) // a character of more than one byte: one entry, whatever its code
        QCOMPARE(form->mmo1->toPlainText().count(QStringLiteral("0x")), 1);
    else
        QCOMPARE(form->mmo1->toPlainText(), result);
}

void WindowTest::emptyField_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("text");
    const QString noText = QString::fromUtf16(u"请输入需要查询的字符！");
    const QString noCodes = QString::fromUtf16(u"请输入需要查询的ASCII代码！");
    QTest::newRow("1: empty, Enter") << 0 << "" << false << noText;
    // Spaces alone count as no input, although spaces beside a letter are converted.
    QTest::newRow("1: spaces only, button clicked") << 0 << "   " << true << noText;
    QTest::newRow("2: empty, button clicked") << 1 << "" << true << noCodes;
    QTest::newRow("2: spaces and a tab, Enter") << 1 << " \t " << false << noCodes;
}

// Tests the window's own message for missing input. Its caption is fixed, unlike that of the
// standard error display in badCode().
void WindowTest::emptyField()
{
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(bool, byMouse);
    QFETCH(QString, text);
    showPage(page);
    QLineEdit* field = page == 0 ? form->lbledttxt : form->lbledtasc;
    field->setText(input);
    form->mmo1->setPlainText(sentinel);
    expectBox();
    if (byMouse)
        QTest::mouseClick(page == 0 ? form->btn1 : form->btn2, Qt::LeftButton);
    else
        QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(box.seen);
    QCOMPARE(box.caption, QString::fromUtf16(u"错误"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QVERIFY(box.okButton);
    QCOMPARE(box.owner, form.get());
    // The focus ends in the page's field even when the button was clicked, so the user can type at
    // once.
    QCOMPARE(form->focusWidget(), field);
    // The earlier result survives here, whereas a bad code empties the box.
    QCOMPARE(form->mmo1->toPlainText(), sentinel);
}

void WindowTest::badCode_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("text");
    // In hex mode the code is read with 0x in front, so "4G" is reported as "0x4G". The valid 41
    // before it leaves no partial result.
    QTest::newRow("hex, after a valid code, Enter") << "41 4G" << false << false << "''0x4G'' is not a valid integer value.";
    // The prefix is added to a typed one as well, which gives "0x0x41" and no number.
    QTest::newRow("hex, typed 0x, button clicked") << "0x41" << false << true << "''0x0x41'' is not a valid integer value.";
    // Decimal codes get no prefix, and the exponent form is refused even though it names a whole
    // number.
    QTest::newRow("decimal, Enter") << "65 1e3" << true << false << "''1e3'' is not a valid integer value.";
}

// The standard error display: caption from the executable's name
// (durerur_window_tests), message with its full stop, result box emptied,
// focus back where it was, and the window works on. The exception stops at
// the handler's binding.
void WindowTest::badCode()
{
    QFETCH(QString, input);
    QFETCH(bool, decimal);
    QFETCH(bool, byMouse);
    QFETCH(QString, text);
    showPage(1);
    form->lbledtasc->setText(input);
    // Set directly and not by a click: conversions() already covers the click.
    form->chk6->setChecked(decimal);
    form->mmo1->setPlainText(sentinel);
    expectBox();
    // The control that must have the focus again after the box. The cast gives both branches one
    // common type.
    QWidget* focus = byMouse ? static_cast<QWidget*>(form->btn2) : form->lbledtasc;
    focus->setFocus();
    if (byMouse)
        QTest::mouseClick(form->btn2, Qt::LeftButton);
    else
        QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QVERIFY(box.seen);
    QCOMPARE(box.caption, expectedCaption());
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(box.owner, form.get());
    QVERIFY2(box.overflow.isEmpty(), qPrintable(box.overflow));
    QVERIFY(form->mmo1->toPlainText().isEmpty());
    QCOMPARE(form->focusWidget(), focus);
    QVERIFY(form->isVisible());

    // Decimal 65 and hex 41 are both "A", so the same result is expected in either mode. It proves
    // that the window still converts after the exception.
    form->lbledtasc->setText(decimal ? QStringLiteral("65") : QStringLiteral("41"));
    QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QCOMPARE(form->mmo1->toPlainText(), QStringLiteral("A"));
}

// A megabyte pasted as one bad code: the box shows the start and the end of
// the message, wrapped so that all of it lies inside the box and the screen.
void WindowTest::hugeBadCodeFitsTheBox()
{
    showPage(1);
    // 2^20 is 1,048,576 letters, all of one code. The valid 41 in front shows that the fault is
    // found behind good input too.
    QApplication::clipboard()->setText(QStringLiteral("41 ") + QString(1 << 20, u'A'));
    QTest::keyClick(form->lbledtasc, Qt::Key_V, Qt::ControlModifier);
    expectBox();
    QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QVERIFY(box.seen);
    QVERIFY2(box.overflow.isEmpty(), qPrintable(box.overflow));
    // Breaks are put into the text so that it can wrap. They are taken out again here, so the
    // comparison covers only how the message is cut.
    QString shown = box.text;
    shown.remove(QChar(0x200B)); // the zero-width places to break
    QCOMPARE(shown, "''0x" + QString(636, u'A') + QString::fromUtf16(u" … ") + QString(224, u'A')
                        + "'' is not a valid integer value.");
    QVERIFY(form->isVisible());
}

// An exception that escapes every catch of the program is shown by the last
// resort, Application's terminate handler, which then ends the program with
// exit code 0. It runs in a child process, as it ends the program; without a
// catch above Qt's frames nothing is unwound on the way.
void WindowTest::lastResort()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child needs no display with this platform; the environment of the test itself stays as
    // it was.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The test program starts itself, and main() turns this argument into a call of
    // throwFromEventHandler.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(throwPastEveryCatch)});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    // Without a handler that ends the program in order, std::terminate would abort it, and that
    // counts as a crash here.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // On Windows a text stream writes a carriage return before each line break. Removing it lets
    // one expected string serve on each system.
    const QString output = QString::fromUtf8(child.readAllStandardOutput()).remove(u'\r');
    // The thrown message has no full stop; the error text adds it.
    QCOMPARE(output, expectedCaption() + QStringLiteral("\nthrown from an event handler.\n"));
    QCOMPARE(child.exitCode(), 0);
}

// The default frame sits on the button that Enter presses at that moment:
// the focused button, or else the page's conversion button; none in the
// result box, where Enter is a line break. Enter then presses that one.
void WindowTest::enterButtonFrame_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QTestEventList>("moves");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("framed");
    QTestEventList none;
    QTestEventList tab;
    tab.addKeyClick(Qt::Key_Tab);
    QTestEventList backtab;
    backtab.addKeyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    QTestEventList right;
    right.addKeyClick(Qt::Key_Right);
    // Five Tabs from the field pass chk1, chk2, chk3 and btn1 and stop on btn3.
    QTestEventList tabs5;
    for (int i = 0; i < 5; ++i)
        tabs5.addKeyClick(Qt::Key_Tab);
    // An empty start leaves the focus where the new window put it, so this row checks the state
    // before any key.
    QTest::newRow("1: at start, in the field") << 0 << "" << none << "lbledttxt" << "btn1";
    QTest::newRow("1: Tab to a check box") << 0 << "lbledttxt" << tab << "chk1" << "btn1";
    QTest::newRow("1: Tab onto btn1") << 0 << "chk3" << tab << "btn1" << "btn1";
    QTest::newRow("1: Tab onto btn3 moves the frame") << 0 << "btn1" << tab << "btn3" << "btn3";
    QTest::newRow("1: Right from btn1 onto btn3") << 0 << "btn1" << right << "btn3" << "btn3";
    // An empty last column means that no button on the page may have the frame.
    QTest::newRow("1: Tab from btn3 into the result box") << 0 << "btn3" << tab << "mmo1" << "";
    QTest::newRow("1: Tab from the result box back to the field") << 0 << "mmo1" << tab << "lbledttxt" << "btn1";
    QTest::newRow("1: Shift+Tab from btn3 back to btn1") << 0 << "btn3" << backtab << "btn1" << "btn1";
    QTest::newRow("1: Shift+Tab from the field into the result box") << 0 << "lbledttxt" << backtab << "mmo1" << "";
    QTest::newRow("1: all the way round from the field") << 0 << "lbledttxt" << tabs5 << "btn3" << "btn3";
    QTest::newRow("2: in the field") << 1 << "lbledtasc" << none << "lbledtasc" << "btn2";
    QTest::newRow("2: Tab onto btn4 moves the frame") << 1 << "btn2" << tab << "btn4" << "btn4";
    QTest::newRow("2: Right from btn4 wraps to the field") << 1 << "btn4" << right << "lbledtasc" << "btn2";
    QTest::newRow("2: the result box") << 1 << "btn4" << tab << "mmo1" << "";
}

void WindowTest::enterButtonFrame()
{
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(QTestEventList, moves);
    QFETCH(QString, focus);
    QFETCH(QString, framed);
    // Both fields need valid input: Enter on an empty one would open an error box, and no check is
    // armed here to close it.
    form->lbledttxt->setText(QStringLiteral("AB"));
    form->lbledtasc->setText(QStringLiteral("41"));
    showPage(page);
    if (!start.isEmpty())
        control(start)->setFocus(Qt::OtherFocusReason);
    moves.simulate(form->focusWidget());
    QCOMPARE(form->focusWidget()->objectName(), focus);

    QWidget* visible = form->pgc1->currentWidget();
    // Only the visible page counts, as the other page has a default button of its own. The names
    // are joined, so two framed buttons would give "btn1 btn3" and fail.
    QStringList marked;
    for (QPushButton* button : visible->findChildren<QPushButton*>()) {
        if (button->isDefault())
            marked << button->objectName();
    }
    QCOMPARE(marked.join(u' '), framed);

    QMap<QString, int> clicks;
    // Connected after the moves and the frame check, so only the Enter below is counted.
    for (QPushButton* button : visible->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [&clicks, button] { ++clicks[button->objectName()]; });
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    // The buttons that were clicked must be the ones that had the frame. In the result box both
    // lists are empty.
    QCOMPARE(QStringList(clicks.keys()).join(u' '), framed);
}

// Focusing the fields and the result box, which name an input method, and
// leaving them: nothing fails and, where the named input method is not
// installed, the keyboard layout stays as it was.
void WindowTest::inputMethodUnchanged()
{
    // Read with the window already active and the first field focused; each later reading is
    // compared with this one.
    const inputmethod::LayoutId before = inputmethod::activeLayout();
    for (int page : {0, 1}) {
        showPage(page);
        control(page == 0 ? "lbledttxt" : "lbledtasc")->setFocus();
        // A page has seven Tab stops, so 14 Tabs go round twice, and the field and the result box
        // each gain and lose the focus twice.
        for (int stop = 0; stop < 14; ++stop) {
            QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
            QCOMPARE(inputmethod::activeLayout(), before);
        }
    }
    // A text edit takes mouse clicks in its viewport, the inner widget that shows the text.
    QTest::mouseClick(form->mmo1->viewport(), Qt::LeftButton);
    QCOMPARE(form->focusWidget(), form->mmo1);
    // Page 2 is still shown after the loop, so this field is visible and can be clicked.
    QTest::mouseClick(form->lbledtasc, Qt::LeftButton);
    QCOMPARE(form->focusWidget(), form->lbledtasc);
    QCOMPARE(inputmethod::activeLayout(), before);
    QVERIFY(form->isVisible());
}

void WindowTest::pageSwitch_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("focusAfter");
    // The expected control is the field of page 2, although chk5 was the last one focused there.
    QTest::newRow("tab clicked, from the field") << "lbledttxt" << false << "lbledtasc";
    QTest::newRow("tab clicked, from a check box") << "chk2" << false << "lbledtasc";
    // The result box lies outside the pages, so a switch leaves its focus alone.
    QTest::newRow("tab clicked, from the result box") << "mmo1" << false << "mmo1";
    QTest::newRow("Ctrl+Tab from the field") << "lbledttxt" << true << "lbledtasc";
    QTest::newRow("Ctrl+Tab from a button") << "btn3" << true << "lbledtasc";
}

void WindowTest::pageSwitch()
{
    QFETCH(QString, focus);
    QFETCH(bool, byKeys);
    QFETCH(QString, focusAfter);
    // Visit page 2 first so that it has a control that last had the focus.
    showPage(1);
    // Leaves a trace on page 2: if the switch gave the focus back to the control that had it last,
    // this box would get it and the row would fail.
    form->chk5->setFocus();
    form->chk5->setChecked(true);
    form->lbledtasc->setText(QStringLiteral("41"));
    showPage(0);
    form->lbledttxt->setText(QStringLiteral("AB"));
    form->chk1->setChecked(true);
    // Filled after the return to page 1, as that switch empties the box too.
    form->mmo1->setPlainText(sentinel);
    control(focus)->setFocus();

    if (byKeys)
        QTest::keyClick(control(focus), Qt::Key_Tab, Qt::ControlModifier);
    else
        showPage(1);
    QCOMPARE(form->pgc1->currentWidget(), form->tsasc);
    QVERIFY(form->mmo1->toPlainText().isEmpty());
    QCOMPARE(form->focusWidget()->objectName(), focusAfter);
    // A switch empties the result box only; the fields and check boxes of both pages keep their
    // state.
    QCOMPARE(form->lbledttxt->text(), QStringLiteral("AB"));
    QCOMPARE(form->lbledtasc->text(), QStringLiteral("41"));
    QVERIFY(form->chk1->isChecked());
    QVERIFY(form->chk5->isChecked());

    if (byKeys) { // and back again: with two pages either direction shows the other
        form->mmo1->setPlainText(sentinel);
        // This is how Ctrl+Shift+Tab arrives. The key goes to the control that took the focus in
        // the first switch.
        QTest::keyClick(form->focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->pgc1->currentWidget(), form->tstxt);
        QVERIFY(form->mmo1->toPlainText().isEmpty());
        QCOMPARE(form->focusWidget(), form->lbledttxt);
    }
}

// The result box is emptied by a change of page and not by a mere click on a tab. showPage(0)
// would be no use here, as it sends no click for the page already shown.
void WindowTest::clickingShownTabKeepsResult()
{
    form->mmo1->setPlainText(sentinel);
    QTabBar* tabs = form->pgc1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(form->mmo1->toPlainText(), sentinel);
}

void WindowTest::pasteLimits()
{
    // Longer than the limit of 256, to show that a long paste is cut and not refused.
    QString text(300, u'x');
    QApplication::clipboard()->setText(text);
    QTest::keyClick(form->lbledttxt, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->lbledttxt->text().size(), 256);

    // A long paste into the codes field is kept whole, and Enter reads only
    // the first 256 codes of it.
    QString codes;
    // Each pass adds three units, so the loop ends at 1,048,578 units, which are 349,526 codes.
    while (codes.size() < (1 << 20))
        codes += QStringLiteral("41 ");
    QApplication::clipboard()->setText(codes);
    showPage(1);
    QTest::keyClick(form->lbledtasc, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->lbledtasc->text(), codes);
    QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QCOMPARE(form->mmo1->toPlainText(), QString(256, u'A'));
}

// lbledttxt holds at most 256 UTF-16 units, and never half of a surrogate
// pair: a character that does not fit whole is dropped, however it comes.
// Undo then takes back the whole edit.
void WindowTest::wholeCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    // How many units are selected from the cursor on; 0 means that nothing is.
    QTest::addColumn<int>("selected");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<QString>("afterUndo");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const QString han = QString::fromUtf16(u"\U00020000"); // a CJK ideograph beyond the BMP
    // Two different letters, so that the result shows which part was there before and which part
    // came in.
    auto a = [](qsizetype n) { return QString(n, u'a'); };
    auto b = [](qsizetype n) { return QString(n, u'b'); };
    QTest::newRow("256 letters fill the field") << "" << 0 << 0 << Entry::Pasted << a(256) << a(256) << 256 << "";
    QTest::newRow("300 letters are cut at 256") << "" << 0 << 0 << Entry::Pasted << a(300) << a(256) << 256 << "";
    // 255 letters and a pair make 257 units. The pair goes as a whole, and one unit of the field
    // stays free.
    QTest::newRow("255 letters and an emoji: the emoji dropped") << "" << 0 << 0 << Entry::Pasted << a(255) + emoji << a(255) << 255 << "";
    QTest::newRow("254 letters and an emoji: kept") << "" << 0 << 0 << Entry::Pasted << a(254) + emoji << a(254) + emoji << 256 << "";
    // One letter b would still fit after the pair is dropped, but nothing behind the cut moves up,
    // or the text would have a gap in its middle.
    QTest::newRow("255 letters, emoji and more: the rest dropped too") << "" << 0 << 0 << Entry::Pasted << a(255) + emoji + b(3) << a(255) << 255 << "";
    // The field's text set by the program has no undo history of its own.
    QTest::newRow("emoji typed with 255 in the field: dropped") << a(255) << 255 << 0 << Entry::Typed << emoji << a(255) << 255 << a(255);
    // 254 units and a pair make exactly 256, the largest length allowed.
    QTest::newRow("emoji typed with 254 in the field: kept") << a(254) << 254 << 0 << Entry::Typed << emoji << a(254) + emoji << 256 << a(254);
    QTest::newRow("letter typed into a full field: dropped") << a(256) << 256 << 0 << Entry::Typed << "x" << a(256) << 256 << a(256);
    QTest::newRow("ideograph from the input method with 255: dropped") << a(255) << 255 << 0 << Entry::InputMethod << han << a(255) << 255 << a(255);
    QTest::newRow("ideograph from the input method with 254: kept") << a(254) << 254 << 0 << Entry::InputMethod << han << a(254) + han << 256 << a(254);
    // In the middle the cut falls at the cursor; the text after it stays.
    QTest::newRow("pasted in the middle: the split character dropped")
        << a(200) << 100 << 0 << Entry::Pasted << b(55) + emoji + "c" << a(100) + b(55) + a(100) << 155 << a(200);
    // With 200 units in the field there is room for 56: 54 letters and the pair fill it, and the
    // "c" is cut. In the row above, 55 letters leave a single unit, too little for the pair.
    QTest::newRow("pasted in the middle: the pair fits")
        << a(200) << 100 << 0 << Entry::Pasted << b(54) + emoji + "c" << a(100) + b(54) + emoji + a(100) << 156 << a(200);
    QTest::newRow("typed in the middle with 255: dropped") << a(255) << 10 << 0 << Entry::Typed << emoji << a(255) << 10 << a(255);
    // A selection makes room for what replaces it.
    QTest::newRow("pasted over two units: the pair fits")
        << a(256) << 0 << 2 << Entry::Pasted << emoji + "x" << emoji + a(254) << 2 << a(256);
    // Removing one selected unit leaves room for one, and the pair needs two. The selection is
    // deleted all the same, so 255 units remain with the cursor at 0, and undo brings back 256.
    QTest::newRow("pasted over one unit: the selection goes, the pair does not come")
        << a(256) << 0 << 1 << Entry::Pasted << emoji << a(255) << 0 << a(256);
    // setText() starts a new undo history, so the undo finds nothing to take back and the cut text
    // stays.
    QTest::newRow("set by the program: cut before the pair") << "" << 0 << 0 << Entry::SetText << a(255) + emoji << a(255) << 255 << a(255);
}

void WindowTest::wholeCharacters()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(int, selected);
    QFETCH(Entry, entry);
    QFETCH(QString, entered);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QFETCH(QString, afterUndo);
    QLineEdit* field = form->lbledttxt;
    field->setText(before);
    // Counts in UTF-16 units, like the columns. A selection set afterwards starts at this same
    // place.
    field->setCursorPosition(cursor);
    if (selected > 0)
        field->setSelection(cursor, selected);
    switch (entry) {
    case Entry::Typed:
        // No single key makes these characters, so the event carries them as its text under an
        // unknown key.
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, entered, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, entered, Qt::NoModifier);
        break;
    case Entry::Pasted:
        QApplication::clipboard()->setText(entered);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::InputMethod: {
        // An input method delivers finished text as a commit and not as key presses, so the limit
        // has to hold on this way in as well.
        QInputMethodEvent commit;
        commit.setCommitString(entered);
        QCoreApplication::sendEvent(field, &commit);
        break;
    }
    case Entry::SetText:
        field->setText(entered);
        break;
    }
    QCOMPARE(field->text(), after);
    QCOMPARE(field->cursorPosition(), cursorAfter);
    // One undo must return to the text before the entry. If the field cut the excess in a separate
    // step, the first undo would take back that step only.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), afterUndo);
}

void WindowTest::links_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("opens");
    QTest::newRow("lbl5, the website link") << "lbl5" << true;
    QTest::newRow("lbl6, the upper advert") << "lbl6" << true;
    QTest::newRow("lbl3, the lower advert") << "lbl3" << true;
    QTest::newRow("lbl1, the title") << "lbl1" << false;
    QTest::newRow("lbl7, the e-mail line") << "lbl7" << false;
    QTest::newRow("img1, the logo") << "img1" << false;
}

void WindowTest::links()
{
    QFETCH(QString, label);
    QFETCH(bool, opens);
    UrlCatcher catcher;
    // Catches http addresses in this process, so no browser is opened. The slot is named by a
    // string, so a wrong name shows up only at run time.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
    auto* widget = control<QLabel>(label);
    QTest::mouseClick(widget, Qt::LeftButton);
    // The second click shows that a link opens again each time and is not used up by the first.
    QTest::mouseClick(widget, Qt::LeftButton);
    // Removed before the first comparison: a failed one leaves the function at once, and the
    // handler would then still refer to a catcher that is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QCOMPARE(widget->cursor().shape(), opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(catcher.urls.size(), opens ? 2 : 0);
    for (const QUrl& url : catcher.urls)
        QCOMPARE(url.toString(), QStringLiteral("http://www.dedovi.example/doruzerovo/soft.htm"));
    // Clicking a label, link or not, must not take the focus from the field.
    QCOMPARE(form->focusWidget(), form->lbledttxt);
}

// The argument is looked at before an application object exists, because the child run creates its
// own and a process can have only one at a time. argv[1] is read only when it was given.
int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], throwPastEveryCatch) == 0)
        return throwFromEventHandler(argv[0]);
    Application application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
