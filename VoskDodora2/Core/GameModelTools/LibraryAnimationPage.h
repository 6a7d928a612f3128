#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vosk {

// One animation of the service's library.
struct LibraryAnimation {
    QString id;
    QString name;
    QString category;
    QString subCategory;

    bool operator==(const LibraryAnimation&) const = default;
};

// One page of an animation search.
struct LibraryAnimationPage {
    std::vector<LibraryAnimation> animations;
    qint64 page = 0;
    qint64 perPage = 0;
    qint64 total = 0;

    // Every key required; throws ProxyModelError::invalidResponse.
    static LibraryAnimationPage fromBody(const QByteArray& body);

    bool operator==(const LibraryAnimationPage&) const = default;
};

} // namespace vosk
