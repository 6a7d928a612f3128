#pragma once

#include "StandIn/CoreSimulator/StandInDisplay.h"

#include "ServiceWire/SharedSurface.h"

#include "PhoneApp/PhoneAppPattern.h"

#include "RunTask.h"

#include <QImage>
#include <QRect>
#include <QStringList>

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
// A connection to the device's display with its cookie; check it for an error.
inline xcb_connection_t* connectToStandInDisplay(const standin::StandInDisplayInfo& display)
{
    const QByteArray previousAuthority = qgetenv("XAUTHORITY");
    qputenv("XAUTHORITY", display.cookiePath.toLocal8Bit());
    xcb_connection_t* connection = xcb_connect(display.displayName.toLocal8Bit().constData(), nullptr);
    qputenv("XAUTHORITY", previousAuthority);
    return connection;
}

inline void paintOnStandInDisplay(const standin::StandInDisplayInfo& display, QRect area, quint32 rgb)
{
    xcb_connection_t* connection = connectToStandInDisplay(display);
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

// The titles of the windows on the device's display, as X holds them.
inline QStringList windowTitlesOnStandInDisplay(const standin::StandInDisplayInfo& display)
{
    QStringList titles;
    xcb_connection_t* connection = connectToStandInDisplay(display);
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        const int count = tree ? xcb_query_tree_children_length(tree) : 0;
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree) : nullptr;
        for (int index = 0; index < count; ++index) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, children[index], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
            if (name && xcb_get_property_value_length(name) > 0)
                titles.append(QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)), xcb_get_property_value_length(name)));
            std::free(name);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return titles;
}

// The titles once one of them is the wanted one, or the last seen when the
// hang limit passes.
inline QStringList windowTitlesOnceOneIs(const standin::StandInDisplayInfo& display, const QString& wanted)
{
    QStringList titles;
    testsupport::blockUntil([&] { return (titles = windowTitlesOnStandInDisplay(display)).contains(wanted); });
    return titles;
}

// Where the display's pointer is and whether it holds a button down.
struct StandInPointer {
    QPoint position;
    bool buttonHeld = false;
};

inline StandInPointer pointerOnStandInDisplay(const standin::StandInDisplayInfo& display)
{
    xcb_connection_t* connection = connectToStandInDisplay(display);
    StandInPointer found;
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        const quint16 buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
        if (pointer)
            found = {QPoint(pointer->root_x, pointer->root_y), (pointer->mask & buttons) != 0};
        std::free(pointer);
    }
    xcb_disconnect(connection);
    return found;
}

// The pointer once it is at the position with the button as wanted, or as
// last seen when the hang limit passes.
inline StandInPointer pointerOnceItIs(const standin::StandInDisplayInfo& display, QPoint position, bool buttonHeld)
{
    StandInPointer pointer;
    testsupport::blockUntil([&] {
        pointer = pointerOnStandInDisplay(display);
        return pointer.position == position && pointer.buttonHeld == buttonHeld;
    });
    return pointer;
}

// Whether the doorbell rang within the hang limit.
inline bool doorbellRang(int doorbell)
{
    pollfd watched{doorbell, POLLIN, 0};
    if (::poll(&watched, 1, testsupport::hangLimitInMilliseconds) != 1)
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
