/*
 * Fetches avatar pictures and remembers the outcome for each address. An address moves from
 * unknown to on its way and then to either arrived or given up; request() starts nothing for an
 * address in one of those three states, which is what limits each to one fetch. Network and
 * decoding are awaited in fetch(), which records the outcome before it emits the matching signal.
 */
#include "Core/Repositories/GitHubAvatarLoader.h"

#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>

#include <chrono>

namespace vosk {

namespace {

// A null image when the bytes are no picture or a side is too long; the
// size is read from the header before anything is decoded.
QImage decodedPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A side of 1024 is accepted and 1025 is not; a picture whose size the reader cannot tell
    // beforehand is refused as well.
    if (!size.isValid() || size.width() > GitHubAvatarLoader::maximumSide
        || size.height() > GitHubAvatarLoader::maximumSide)
        return {};
    return reader.read();
}

duzudevi::HttpRequest pictureRequest(const QUrl& address)
{
    duzudevi::HttpRequest request;
    request.url = address;
    request.usesCookies = false;
    request.maximumBodyBytes = GitHubAvatarLoader::maximumBytes;
    request.idleTimeout = std::chrono::seconds(20);
    request.totalTimeout = std::chrono::seconds(60);
    return request;
}

} // namespace

GitHubAvatarLoader::GitHubAvatarLoader(QObject* parent)
    : QObject(parent)
{
}

bool GitHubAvatarLoader::mayFetch(const QUrl& address)
{
    // User info in the address would be sent as a credential, so such an address is refused.
    return address.isValid() && address.scheme().toLower() == QLatin1StringView("https") && !address.host().isEmpty()
        && address.userInfo().isEmpty();
}

std::optional<QImage> GitHubAvatarLoader::picture(const QUrl& address) const
{
    const auto found = m_pictures.constFind(address);
    if (found == m_pictures.constEnd())
        return std::nullopt;
    return *found;
}

void GitHubAvatarLoader::request(const QUrl& address)
{
    // A repeated request emits no signal, so a caller that comes late must look at picture() and
    // hasGivenUp().
    if (m_pictures.contains(address) || m_onTheirWay.contains(address) || m_givenUp.contains(address))
        return;
    if (!mayFetch(address))
        return giveUp(address);
    // Marked before the task starts, so a second request cannot launch another fetch.
    m_onTheirWay.insert(address);
    duzudevi::launchTask(this, QStringLiteral("loadGitHubAvatar"), [this, address] { return fetch(address); });
}

QCoro::Task<> GitHubAvatarLoader::fetch(QUrl address)
{
    // The loader may be destroyed while an await is pending; self is tested before members are
    // touched again.
    const QPointer<GitHubAvatarLoader> self(this);
    QImage picture;
    try {
        const duzudevi::HttpResponse response = co_await m_client.send(pictureRequest(address));
        if (!self)
            co_return;
        if (response.isSuccess()) {
            const QByteArray bytes = response.body;
            // The lambda captures the bytes and not the loader, so decoding does not depend on the
            // loader's lifetime.
            std::function<QImage()> decode = [bytes] { return decodedPicture(bytes); };
            picture = co_await duzudevi::runInBackground(std::move(decode));
        }
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A GitHub avatar could not be loaded"),
                                       {{QStringLiteral("action"), QStringLiteral("loadGitHubAvatar")},
                                        {QStringLiteral("host"), address.host()},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
    if (!self)
        co_return;
    m_onTheirWay.remove(address);
    // An unsuccessful status, an exception and an undecodable body all leave the picture null and
    // end here.
    if (picture.isNull()) {
        giveUp(address);
        co_return;
    }
    // Stored before the signal, so a slot can already read it through picture().
    m_pictures.insert(address, picture);
    emit pictureArrived(address);
}

void GitHubAvatarLoader::giveUp(const QUrl& address)
{
    m_givenUp.insert(address);
    emit gaveUp(address);
}

} // namespace vosk
