// The window driven through real key and mouse events: keys reach the right
// button, both conversions run through the widgets, error boxes open with the
// right caption and text, and the focus lands where a user expects.
#include <memory>
#include <stdexcept>

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "application.h"
#include "link_label.h"
#include "main_form.h"

namespace {

// What the test saw of a modal box that it closed.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    bool okButton = false;
    QWidget* owner = nullptr;
};

// Receives the URLs that the window hands to the system's opener.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl& url) { urls << url; }
};

const QString sentinel = QStringLiteral("earlier result");

// An object whose event handler throws, for the application's event dispatch.
class Thrower : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("thrown from an event handler");
        return QObject::event(event);
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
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
    void exceptionFromEventHandler();
    void pageSwitch_data();
    void pageSwitch();
    void clickingShownTabKeepsResult();
    void pasteLimits();
    void links_data();
    void links();

private:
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

    std::unique_ptr<TForm1> form;
    SeenBox box;
};

void WindowTest::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    box = {};
}

void WindowTest::cleanup()
{
    form.reset();
}

void WindowTest::showPage(int page)
{
    QTabBar* tabs = form->pgc1->tabBar();
    if (form->pgc1->currentIndex() != page)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QCOMPARE(form->pgc1->currentIndex(), page);
}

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
        shown->button(QMessageBox::Ok)->click();
    });
}

void WindowTest::startsReady()
{
    QCOMPARE(form->windowTitle(), QString::fromUtf16(u"Durerur(作者：Vovavod)"));
    QCOMPARE(form->size(), QSize(491, 403));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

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
    QVERIFY(form->lbl7->text().startsWith(QStringLiteral("Email: ")));
}

// Every caption has room for its text in the font the system gives for Tahoma.
void WindowTest::captionsFit()
{
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QCheckBox*>(widget)
            && !qobject_cast<QPushButton*>(widget))
            continue;
        if (widget == form->img1)
            continue;
        QVERIFY2(widget->sizeHint().width() <= widget->width(),
                 qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                                .arg(widget->objectName())
                                .arg(widget->sizeHint().width())
                                .arg(widget->width())));
        QVERIFY2(widget->geometry().right() < widget->parentWidget()->width(),
                 qPrintable(widget->objectName() + QStringLiteral(" runs past its parent")));
    }
    // The panel's bottom line: the labels must not overlap.
    QVERIFY2(form->lbl7->geometry().right() < form->lbl5->geometry().left(),
             qPrintable(QStringLiteral("lbl7 ends at %1").arg(form->lbl7->geometry().right())));
}

void WindowTest::keys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("open");

    const QString codes = QStringLiteral("  0x41  0x42");
    const QString chars = QStringLiteral("AB");
    const Qt::KeyboardModifiers none;
    QTest::newRow("1: Enter in the field runs btn1") << 0 << "lbledttxt" << int(Qt::Key_Return) << none << codes << true;
    QTest::newRow("1: keypad Enter too") << 0 << "lbledttxt" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << codes << true;
    QTest::newRow("1: Enter on a check box") << 0 << "chk2" << int(Qt::Key_Return) << none << codes << true;
    QTest::newRow("1: Enter on btn1") << 0 << "btn1" << int(Qt::Key_Return) << none << codes << true;
    QTest::newRow("1: Space on btn1") << 0 << "btn1" << int(Qt::Key_Space) << none << codes << true;
    QTest::newRow("1: Enter on btn3 closes") << 0 << "btn3" << int(Qt::Key_Return) << none << sentinel << false;
    QTest::newRow("1: Esc in the field closes") << 0 << "lbledttxt" << int(Qt::Key_Escape) << none << sentinel << false;
    QTest::newRow("1: Esc on btn1 closes") << 0 << "btn1" << int(Qt::Key_Escape) << none << sentinel << false;
    QTest::newRow("1: Shift+Enter in the field") << 0 << "lbledttxt" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << sentinel << true;
    QTest::newRow("1: Ctrl+Enter in the field") << 0 << "lbledttxt" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << sentinel << true;
    QTest::newRow("1: Alt+Enter on btn1") << 0 << "btn1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << sentinel << true;
    QTest::newRow("1: Shift+Enter on btn1") << 0 << "btn1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << sentinel << true;
    QTest::newRow("1: Shift+Esc in the field") << 0 << "lbledttxt" << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << sentinel << true;
    QTest::newRow("1: Enter in the result box is a line break") << 0 << "mmo1" << int(Qt::Key_Return) << none << sentinel + u'\n' << true;
    QTest::newRow("1: Esc in the result box does nothing") << 0 << "mmo1" << int(Qt::Key_Escape) << none << sentinel << true;
    // Both pages have a default button; only the visible page's responds.
    QTest::newRow("2: Enter in the field runs btn2") << 1 << "lbledtasc" << int(Qt::Key_Return) << none << chars << true;
    QTest::newRow("2: Enter on a check box") << 1 << "chk6" << int(Qt::Key_Return) << none << chars << true;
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

    form->lbledttxt->setText(QStringLiteral("AB"));
    form->lbledtasc->setText(QStringLiteral("41 42"));
    showPage(page); // a page switch empties the result box, so fill it after
    form->mmo1->setPlainText(sentinel);
    form->mmo1->moveCursor(QTextCursor::End);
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
    const QStringList page1{"lbledttxt", "chk1", "chk2", "chk3", "btn1", "btn3", "mmo1", "lbledttxt"};
    const QStringList page2{"lbledtasc", "chk4", "chk5", "chk6", "btn2", "btn4", "mmo1", "lbledtasc"};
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
    for (qsizetype i = 1; i < stops.size(); ++i) {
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
    QTest::newRow("Right wraps within the page") << 0 << "btn3" << int(Qt::Key_Right) << none << "lbledttxt";
    QTest::newRow("page 2 wraps too") << 1 << "btn4" << int(Qt::Key_Down) << none << "lbledtasc";
    QTest::newRow("not with Alt") << 0 << "chk1" << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier) << "chk1";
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
    QTest::newRow("text, no box") << 0 << " A " << "" << "  0x20  0x41  0x20";
    QTest::newRow("chk1 brackets") << 0 << "AB" << "chk1" << "  [A]0x41  [B]0x42";
    QTest::newRow("chk2 per line") << 0 << "AB" << "chk2" << "0x41\n0x42";
    QTest::newRow("chk3 decimal") << 0 << "AB" << "chk3" << "  65  66";
    QTest::newRow("all three") << 0 << "AB" << "chk1 chk2 chk3" << "[A]0x41(65)\n[B]0x42(66)";
    QTest::newRow("Chinese in the system code page") << 0 << QString::fromUtf16(u"中") << "" << "";
    QTest::newRow("codes, no box") << 1 << "  41   42 " << "" << "AB";
    QTest::newRow("chk4 codes shown") << 1 << "41 42" << "chk4" << "  [0x41]A  [0x42]B";
    QTest::newRow("chk5 per line") << 1 << "41 42" << "chk5" << "A\nB";
    QTest::newRow("chk6 decimal") << 1 << "41 42" << "chk6" << ")*";
    QTest::newRow("a code 20 shows a space") << 1 << "41 20 42" << "" << "A B";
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
    for (const QString& name : checked.split(u' ', Qt::SkipEmptyParts))
        QTest::mouseClick(control<QCheckBox>(name), Qt::LeftButton);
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
    QTest::newRow("1: spaces only, button clicked") << 0 << "   " << true << noText;
    QTest::newRow("2: empty, button clicked") << 1 << "" << true << noCodes;
    QTest::newRow("2: spaces and a tab, Enter") << 1 << " \t " << false << noCodes;
}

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
    QCOMPARE(form->focusWidget(), field);
    QCOMPARE(form->mmo1->toPlainText(), sentinel);
}

void WindowTest::badCode_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex, after a valid code, Enter") << "41 4G" << false << false << "''0x4G'' is not a valid integer value.";
    QTest::newRow("hex, typed 0x, button clicked") << "0x41" << false << true << "''0x0x41'' is not a valid integer value.";
    QTest::newRow("decimal, Enter") << "65 1e3" << true << false << "''1e3'' is not a valid integer value.";
}

// The standard error display: caption from the executable's name
// (durerur_window_tests), message with its full stop, result box emptied,
// focus back where it was, and the window works on.
void WindowTest::badCode()
{
    QFETCH(QString, input);
    QFETCH(bool, decimal);
    QFETCH(bool, byMouse);
    QFETCH(QString, text);
    showPage(1);
    form->lbledtasc->setText(input);
    form->chk6->setChecked(decimal);
    form->mmo1->setPlainText(sentinel);
    expectBox();
    QWidget* focus = byMouse ? static_cast<QWidget*>(form->btn2) : form->lbledtasc;
    focus->setFocus();
    if (byMouse)
        QTest::mouseClick(form->btn2, Qt::LeftButton);
    else
        QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QVERIFY(box.seen);
    QCOMPARE(box.caption, QStringLiteral("durerur_window_tests"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(box.owner, form.get());
    QVERIFY(form->mmo1->toPlainText().isEmpty());
    QCOMPARE(form->focusWidget(), focus);
    QVERIFY(form->isVisible());

    form->lbledtasc->setText(decimal ? QStringLiteral("65") : QStringLiteral("41"));
    QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QCOMPARE(form->mmo1->toPlainText(), QStringLiteral("A"));
}

// The last line of defence: an exception that leaves any event handler is
// shown, and the program goes on.
void WindowTest::exceptionFromEventHandler()
{
    form->chk1->setFocus();
    Thrower thrower;
    QEvent event(QEvent::User);
    expectBox();
    QCoreApplication::sendEvent(&thrower, &event);
    QVERIFY(box.seen);
    QCOMPARE(box.caption, QStringLiteral("durerur_window_tests"));
    QCOMPARE(box.text, QStringLiteral("thrown from an event handler."));
    QCOMPARE(box.owner, form.get());
    QCOMPARE(form->focusWidget(), form->chk1);
}

void WindowTest::pageSwitch_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("tab clicked, from the field") << "lbledttxt" << false << "lbledtasc";
    QTest::newRow("tab clicked, from a check box") << "chk2" << false << "lbledtasc";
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
    form->chk5->setFocus();
    form->chk5->setChecked(true);
    form->lbledtasc->setText(QStringLiteral("41"));
    showPage(0);
    form->lbledttxt->setText(QStringLiteral("AB"));
    form->chk1->setChecked(true);
    form->mmo1->setPlainText(sentinel);
    control(focus)->setFocus();

    if (byKeys)
        QTest::keyClick(control(focus), Qt::Key_Tab, Qt::ControlModifier);
    else
        showPage(1);
    QCOMPARE(form->pgc1->currentWidget(), form->tsasc);
    QVERIFY(form->mmo1->toPlainText().isEmpty());
    QCOMPARE(form->focusWidget()->objectName(), focusAfter);
    QCOMPARE(form->lbledttxt->text(), QStringLiteral("AB"));
    QCOMPARE(form->lbledtasc->text(), QStringLiteral("41"));
    QVERIFY(form->chk1->isChecked());
    QVERIFY(form->chk5->isChecked());

    if (byKeys) { // and back again: with two pages either direction shows the other
        form->mmo1->setPlainText(sentinel);
        QTest::keyClick(form->focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->pgc1->currentWidget(), form->tstxt);
        QVERIFY(form->mmo1->toPlainText().isEmpty());
        QCOMPARE(form->focusWidget(), form->lbledttxt);
    }
}

void WindowTest::clickingShownTabKeepsResult()
{
    form->mmo1->setPlainText(sentinel);
    QTabBar* tabs = form->pgc1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(form->mmo1->toPlainText(), sentinel);
}

void WindowTest::pasteLimits()
{
    QString text(300, u'x');
    QApplication::clipboard()->setText(text);
    QTest::keyClick(form->lbledttxt, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->lbledttxt->text().size(), 256);

    // A long paste into the codes field is kept whole, and Enter reads only
    // the first 256 codes of it.
    QString codes;
    while (codes.size() < (1 << 20))
        codes += QStringLiteral("41 ");
    QApplication::clipboard()->setText(codes);
    showPage(1);
    QTest::keyClick(form->lbledtasc, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->lbledtasc->text(), codes);
    QTest::keyClick(form->lbledtasc, Qt::Key_Return);
    QCOMPARE(form->mmo1->toPlainText(), QString(256, u'A'));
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
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
    auto* widget = control<QLabel>(label);
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseClick(widget, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QCOMPARE(widget->cursor().shape(), opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(catcher.urls.size(), opens ? 2 : 0);
    for (const QUrl& url : catcher.urls)
        QCOMPARE(url.toString(), QStringLiteral("http://www.dedovi.example/doruzerovo/soft.htm"));
    QCOMPARE(form->focusWidget(), form->lbledttxt);
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
