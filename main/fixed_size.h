// Keeps a top-level window whose minimum and maximum sizes are equal at that
// size when another program resizes it (a script, a tiling window manager, a
// remote-desktop client). Window managers honour the size hints, but a
// program that sets a window's size directly is not bound by them.
// The platform's side is in fixed_size_win32.cpp (Windows messages) and
// fixed_size_xcb.cpp (X11 events; other platforms pass everything on).
#pragma once

#include <QSize>

class QByteArray;
class QWidget;

class FixedSize {
public:
    // To be called from the window's nativeEvent with its arguments, before
    // Qt handles the event. Changes a size change in `message` to the
    // window's fixed size, and asks the system for that size again where the
    // change was already made. Windows that are not of a fixed size are left
    // alone. Called inside Qt's native event handling, which nothing may
    // unwind through: running out of memory here ends the program through
    // the terminate handler.
    void enforce(QWidget& window, const QByteArray& eventType, void* message) noexcept;

private:
    // X11: the size last turned down. When the same size comes back at once,
    // whoever sets it (a window manager) insists, and it is not asked again,
    // so that the two never take turns without end.
    QSize refused_;
};
