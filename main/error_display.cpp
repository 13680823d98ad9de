#include "error_display.h"

#include <optional>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "conversion/notation.h"

QString wrappableText(const QString& text)
{
    // A box wraps its text at spaces and between ideographs only; the
    // zero-width space is a place to break that shows nothing.
    constexpr qsizetype longestRun = 32;
    constexpr char16_t zeroWidthSpace = u'\u200B';
    QString wrappable;
    wrappable.reserve(text.size() + text.size() / longestRun);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isSpace() || unit == zeroWidthSpace) {
            run = 0;
        } else if (run >= longestRun && !unit.isLowSurrogate()) {
            wrappable += zeroWidthSpace;
            run = 0;
        }
        wrappable += unit;
        if (!unit.isSpace() && unit != zeroWidthSpace)
            ++run;
    }
    return wrappable;
}

void showErrorBox(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, wrappableText(text), QMessageBox::Ok, owner);
    box.exec();
}

QString applicationTitle(QStringView fileName)
{
    const qsizetype dot = fileName.indexOf(u'.');
    const QStringView name = dot < 0 ? fileName : fileName.first(dot);
    if (name.isEmpty())
        return {};
    // The first character may be a surrogate pair; it stays as it is.
    const qsizetype firstLength = name.size() > 1 && name[0].isHighSurrogate()
                                          && name[1].isLowSurrogate() ? 2 : 1;
    return name.first(firstLength).toString() + name.sliced(firstLength).toString().toLower();
}

namespace {

QString messageOf(const std::exception& error)
{
    if (const auto* convertError = dynamic_cast<const durerur::EConvertError*>(&error))
        return QString::fromStdU16String(convertError->message());
    return QString::fromUtf8(error.what());
}

// The message of the innermost std::exception nested in `error`; nothing
// when no std::exception is nested in it.
std::optional<QString> innermostMessage(const std::exception& error)
{
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        if (auto deeper = innermostMessage(inner))
            return deeper;
        return messageOf(inner);
    } catch (...) {
    }
    return std::nullopt;
}

// A box lays out its whole text before it opens: a message quoting a pasted
// megabyte takes many seconds and would not fit the screen anyway. Such a
// text keeps its start and its end (where the message says what is wrong).
QString elided(const QString& text)
{
    constexpr qsizetype head = 640;
    constexpr qsizetype tail = 256;
    if (text.size() <= maxErrorTextLength)
        return text;
    qsizetype headEnd = head;
    if (text[headEnd - 1].isHighSurrogate())
        --headEnd;
    qsizetype tailStart = text.size() - tail;
    if (text[tailStart].isLowSurrogate())
        ++tailStart;
    return text.first(headEnd) + QStringLiteral(" … ") + text.sliced(tailStart);
}

} // namespace

QString errorText(std::exception_ptr error)
{
    QString text;
    if (!error)
        return text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const std::optional<QString> inner = innermostMessage(e);
        text = inner && !inner->isEmpty() ? *inner : messageOf(e);
    } catch (...) {
    }
    const std::u16string_view units(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
    if (durerur::needsFullStop(units))
        text += u'.';
    return elided(text);
}

void showException(std::exception_ptr error)
{
    const QString text = errorText(error);
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    QWidget* owner = QApplication::activeWindow();
    if (!owner) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isWindow() && !window->inherits("QMessageBox")) {
                owner = window;
                break;
            }
        }
    }
    const QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;
    showErrorBox(owner, applicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                 text);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}
