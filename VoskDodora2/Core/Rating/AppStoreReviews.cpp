/*
 * Holds the store reviews shown in the app: the cache file supplies them at construction, the
 * empty built-in list stands in when that cannot be read, and refresh brings newer ones from the
 * backend. A fetched answer is decoded, filtered by shownReviews, set as the current list and
 * written to the cache, in that order. Failures while fetching or decoding end in the log, and the
 * list stays as it was.
 */
#include "Core/Rating/AppStoreReviews.h"

#include "Core/Application/AppDirectories.h"
#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Configuration/Vidiv.h"
#include "Storage/StateFile.h"
#include "Json/JsonText.h"

#include <QDir>
#include <QFile>

namespace vosk {

namespace {

// The backend's answer: the reviews in display order.
struct AppStoreReviewsResponse {
    AppStoreReviewList reviews;

    static AppStoreReviewsResponse fromJson(const duzudevi::JsonObjectReader& object)
    {
        return {object.get<AppStoreReviewList>("reviews")};
    }

    static AppStoreReviewsResponse decode(const QByteArray& body)
    {
        // An empty body is read as an object without "reviews", so it throws and counts as a
        // failed fetch instead of emptying the list.
        const duzudevi::Json parsed = body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
        return duzudevi::decodeJson<AppStoreReviewsResponse>(SnakeCaseKeys::converted(parsed));
    }
};

void logReviewsNotFetched(const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info,
        QStringLiteral("App Store reviews could not be fetched"),
        {{QStringLiteral("action"), QStringLiteral("app_store_reviews")}, {QStringLiteral("error"), error}});
}

} // namespace

const AppStoreReviewList& AppStoreReviews::builtIn()
{
    static const AppStoreReviewList none;
    return none;
}

AppStoreReviews& AppStoreReviews::shared()
{
    static AppStoreReviews* store = new AppStoreReviews(AppDirectories::applicationSupport());
    return *store;
}

// readCache uses m_supportFolder, so that member has to stay declared before m_reviews: the
// declaration decides the order of initialisation.
AppStoreReviews::AppStoreReviews(std::optional<QString> supportFolder, QObject* parent)
    : QObject(parent)
    , m_supportFolder(std::move(supportFolder))
    , m_reviews(readCache())
{
}

void AppStoreReviews::setReviews(AppStoreReviewList reviews)
{
    // The comparison is by position, so the same reviews in another order count as a change. The
    // signal follows the assignment, so a listener reads the new list.
    if (reviews == m_reviews)
        return;
    m_reviews = std::move(reviews);
    emit reviewsChanged();
}

QCoro::Task<> AppStoreReviews::refresh(QPointer<QObject> requester)
{
    QPointer<AppStoreReviews> self(this);
    std::optional<AppStoreReviewsResponse> answer;
    try {
        VoskAPI::Request request;
        request.method = "GET";
        request.path = reviewsPath;
        request.timeoutSeconds = 15;
        const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
        answer = VoskAPI::routeAnswer<AppStoreReviewsResponse>(
            response, QStringLiteral("GET"), reviewsPath, &AppStoreReviewsResponse::decode);
    } catch (const std::exception& error) {
        logReviewsNotFetched(VoskAPI::errorLogText(error));
        co_return;
    }
    // The store may have been destroyed during the wait, so its members must not be used before
    // this check.
    if (!self)
        co_return;
    if (!requester) {
        logReviewsNotFetched(QStringLiteral("cancelled: the rating sheet went away"));
        co_return;
    }
    const AppStoreReviewList kept = shownReviews(answer->reviews);
    // setReviews returns early for an unchanged list, but the cache is still rewritten. An answer
    // with no acceptable review empties the list.
    setReviews(kept);
    save(kept);
}

AppStoreReviewList AppStoreReviews::shownReviews(const AppStoreReviewList& answered)
{
    AppStoreReviewList kept;
    // Of ratings 5, 0 and 6 with a body and a 4 without one, just the 5 is kept; the answer's
    // order is preserved.
    for (const AppStoreReview& review : answered)
        if (review.rating >= 1 && review.rating <= 5 && !review.body.isEmpty())
            kept.push_back(review);
    return kept;
}

void AppStoreReviews::save(const AppStoreReviewList& reviews) const
{
    const std::optional<QString> path = cachePath();
    if (!path)
        return;
    // The cache is a convenience: a failed write keeps the old file.
    (void)duzudevi::StateFile::writeAtomically(*path, encodeAppStoreReviews(reviews));
}

std::optional<QString> AppStoreReviews::cachePath() const
{
    if (!m_supportFolder)
        return std::nullopt;
    return QDir(*m_supportFolder).filePath(cacheFileName);
}

AppStoreReviewList AppStoreReviews::readCache() const
{
    const std::optional<QString> path = cachePath();
    if (!path)
        return builtIn();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return builtIn();
    try {
        // The content is taken as stored, without the rating and body check of shownReviews; one
        // review lacking a key gives up the whole cache.
        return decodeAppStoreReviews(file.readAll());
    } catch (const std::exception&) {
        return builtIn();
    }
}

} // namespace vosk
