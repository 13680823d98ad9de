#include "main_form.h"

#include <algorithm>
#include <optional>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QUrl>
#include <QValidator>
#include <QWindow>

#include "conversion/code_page.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "error_display.h"
#include "input_method.h"
#include "maker.h"

namespace {

// QLineEdit's maxLength cuts typed or pasted text at a count of UTF-16 units,
// which can keep the first half of a surrogate pair, a unit that is no
// character (and converts to 0x3F). The field's event filter keeps typed,
// pasted and input-method text from being cut so (see fittingWhole); for the
// other ways in (a drop, the context menu, the program's own setText) this
// validator drops such a half where every cut ends, at the cursor. Qt starts
// the field's undo history afresh after such a correction.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& cursor) const override
    {
        if (cursor > 0 && text[cursor - 1].isHighSurrogate()
            && (cursor == text.size() || !text[cursor].isLowSurrogate())) {
            text.remove(cursor - 1, 1);
            --cursor;
        }
        return Acceptable;
    }
};

// What QLineEdit would keep of `text` put in place of the selection of
// `field`, less the half pair at its end, when its cut would split a pair;
// nothing when the cut leaves whole characters.
std::optional<QString> fittingWhole(const QLineEdit& field, const QString& text)
{
    const qsizetype room = field.maxLength() - (field.text().size() - field.selectedText().size());
    if (room <= 0 || text.size() <= room || !text[room - 1].isHighSurrogate())
        return std::nullopt;
    return text.first(room - 1);
}

std::u16string imeNameOf(const QWidget* control)
{
    return control->property("imeName").toString().toStdU16String();
}

} // namespace

template <typename Sender, typename Signal>
void TForm1::bind(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (...) {
            showException(std::current_exception());
        }
    });
}

// A fixed frame on Windows (a thin dialog border, no sizing edges), with the
// system menu, minimise and close buttons and no maximise button.
TForm1::TForm1(const durerur::CodePage* codePage, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      codePage_(codePage)
{
    setupUi(this);
    setGlyphs();
    scaleLogo();
    fitTextToFont();
    setUpInput();
    bindHandlers();
    lbledttxt->setFocus(Qt::OtherFocusReason);
}

void TForm1::setGlyphs()
{
    il1 = {QIcon(QStringLiteral(":/glyphs/find.png")), QIcon(QStringLiteral(":/glyphs/exit.png"))};
    for (QPushButton* button : {btn1, btn2})
        button->setIcon(il1[0]);
    for (QPushButton* button : {btn3, btn4})
        button->setIcon(il1[1]);
}

// The logo keeps its proportions at the largest size that fits its box.
void TForm1::scaleLogo()
{
    const qreal ratio = devicePixelRatio();
    QPixmap logo = img1->pixmap().scaled(img1->size() * ratio, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    img1->setPixmap(logo);
}

// The panel's labels size themselves to their text. Check boxes and the
// fields' labels keep their place but widen where the font that the system
// puts in for Tahoma needs more room than Tahoma itself.
void TForm1::fitTextToFont()
{
    for (QLabel* label : {lbl1, lbl2, static_cast<QLabel*>(lbl3), lbl4,
                          static_cast<QLabel*>(lbl5), static_cast<QLabel*>(lbl6), lbl7})
        label->adjustSize();
    // The e-mail line keeps its right edge instead, so that it never runs
    // into the link; the copyright line to its left is empty.
    const int emailRight = lbl7->geometry().right();
    lbl7->setText(lbl7->text() + QString::fromUtf16(makerEmailAddress));
    lbl7->adjustSize();
    lbl7->move(std::min(lbl7->x(), emailRight + 1 - lbl7->width()), lbl7->y());
    for (QWidget* control : std::initializer_list<QWidget*>{
             lbledttxtLabel, lbledtascLabel, chk1, chk2, chk3, chk4, chk5, chk6})
        control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

// Enter, Esc and the arrow keys work as in a dialog; the default frame
// follows the focus; the fields and the result box switch the input method
// (see eventFilter). The tab strip is never a Tab stop; the page control
// itself already is not. The text field keeps whole characters.
void TForm1::setUpInput()
{
    pgc1->tabBar()->setFocusPolicy(Qt::NoFocus);
    lbledttxt->setValidator(new WholeCharacters(lbledttxt));
    for (QWidget* control : std::initializer_list<QWidget*>{
             lbledttxt, chk1, chk2, chk3, btn1, btn3, lbledtasc, chk4, chk5, chk6, btn2, btn4, mmo1})
        control->installEventFilter(this);
}

// The event bindings. An exception that escapes a handler goes to the
// standard error display right here, at the handler's edge, as it does in
// eventFilter: the Qt frames between a signal or an event and the program's
// code are built without exception support, and unwinding through them would
// skip their clean-up. What escapes anyway never unwinds: Application's
// terminate handler shows it and ends the program.
void TForm1::bindHandlers()
{
    bind(pgc1, &QTabWidget::currentChanged, &TForm1::focusFieldAfterSwitch);
    bind(btn1, &QPushButton::clicked, &TForm1::btn1Click);
    bind(btn2, &QPushButton::clicked, &TForm1::btn2Click);
    bind(btn3, &QPushButton::clicked, &TForm1::btn3Click);
    bind(btn4, &QPushButton::clicked, &TForm1::btn3Click);
    bind(pgc1, &QTabWidget::currentChanged, &TForm1::pgc1Change);
    bind(lbl5, &LinkLabel::clicked, &TForm1::lbl6Click);
    bind(lbl6, &LinkLabel::clicked, &TForm1::lbl6Click);
    bind(lbl3, &LinkLabel::clicked, &TForm1::lbl6Click);
}

const durerur::CodePage& TForm1::codePage() const
{
    return codePage_ ? *codePage_ : durerur::CodePage::system();
}

void TForm1::showEvent(QShowEvent* event)
{
    // The first show event comes after the native window exists and before
    // it appears on the screen.
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        centreFrameOnScreen();
    }
    QWidget::showEvent(event);
}

bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    fixedSize_.enforce(*this, eventType, message);
    return QWidget::nativeEvent(eventType, message, result);
}

// Centres the whole window, frame included, on the screen's work area, as
// Windows centres a window. The frame is known from the native window: on
// Windows from its style; under X11 only once a window manager has framed it,
// so there a window that no manager has framed yet counts as frameless.
void TForm1::centreFrameOnScreen()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    const QRect area = screen()->availableGeometry();
    const QPoint outerTopLeft(area.x() + (area.width() - outer.width()) / 2,
                              area.y() + (area.height() - outer.height()) / 2);
    setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), size()));
}

void TForm1::btn1Click()
{
    const std::u16string text = lbledttxt->text().toStdU16String();
    if (durerur::trimmed(text).empty()) {
        showErrorBox(this, QStringLiteral("错误"), QStringLiteral("请输入需要查询的字符！"));
        lbledttxt->setFocus(Qt::OtherFocusReason);
        return;
    }
    mmo1->clear();
    const durerur::CodesLayout layout{.showCharacter = chk1->isChecked(),
                                      .perLine = chk2->isChecked(),
                                      .decimal = chk3->isChecked()};
    showResult(durerur::TextToCodes(text, layout, codePage()));
}

void TForm1::btn2Click()
{
    const std::u16string text = lbledtasc->text().toStdU16String();
    const std::u16string_view codes = durerur::trimmed(text);
    if (codes.empty()) {
        showErrorBox(this, QStringLiteral("错误"), QStringLiteral("请输入需要查询的ASCII代码！"));
        lbledtasc->setFocus(Qt::OtherFocusReason);
        return;
    }
    mmo1->clear();
    const durerur::CharsLayout layout{.showCode = chk4->isChecked(),
                                      .perLine = chk5->isChecked(),
                                      .decimal = chk6->isChecked()};
    showResult(durerur::CodesToText(codes, layout, codePage()));
}

void TForm1::btn3Click()
{
    close();
}

void TForm1::pgc1Change()
{
    mmo1->clear();
}

void TForm1::lbl6Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf16(makerSoftwarePage)));
}

void TForm1::showResult(const durerur::Lines& lines)
{
    // One setPlainText for all lines: appending them one at a time relays
    // out the box per line.
    QString text;
    for (const std::u16string& line : lines) {
        if (&line != &lines.front())
            text += u'\n';
        text += QString::fromStdU16String(line);
    }
    if (!lines.empty())
        mmo1->setPlainText(text);
}

QPushButton* TForm1::visiblePageButton(bool cancel) const
{
    for (QPushButton* button : pgc1->currentWidget()->findChildren<QPushButton*>()) {
        const bool matches = button->property(cancel ? "cancel" : "pageDefault").toBool();
        if (matches && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

void TForm1::moveFocusWithinPage(QWidget* from, bool forward)
{
    QWidget* page = from->parentWidget();
    QWidget* next = from;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (next->parentWidget() == page && (next->focusPolicy() & Qt::TabFocus)
            && next->isVisible() && next->isEnabled()) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (next != from);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    try {
        if (filterEvent(static_cast<QWidget*>(watched), event))
            return true;
    } catch (...) {
        showException(std::current_exception());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// True when the event is used up. The input method follows the focus of the
// controls that name one (imeName in main_form.ui).
bool TForm1::filterEvent(QWidget* control, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        markEnterButton(control);
        inputmethod::focusIn(imeNameOf(control));
        return false;
    case QEvent::FocusOut:
        inputmethod::focusOut(imeNameOf(control));
        return false;
    case QEvent::KeyPress: {
        const auto& key = *static_cast<const QKeyEvent*>(event);
        if (control == lbledttxt && insertWholeCharacters(key))
            return true;
        return control != mmo1 && handleKey(control, key);
    }
    case QEvent::InputMethod:
        if (control == lbledttxt) {
            auto& input = *static_cast<QInputMethodEvent*>(event);
            if (const std::optional<QString> fit = fittingWhole(*lbledttxt, input.commitString()))
                input.setCommitString(*fit, input.replacementStart(), input.replacementLength());
        }
        return false;
    default:
        return false;
    }
}

// Typed or pasted text that lbledttxt would cut inside a surrogate pair: what
// fits whole goes in as one edit, which undo takes back, and the key is used
// up. Anything else is left to the field.
bool TForm1::insertWholeCharacters(const QKeyEvent& key)
{
    const QString text = key.matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text()
                                                          : key.text();
    const std::optional<QString> fit = fittingWhole(*lbledttxt, text);
    if (!fit)
        return false;
    if (!fit->isEmpty() || lbledttxt->hasSelectedText())
        lbledttxt->insert(*fit);
    return true;
}

// Keys as a dialog handles them: Enter presses the focused button, or else the
// visible page's default button; Esc presses the visible page's cancel button;
// neither while Shift, Ctrl or Alt is held. On a check box or a button the
// arrow keys move the focus through the controls of its page. The result box
// keeps its keys: Enter there is a line break and Esc does nothing.
bool TForm1::handleKey(QWidget* control, const QKeyEvent& key)
{
    auto* button = qobject_cast<QPushButton*>(control);
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (held) // a focused button would otherwise take it as a click
            return button != nullptr;
        if (!button)
            button = visiblePageButton(false);
        if (button)
            button->click();
        return true;
    case Qt::Key_Escape:
        if (held)
            return false;
        if (QPushButton* cancel = visiblePageButton(true))
            cancel->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (qobject_cast<QLineEdit*>(control))
            return false;
        if (held & Qt::AltModifier)
            return true;
        moveFocusWithinPage(control, key.key() == Qt::Key_Right || key.key() == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}

// The default frame marks the button that Enter presses at this moment (see
// handleKey): the focused button, or else its page's conversion button; on
// the visible page none while the focus is in the result box, where Enter is
// a line break.
void TForm1::markEnterButton(QWidget* focus)
{
    auto* focusedButton = qobject_cast<QPushButton*>(focus);
    for (QWidget* page : {tstxt, tsasc}) {
        const bool buttonFocused = focusedButton && page->isAncestorOf(focusedButton);
        const bool enterIsLineBreak = focus == mmo1 && page == pgc1->currentWidget();
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            if (buttonFocused)
                button->setDefault(button == focusedButton);
            else
                button->setDefault(!enterIsLineBreak && button->property("pageDefault").toBool());
        }
    }
}

// After a page switch the focus goes to the new page's field when it was on
// the page being left (the page control has then moved it into the new page,
// but to whichever control had it last there), and the default frame to the
// button that Enter now presses.
void TForm1::focusFieldAfterSwitch()
{
    QWidget* page = pgc1->currentWidget();
    if (page->isAncestorOf(focusWidget()))
        (page == tstxt ? lbledttxt : lbledtasc)->setFocus(Qt::TabFocusReason);
    markEnterButton(focusWidget());
}
