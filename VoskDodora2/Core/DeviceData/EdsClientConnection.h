#pragma once

#include "Core/DeviceData/EdsHeaders.h"

namespace vosk {

// Connects a client and then asks its backend for its properties. A connect
// returns before the backend's properties ("readonly" among them) reach the
// client over D-Bus, so a writable calendar made a moment earlier could read
// as read-only; even then "readonly" can come late, so a client that reads
// as read-only asks again for half a second. Each returns null and sets
// error when either step fails.
//
// The calendar and address book services keep their own copy of the source
// registry, which may learn of a source just added a moment after this
// process's copy did; until then they refuse it as "No such source". A
// connect asks again while they refuse it so, for ten seconds at most.
EClient* connectCalendarClient(ESource* source, ECalClientSourceType type, guint32 waitForConnectedSeconds,
                               GError** error);
// An address book's client reads a local book in this process, from the
// book's own files through its own backend, as the client library offers:
// a search then costs no round trips to the service, which answers each
// one, however small, with more work than the search itself. A book whose
// backend offers no such reading, and every write, goes through the service.
EClient* connectBookClient(ESourceRegistry* registry, ESource* source, guint32 waitForConnectedSeconds, GError** error);

} // namespace vosk
