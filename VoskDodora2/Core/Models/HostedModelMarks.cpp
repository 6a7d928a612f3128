/*
 * Finds the image shown for a hosted model, preferring one shipped with the application over one
 * downloaded from the listing's address. fetchIcons starts a task for each address not yet held or
 * under way; loadIcon then tries the disk cache before the network, and fetchIcon stores the
 * result and signals, after which icon returns it. Answers about shipped images are shared between
 * threads behind a mutex, and the download timeout is atomic.
 */
#include "Core/Models/HostedModelMarks.h"

#include "Core/Application/AppResources.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Foundation/TaskLauncher.h"
#include "Storage/StateFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vosk {

namespace {

// A mark of a few hundred KiB never needs more memory than this to decode.
constexpr int decodingLimitMegabytes = 64;
constexpr qreal markPoints = 20;
constexpr qreal bodyTextPoints = 17;
constexpr std::chrono::milliseconds standardDownloadTimeout{30'000};

std::atomic<std::chrono::milliseconds> downloadTimeoutInUse{standardDownloadTimeout};

// Holds misses as well as hits, so an image file added while the application runs is not noticed
// once its name was asked for.
struct AssetAnswers {
    std::mutex mutex;
    QHash<QString, bool> exists;
};

AssetAnswers& assetAnswers()
{
    static AssetAnswers answers;
    return answers;
}

// None means the name was never asked for; false means it was and there is no such file.
std::optional<bool> knownAsset(const QString& name)
{
    std::scoped_lock lock(assetAnswers().mutex);
    const auto found = assetAnswers().exists.constFind(name);
    if (found == assetAnswers().exists.constEnd())
        return std::nullopt;
    return *found;
}

void rememberAsset(const QString& name, bool exists)
{
    std::scoped_lock lock(assetAnswers().mutex);
    assetAnswers().exists.insert(name, exists);
}

void logFetchFailure(const QUrl& address, const QString& error)
{
    // Only the host goes into the log, not the whole address.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Model mark could not be fetched"),
                                   {{QStringLiteral("action"), QStringLiteral("hosted_model_icon")},
                                    {QStringLiteral("host"), address.host()},
                                    {QStringLiteral("error"), error}});
}

// A missing, unreadable or undecodable file gives none, which sends loadIcon on to the download.
std::optional<QImage> cachedIcon(const std::optional<QString>& cacheFile, qreal pointSize)
{
    if (!cacheFile)
        return std::nullopt;
    QFile file(*cacheFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A cached file is never larger than a download may be.
    return HostedModelMarks::renderIcon(file.read(HostedModelMarks::maximumMarkBytes + 1), pointSize);
}

void writeCache(const std::optional<QString>& cacheFile, const QByteArray& bytes)
{
    if (!cacheFile)
        return;
    // A cache: a write that fails leaves the mark to be fetched again.
    duzudevi::StateFile::writeAtomically(*cacheFile, bytes);
}

// The answer's body when it is a 200 within the size limit; a failed
// transfer is logged, a refused answer is not.
QCoro::Task<std::optional<QByteArray>> download(QUrl address)
{
    // The address comes by value because a coroutine's parameters live in its frame; a reference
    // could dangle once the caller goes on.
    duzudevi::HttpRequest request;
    request.url = address;
    request.maximumBodyBytes = HostedModelMarks::maximumMarkBytes;
    request.totalTimeout = HostedModelMarks::downloadTimeout();
    request.idleTimeout = HostedModelMarks::downloadTimeout();
    request.usesCookies = false;
    duzudevi::HttpClient client;
    try {
        const duzudevi::HttpResponse response = co_await client.send(std::move(request));
        if (response.status != 200 || response.body.size() > HostedModelMarks::maximumMarkBytes)
            co_return std::nullopt;
        co_return response.body;
    } catch (const duzudevi::HttpError& error) {
        // Too large a body counts as a refused answer, like a status other than 200, and so stays
        // out of the log.
        if (error.kind() != duzudevi::HttpError::Kind::bodyTooLarge)
            logFetchFailure(address, error.message());
    } catch (const std::exception& error) {
        logFetchFailure(address, QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

} // namespace

HostedModelMarks::HostedModelMarks(QObject* parent)
    : QObject(parent)
{
}

std::chrono::milliseconds HostedModelMarks::downloadTimeout()
{
    return downloadTimeoutInUse.load();
}

void HostedModelMarks::setDownloadTimeoutForTesting(std::optional<std::chrono::milliseconds> timeout)
{
    // Each download reads the timeout when it builds its request, so one already running keeps the
    // old value.
    downloadTimeoutInUse.store(timeout.value_or(standardDownloadTimeout));
}

std::optional<QString> HostedModelMarks::assetName(const HostedModelListing& listing)
{
    // An empty icon would otherwise ask for a file named after the suffix alone.
    if (!listing.icon || listing.icon->isEmpty())
        return std::nullopt;
    const QString name = *listing.icon + QStringLiteral("_symbol");
    if (!hasIconAsset(name))
        return std::nullopt;
    return name;
}

std::optional<ModelIcon> HostedModelMarks::icon(const HostedModelListing& listing) const
{
    if (const std::optional<QString> asset = assetName(listing))
        return ModelIcon::asset(*asset);
    if (listing.iconURL) {
        const auto fetched = m_fetchedIcons.constFind(*listing.iconURL);
        if (fetched != m_fetchedIcons.constEnd())
            return ModelIcon::image(*fetched);
    }
    return std::nullopt;
}

void HostedModelMarks::fetchIcons(const std::vector<HostedModelListing>& listings)
{
    // Listings that share an address lead to one download.
    QSet<QUrl> addresses;
    for (const HostedModelListing& listing : listings) {
        if (!assetName(listing) && listing.iconURL)
            addresses.insert(*listing.iconURL);
    }
    // Read once for the whole batch. Marks already fetched keep the size they were rendered at,
    // even if the application font changes later.
    const qreal pointSize = iconPointSize();
    for (const QUrl& address : std::as_const(addresses)) {
        // An address whose download failed is in neither collection, so a later call tries it
        // again.
        if (m_fetchedIcons.contains(address) || m_iconsFetching.contains(address))
            continue;
        // Marked before the launch: a task that finished within launchTask, as a cache hit might,
        // would otherwise remove the address before it was added and leave it marked for good.
        m_iconsFetching.insert(address);
        duzudevi::launchTask(this, QStringLiteral("hosted_model_icon"), [self = QPointer(this), address, pointSize] {
            return fetchIcon(self, address, pointSize);
        });
    }
}

QCoro::Task<> HostedModelMarks::fetchIcon(QPointer<HostedModelMarks> self, QUrl address, qreal pointSize)
{
    const std::optional<QImage> image = co_await loadIcon(address, pointSize);
    // The object may have been destroyed during the wait; the QPointer is then null. The function
    // is static so that it relies on no other pointer to the object.
    if (!self)
        co_return;
    if (image) {
        self->m_fetchedIcons.insert(address, *image);
        // Directly connected slots run while the address still counts as fetching.
        emit self->fetchedIconsChanged();
    }
    // Reached after a failure too, which is what allows another attempt.
    self->m_iconsFetching.remove(address);
}

bool HostedModelMarks::hasIconAsset(const QString& name)
{
    if (const std::optional<bool> known = knownAsset(name))
        return *known;
    // Asked without the lock: two threads may both ask and store the same answer.
    const bool exists = QFileInfo(iconAssetPath(name)).isFile();
    rememberAsset(name, exists);
    return exists;
}

QString HostedModelMarks::iconAssetPath(const QString& name)
{
    return AppResources::path(QStringLiteral("ModelMarks/") + name + QStringLiteral(".png"));
}

qreal HostedModelMarks::iconPointSize()
{
    const qreal applicationPoints = QGuiApplication::font().pointSizeF();
    // A font set in pixels reports -1 points; the unscaled 20 is used then.
    if (applicationPoints <= 0)
        return markPoints;
    // A font of 17 points gives 20, and one of 8.5 points gives 10.
    return markPoints * applicationPoints / bodyTextPoints;
}

QCoro::Task<std::optional<QImage>> HostedModelMarks::loadIcon(QUrl address, qreal pointSize)
{
    const std::optional<QString> folder = iconCacheFolder();
    const std::optional<QString> cacheFile =
        folder ? std::optional(*folder + QLatin1Char('/') + cacheFileName(address)) : std::nullopt;
    // A damaged cache file does not decode, so the mark is downloaded and the file replaced.
    if (std::optional<QImage> cached = cachedIcon(cacheFile, pointSize))
        co_return cached;

    const std::optional<QByteArray> body = co_await download(address);
    if (!body)
        co_return std::nullopt;
    std::optional<QImage> image = renderIcon(*body, pointSize);
    // Only bytes that decode are cached, and as downloaded rather than scaled, so the same file
    // serves other point sizes.
    if (image)
        writeCache(cacheFile, *body);
    co_return image;
}

std::optional<QImage> HostedModelMarks::renderIcon(const QByteArray& bytes, qreal pointSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // An image that would need more memory is not decoded, and read returns a null image. The
    // limit is a static setting of QImageReader, so it holds for every reader in the process.
    reader.setAllocationLimit(decodingLimitMegabytes);
    // Applies the orientation stored in the image, so the width and height below are those of the
    // turned image.
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0)
        return std::nullopt;
    // The tighter side decides: 200 by 100 at 20 points has factors 0.1 and 0.2, takes 0.1 and
    // becomes 20 by 10. A small image is enlarged. The lower bound of 1 matters for thin images:
    // 1000 by 10 gives a height of 0.2, which rounds to 0 and would leave nothing to draw.
    const qreal factor = std::min(pointSize / decoded.width(), pointSize / decoded.height());
    const QSize size(std::max(1, qRound(decoded.width() * factor)), std::max(1, qRound(decoded.height() * factor)));
    // Smooth scaling mixes neighbouring pixels; with premultiplied alpha the colour of transparent
    // ones does not bleed into the edges. The size already keeps the proportions, so the aspect
    // ratio can be ignored.
    return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QString> HostedModelMarks::iconCacheFolder()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        return std::nullopt;
    const QString folder = caches + QStringLiteral("/Tarnwick/ModelIcons");
    // A folder that cannot be made only means nothing is cached.
    QDir().mkpath(folder);
    return folder;
}

QString HostedModelMarks::cacheFileName(const QUrl& address)
{
    // The digest gives a name of fixed length, 64 hex digits, without characters a path could not
    // hold. The suffix is the same whatever the image format, since the cached bytes are decoded
    // from memory without their file name.
    const QByteArray digest = QCryptographicHash::hash(address.toEncoded(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex()) + QStringLiteral(".png");
}

} // namespace vosk
