/*
 * Makes the updater's network requests in two ways: an answer is held in memory up to a limit, or
 * an archive is streamed into a file while it is counted and hashed. Both build their request
 * alike and report through a callback once the reply has finished. A failure found midway is
 * recorded first and then aborts the reply, so it is reported from the finished signal too.
 */
#include "Transfer/UpdateRequests.h"

#include "Transfer/Sha256Stream.h"

#include <QFile>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace tarnwick::updater {
namespace {

// How much of an answer Qt holds before we read it: what a download costs in memory.
constexpr qint64 readBufferBytes = 1 << 20;

// A transport error is checked before the status. Only 200 passes: a 204 or 206 fails, and so does
// a reply without an HTTP status, which reads as 0.
std::optional<UpdateFailure> failureOf(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return UpdateFailure::unreachable(reply->url().toString() + QStringLiteral(": ") + reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return UpdateFailure::unreachable(reply->url().toString() + QStringLiteral(": status %1").arg(status));
    return std::nullopt;
}

// One archive streaming into its file; reports once, then goes.
class ArchiveDownload : public QObject {
public:
    // The reply is the parent, so deleting the reply deletes this object and its file handle with
    // it.
    ArchiveDownload(QNetworkReply* reply, const QString& filePath, qint64 length, QByteArray sha256,
                    UpdateRequests::Progress progress, std::function<void(std::optional<UpdateFailure>)> done)
        : QObject(reply)
        , m_reply(reply)
        , m_file(filePath)
        , m_length(length)
        , m_sha256(std::move(sha256))
        , m_progress(std::move(progress))
        , m_done(std::move(done))
    {
        reply->setReadBufferSize(readBufferBytes);
        // Connected before the file is opened, because fail() reports only by way of abort() and
        // this signal.
        connect(reply, &QNetworkReply::finished, this, [this] { end(); });
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(UpdateFailure::notInstalled(filePath + QStringLiteral(": ") + m_file.errorString()));
            return;
        }
        connect(reply, &QNetworkReply::readyRead, this, [this] { take(); });
    }

private:
    void take()
    {
        const QByteArray piece = m_reply->readAll();
        m_received += piece.size();
        // Checked before hashing and writing, so the file never grows past the expected length:
        // with 90 of 100 bytes received, a piece of 20 makes 110 and is dropped.
        if (m_received > m_length) {
            fail(UpdateFailure::damagedDownload(QStringLiteral("longer than the %1 bytes the feed gives").arg(m_length)));
            return;
        }
        m_hash.add(piece.constData(), piece.size());
        if (m_file.write(piece) != piece.size()) {
            fail(UpdateFailure::notInstalled(m_file.fileName() + QStringLiteral(": ") + m_file.errorString()));
            return;
        }
        if (m_progress)
            m_progress(m_received, m_length);
    }

    // The first failure is kept. It also takes precedence in end() over the cancellation error
    // that abort() leaves on the reply.
    void fail(UpdateFailure failure)
    {
        if (!m_failure)
            m_failure = std::move(failure);
        m_reply->abort();
    }

    void end()
    {
        if (m_reported)
            return;
        // Set before take(), which can fail and abort the reply; a finished signal arriving then
        // must not report again.
        m_reported = true;
        // Picks up bytes still buffered when the reply finished. After a failure they are no
        // longer wanted.
        if (!m_failure && m_reply->error() == QNetworkReply::NoError)
            take();
        m_file.close();
        std::optional<UpdateFailure> failure = m_failure ? m_failure : failureOf(m_reply);
        // Too many bytes were caught in take(), so this finds a short archive, such as 900 bytes
        // of 1000 that ended without an error.
        if (!failure && m_received != m_length)
            failure = UpdateFailure::damagedDownload(QStringLiteral("%1 bytes, not %2").arg(m_received).arg(m_length));
        // finish() spends the hash, which is fine here because end() gets this far once.
        if (!failure && m_hash.finish() != m_sha256)
            failure = UpdateFailure::damagedDownload(QStringLiteral("its SHA-256 is not the feed's"));
        // Deletion waits for the event loop, so m_done can still be called from this object.
        m_reply->deleteLater();
        m_done(std::move(failure));
    }

    QNetworkReply* m_reply;
    QFile m_file;
    qint64 m_length;
    QByteArray m_sha256;
    UpdateRequests::Progress m_progress;
    std::function<void(std::optional<UpdateFailure>)> m_done;
    Sha256Stream m_hash;
    qint64 m_received = 0;
    std::optional<UpdateFailure> m_failure;
    bool m_reported = false;
};

} // namespace

UpdateRequests::UpdateRequests(QObject* parent)
    : QObject(parent)
{
}

QNetworkRequest UpdateRequests::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    // Redirects are followed only within the same scheme, host and port, which keeps the headers
    // below from reaching another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // This limits the time without progress, not the whole transfer, so a long download may go on
    // while bytes arrive.
    request.setTransferTimeout(static_cast<int>(std::chrono::milliseconds(stallTimeout).count()));
    // The headers carry the person's token: never in clear text.
    if (url.scheme() == QLatin1String("https"))
        for (auto header = m_headers.cbegin(); header != m_headers.cend(); ++header)
            request.setRawHeader(header.key().toUtf8(), header.value().toUtf8());
    return request;
}

void UpdateRequests::fetch(const QUrl& url, qint64 maximumBytes, std::function<void(Answer)> done)
{
    QNetworkReply* reply = m_network.get(request(url));
    // Shared because both handlers need it after fetch() has returned.
    auto tooLong = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, maximumBytes, tooLong] {
        // Nothing is read before the end, so bytesAvailable() is all that has arrived and waits in
        // memory.
        if (reply->bytesAvailable() > maximumBytes) {
            *tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [reply, maximumBytes, tooLong, done = std::move(done)] {
        reply->deleteLater();
        // Asked before failureOf(), which would report the abort as an unreachable server.
        if (*tooLong) {
            done({{}, UpdateFailure::unreadableFeed(
                          reply->url().toString() + QStringLiteral(": longer than %1 bytes").arg(maximumBytes))});
            return;
        }
        if (std::optional<UpdateFailure> failure = failureOf(reply)) {
            done({{}, std::move(failure)});
            return;
        }
        done({reply->readAll(), std::nullopt});
    });
}

void UpdateRequests::download(const QUrl& url, const QString& filePath, qint64 length, const QByteArray& sha256,
                              Progress progress, std::function<void(std::optional<UpdateFailure>)> done)
{
    QNetworkReply* reply = m_network.get(request(url));
    // The reply owns the object, so no pointer is kept here.
    new ArchiveDownload(reply, filePath, length, sha256, std::move(progress), std::move(done));
}

} // namespace tarnwick::updater
