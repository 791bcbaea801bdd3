/*
 * Tells whether translucent windows will blend with the desktop: on Qt's xcb platform it asks the
 * X server who owns the compositing manager's selection, and elsewhere, or built without
 * KAVIMOR_HAS_XCB, it answers true.
 */
#include "widget/compositor.h"

#include <QByteArray>
#include <QGuiApplication>

#ifdef KAVIMOR_HAS_XCB
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace {

#ifdef KAVIMOR_HAS_XCB
// The X screen the display names (":0.1" is screen 1); the first one when it names none.
int default_x_screen()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    // Searched for only after the last colon, so dots in a host name don't count: "a.b:0" gives
    // screen 0.
    const int dot = display.indexOf('.', colon + 1);
    return colon >= 0 && dot > colon ? display.mid(dot + 1).toInt() : 0;
}

bool x11_compositor_running()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(default_x_screen());
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    // Both replies are heap blocks that the caller must free; the connection stays Qt's and is not
    // closed here.
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    // A failed request leaves `owner` null, which counts as no compositor and which free accepts.
    const bool running = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return running;
}
#endif

} // namespace

bool desktop_composites()
{
#ifdef KAVIMOR_HAS_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11_compositor_running();
#endif
    return true;
}

std::function<bool()> &compositor_check()
{
    // Built on the first call and returned by reference, so an assignment through it lasts for
    // later callers.
    static std::function<bool()> check = desktop_composites;
    return check;
}
