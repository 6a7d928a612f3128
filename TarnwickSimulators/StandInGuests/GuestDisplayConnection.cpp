#include "StandInGuests/GuestDisplayConnection.h"

#include <xcb/xcb.h>

namespace standinguests {

xcb_connection_t* connectToGuestDisplay(const QString& displayName, const QString& authorityFile)
{
    // libxcb reads the cookie's file from the environment only.
    if (!authorityFile.isEmpty())
        qputenv("XAUTHORITY", authorityFile.toLocal8Bit());
    xcb_connection_t* connection = xcb_connect(displayName.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

} // namespace standinguests
