#pragma once

#include "StandIn/CoreSimulator/StandInDisplay.h"

#include "ServiceWire/SharedSurface.h"

#include "PhoneApp/PhoneAppPattern.h"

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace simtest {

// A client of the device's own display painting a rectangle, as an app on
// the phone would. It paints over the windows on the display (the home
// program's covers all of it), and the root's DAMAGE reports it.
inline void paintOnStandInDisplay(const standin::StandInDisplayInfo& display, QRect area, quint32 rgb)
{
    const QByteArray previousAuthority = qgetenv("XAUTHORITY");
    qputenv("XAUTHORITY", display.cookiePath.toLocal8Bit());
    xcb_connection_t* connection = xcb_connect(display.displayName.toLocal8Bit().constData(), nullptr);
    qputenv("XAUTHORITY", previousAuthority);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t context = xcb_generate_id(connection);
    const quint32 values[] = {rgb, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_create_gc(connection, context, screen->root, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, values);
    const xcb_rectangle_t rectangle{qint16(area.x()), qint16(area.y()), quint16(area.width()), quint16(area.height())};
    xcb_poly_fill_rectangle(connection, screen->root, context, 1, &rectangle);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// Whether the doorbell rang within the hang guard.
inline bool doorbellRang(int doorbell)
{
    pollfd watched{doorbell, POLLIN, 0};
    if (::poll(&watched, 1, 20000) != 1)
        return false;
    quint64 rings = 0;
    return ::read(doorbell, &rings, sizeof rings) == sizeof rings && rings > 0;
}

// The surface's frames, each after a ring of its doorbell, until one meets
// the condition; the last frame copied when the rings stop or the guard's
// count runs out.
inline std::optional<QImage> frameWhen(const std::shared_ptr<const servicewire::SharedSurface>& surface,
                                       const std::function<bool(const QImage&)>& condition)
{
    std::optional<QImage> frame = surface->frame();
    for (int ring = 0; ring < 200 && (!frame || !condition(*frame)); ++ring) {
        if (!doorbellRang(surface->doorbell()))
            break;
        frame = surface->frame();
    }
    return frame;
}

inline std::optional<QImage> frameShowingThePhoneApp(const std::shared_ptr<const servicewire::SharedSurface>& surface)
{
    return frameWhen(surface, phoneapp::showsPattern);
}

} // namespace simtest
