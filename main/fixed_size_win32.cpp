// Windows: a window whose frame is fixed (Qt::MSWindowsFixedSizeDialogHint,
// which gives it WS_DLGFRAME instead of WS_THICKFRAME) is a WS_POPUP without a
// sizing border, and DefWindowProc applies the limits of WM_GETMINMAXINFO to
// WM_WINDOWPOSCHANGING only for windows with a sizing border or for
// overlapped ones. So a SetWindowPos from outside (or, under Wine, an X11
// resize that Wine passes on as one) goes through at any size. The same
// clamp is made here, with the limits that Qt answers WM_GETMINMAXINFO with
// (the minimum and maximum size, frame included).
#include <windows.h>

#include <QByteArray>
#include <QWidget>

#include "fixed_size.h"

void FixedSize::enforce(QWidget& window, const QByteArray& eventType, void* message) noexcept
{
    if (eventType != "windows_generic_MSG" || window.minimumSize() != window.maximumSize())
        return;
    const MSG& msg = *static_cast<const MSG*>(message);
    if (msg.message != WM_WINDOWPOSCHANGING)
        return;
    auto& position = *reinterpret_cast<WINDOWPOS*>(msg.lParam);
    // A minimised window takes the size of its icon.
    if ((position.flags & SWP_NOSIZE) || IsIconic(msg.hwnd))
        return;
    MINMAXINFO limits{};
    limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(msg.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (limits.ptMinTrackSize.x != limits.ptMaxTrackSize.x
        || limits.ptMinTrackSize.y != limits.ptMaxTrackSize.y)
        return;
    if (position.cx == limits.ptMaxTrackSize.x && position.cy == limits.ptMaxTrackSize.y)
        return;
    position.cx = limits.ptMaxTrackSize.x;
    position.cy = limits.ptMaxTrackSize.y;
    // Under Wine a resize from X11 has already been made to the X window, and
    // Wine does not configure the X window while it passes on the X server's
    // ConfigureNotify; a SetWindowPos that changes nothing, made once that
    // is done, sets it to the window's size again. On Windows it does nothing.
    QMetaObject::invokeMethod(
        &window,
        [hwnd = msg.hwnd] {
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        },
        Qt::QueuedConnection);
}
