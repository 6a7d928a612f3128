/*
 * Plays touches and key codes into an X display as XTEST events, over one connection the object
 * owns. connect hands out an object only once XTEST has answered, so the other methods need not
 * ask again. Touches, keys and releaseHeld hold the mutex while they send, and settle waits for
 * the server before the lock is let go. The mutex also guards m_pressed, which decides whether a
 * touch presses, drags or lifts.
 */
#include "StandInGuests/GuestDisplayInput.h"

#include "StandInGuests/GuestDisplayConnection.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace standinguests {

namespace {

constexpr std::uint8_t primaryButton = 1;

// The display's pixel for a fraction along one side, inside the display.
std::int16_t displayPixel(double fraction, int side)
{
    // On a side of 390, the fraction 0.5 gives pixel 195; 1.0 gives 390, which is clamped to 389,
    // the last pixel.
    const double pixel = std::floor(fraction * side);
    return std::int16_t(std::clamp(pixel, 0.0, double(std::max(0, side - 1))));
}

bool hasXTest(xcb_connection_t* connection)
{
    xcb_test_get_version_reply_t* version = xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr);
    const bool present = version != nullptr;
    std::free(version);
    return present;
}

} // namespace

std::unique_ptr<GuestDisplayInput> GuestDisplayInput::connect(const QString& displayName, const QString& authorityFile)
{
    xcb_connection_t* connection = connectToGuestDisplay(displayName, authorityFile);
    if (!connection)
        return nullptr;
    if (!hasXTest(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return std::unique_ptr<GuestDisplayInput>(new GuestDisplayInput(connection, screen->root));
}

GuestDisplayInput::GuestDisplayInput(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection)
    , m_root(root)
{
}

GuestDisplayInput::~GuestDisplayInput()
{
    // The release comes first because it still needs the connection.
    releaseHeld();
    xcb_disconnect(m_connection);
}

void GuestDisplayInput::touchDown(QPointF fraction)
{
    std::scoped_lock lock(m_mutex);
    moveTo(fraction);
    if (!m_pressed)
        fake(XCB_BUTTON_PRESS, primaryButton);
    m_pressed = true;
    settle();
}

void GuestDisplayInput::touchUp(QPointF fraction)
{
    std::scoped_lock lock(m_mutex);
    if (!m_pressed)
        return;
    moveTo(fraction);
    fake(XCB_BUTTON_RELEASE, primaryButton);
    m_pressed = false;
    settle();
}

void GuestDisplayInput::key(std::uint8_t keycode, bool isDown)
{
    std::scoped_lock lock(m_mutex);
    fake(isDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode);
    settle();
}

void GuestDisplayInput::releaseHeld()
{
    std::scoped_lock lock(m_mutex);
    if (!m_pressed)
        return;
    fake(XCB_BUTTON_RELEASE, primaryButton);
    m_pressed = false;
    settle();
}

void GuestDisplayInput::moveTo(QPointF fraction)
{
    const QSize size = currentSize();
    fake(XCB_MOTION_NOTIFY, 0, displayPixel(fraction.x(), size.width()), displayPixel(fraction.y(), size.height()));
}

QSize GuestDisplayInput::currentSize()
{
    // Without a reply the size is QSize(), whose sides are -1, and displayPixel then yields 0 for
    // both coordinates.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr);
    const QSize size = geometry ? QSize(geometry->width, geometry->height) : QSize();
    std::free(geometry);
    return size;
}

void GuestDisplayInput::fake(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y)
{
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, x, y, 0);
}

void GuestDisplayInput::settle()
{
    // The reply itself is of no interest: the server handles a connection's requests in order, so
    // its arrival means the events sent before it were processed.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace standinguests
