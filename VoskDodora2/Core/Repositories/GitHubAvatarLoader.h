#pragma once

#include "Foundation/HttpClient.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace vosk {

// Owners' pictures for the GitHub screens. An address comes from GitHub's
// data, so a picture is fetched only over https, never with a credential or
// a cookie, at most maximumBytes of it, and decoded (off the GUI thread)
// only when neither side passes maximumSide. Each address is fetched once
// per loader; a refused or failed address is not asked again, and its
// avatar keeps its plain fill. GUI thread only.
class GitHubAvatarLoader final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maximumBytes = 1024 * 1024;
    static constexpr int maximumSide = 1024;

    explicit GitHubAvatarLoader(QObject* parent = nullptr);

    // Whether the address may be fetched at all.
    static bool mayFetch(const QUrl& address);

    // The picture once it has arrived.
    std::optional<QImage> picture(const QUrl& address) const;
    // Starts fetching the picture unless it is here, on its way, or was
    // refused or failed before.
    void request(const QUrl& address);
    // The address will not be fetched (refused, or its fetch failed).
    bool hasGivenUp(const QUrl& address) const { return m_givenUp.contains(address); }

signals:
    // The picture for the address is here.
    void pictureArrived(const QUrl& address);
    // The address was refused or its fetch failed.
    void gaveUp(const QUrl& address);

private:
    QCoro::Task<> fetch(QUrl address);
    void giveUp(const QUrl& address);

    duzudevi::HttpClient m_client;
    QHash<QUrl, QImage> m_pictures;
    QSet<QUrl> m_onTheirWay;
    QSet<QUrl> m_givenUp;
};

} // namespace vosk
