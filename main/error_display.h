// Error boxes: the boxes for an empty field and the display of an exception
// that escapes an event handler.
#pragma once

#include <exception>

#include <QString>
#include <QStringView>

class QWidget;

// A modal box owned by `owner` (may be null): error icon, `caption`, `text`
// as wrappableText makes it, and a single OK button. Returns when the user
// has closed it.
void showErrorBox(QWidget* owner, const QString& caption, const QString& text);

// `text` with a zero-width space (U+200B) after each 32 units that hold no
// space, so that a box can wrap a long run such as a pasted code; a surrogate
// pair is never split. Text without such a run comes back unchanged.
QString wrappableText(const QString& text);

// The application title: the executable's file name (no folder) cut before
// its first ".", the first character kept and the rest in lower case.
// "MyTool.Beta.exe" gives "Mytool".
QString applicationTitle(QStringView fileName);

// The text shown for an exception: its message, or that of the innermost
// nested exception when that one is not empty, with "." appended when the
// last UTF-16 unit is above "." (0x2E). Empty for anything that is not a
// std::exception, and for no exception at all (a null `error`). A text longer than maxErrorTextLength units keeps its first
// 640 and last 256 units with " … " between them.
QString errorText(std::exception_ptr error);
inline constexpr qsizetype maxErrorTextLength = 1024;

// Shows `error` in an error box captioned with the application title, owned
// by the active window (or else the first visible window), then gives the
// focus back to the control that had it.
void showException(std::exception_ptr error);
