#pragma once

#include "Foundation/UpdateFailure.h"

#include <QByteArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace tarnwick::updater {

// The plug-in's requests: the feed, its signature, release notes and
// archives. Redirects stay on the same origin (a redirect elsewhere fails,
// so the headers never travel to another host); the headers go over https
// only; a transfer that stalls for the timeout fails; an answer is never
// read past its cap. Main thread.
class UpdateRequests : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds stallTimeout{30};

    struct Answer {
        QByteArray body;
        std::optional<UpdateFailure> failure;
    };
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit UpdateRequests(QObject* parent = nullptr);

    // Extra headers of every request; empty clears them.
    void setHeaders(QMap<QString, QString> headers) { m_headers = std::move(headers); }
    const QMap<QString, QString>& headers() const { return m_headers; }

    // The whole answer, failing when it is longer than maximumBytes.
    void fetch(const QUrl& url, qint64 maximumBytes, std::function<void(Answer)> done);
    // Streams the answer into the file, hashing as it comes; fails when it is
    // longer or shorter than length or its SHA-256 differs. The file is left
    // for the caller to remove.
    void download(const QUrl& url, const QString& filePath, qint64 length, const QByteArray& sha256,
                  Progress progress, std::function<void(std::optional<UpdateFailure>)> done);

private:
    QNetworkRequest request(const QUrl& url) const;

    QNetworkAccessManager m_network;
    QMap<QString, QString> m_headers;
};

} // namespace tarnwick::updater
