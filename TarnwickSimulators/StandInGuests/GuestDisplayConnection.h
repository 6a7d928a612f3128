#pragma once

#include <QString>

struct xcb_connection_t;

namespace standinguests {

// A connection to a device's display, with the cookie file it is guarded
// by; none when the display does not take it.
xcb_connection_t* connectToGuestDisplay(const QString& displayName, const QString& authorityFile);

} // namespace standinguests
