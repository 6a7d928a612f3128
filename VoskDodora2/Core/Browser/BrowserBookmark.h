#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace vosk {

// A site the browser's start page offers, known by its address's text (the
// icon store keys its icons by the same text).
struct BrowserBookmark {
    QString title;
    QUrl url;

    QString id() const { return url.toString(QUrl::FullyEncoded); }

    bool operator==(const BrowserBookmark&) const = default;

    // The start page's twelve sites, in order; a build setting.
    static const QList<BrowserBookmark>& defaults();
    // The bookmarks of a setting: "title=address" entries separated by "|";
    // an entry without a title or a valid https address is left out.
    static QList<BrowserBookmark> fromSetting(const QString& setting);
};

} // namespace vosk
