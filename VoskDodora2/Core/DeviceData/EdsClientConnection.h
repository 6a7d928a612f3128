#pragma once

#include "Core/DeviceData/EdsHeaders.h"

namespace vosk {

// Connects a client and then asks its backend for its properties. A connect
// returns before the backend's properties ("readonly" among them) reach the
// client over D-Bus, so a writable calendar made a moment earlier could read
// as read-only. Each returns null and sets error when either step fails.
EClient* connectCalendarClient(ESource* source, ECalClientSourceType type, guint32 waitForConnectedSeconds,
                               GError** error);
EClient* connectBookClient(ESource* source, guint32 waitForConnectedSeconds, GError** error);

} // namespace vosk
