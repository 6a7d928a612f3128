#pragma once

#include "Feed/FeedItem.h"

#include <QByteArray>
#include <QList>

namespace tarnwick::updater::UpdateFeed {

// Reads the feed: {"items": [{"version", "channel"?, "url", "length",
// "sha256", "releaseNotesURL"?, "fullReleaseNotesURL"?}, ...]}. A required
// key that is missing, null or of another type, a length that is not a whole
// number, a hash that is not 64 hex digits or a version that is not dotted
// numbers fails the whole feed (UpdateFailure naming the key path); optional
// keys that are missing or null are absent.
QList<FeedItem> decode(const QByteArray& json);

} // namespace tarnwick::updater::UpdateFeed
