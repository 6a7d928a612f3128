#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarnwick::updater {

// One release the feed offers.
struct FeedItem {
    QString version;
    // Absent: every installation may take it.
    std::optional<QString> channel;
    QString url;
    qint64 length = 0;
    // The archive's SHA-256, raw.
    QByteArray sha256;
    std::optional<QString> releaseNotesUrl;
    std::optional<QString> fullReleaseNotesUrl;

    bool operator==(const FeedItem&) const = default;
};

} // namespace tarnwick::updater
