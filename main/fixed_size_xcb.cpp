// X11: with no window manager, or with one that lets a program configure a
// client window directly, another program's resize is made by the X server
// itself, and Qt learns of it from the ConfigureNotify that follows; no
// client can refuse it beforehand. Here the notification is changed back to
// the fixed size before Qt reads it, so that Qt neither lays out nor paints
// at the other size, and a real (not synthetic) change is undone by asking
// the X server for the fixed size again. Other platforms (Wayland, the
// offscreen platform) pass everything on.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include "fixed_size.h"

void FixedSize::enforce(QWidget& window, const QByteArray& eventType, void* message) noexcept
{
    if (eventType != "xcb_generic_event_t" || window.minimumSize() != window.maximumSize())
        return;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const bool synthetic = event->response_type & 0x80;
    if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
        return;
    auto& configure = *reinterpret_cast<xcb_configure_notify_event_t*>(event);
    if (configure.window != configure.event)
        return;
    // In the X server's pixels, as Qt sizes the native window.
    const QSize fixed = window.maximumSize() * window.devicePixelRatio();
    const QSize notified(configure.width, configure.height);
    if (notified == fixed) {
        refused_ = QSize();
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!synthetic && notified != refused_ && x11) {
        const std::array<std::uint32_t, 2> size{static_cast<std::uint32_t>(fixed.width()),
                                                static_cast<std::uint32_t>(fixed.height())};
        xcb_configure_window(x11->connection(), configure.window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size.data());
        xcb_flush(x11->connection());
        refused_ = notified;
    }
    configure.width = static_cast<std::uint16_t>(fixed.width());
    configure.height = static_cast<std::uint16_t>(fixed.height());
}
