#pragma once

#include "Core/Rating/AppStoreReview.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

namespace vosk {

// The store reviews the rating sheet's collage shows: read once from the
// cache file when the store is made, refreshed from the backend each time
// the sheet is shown, and written back after every refresh that brought an
// answer. Sends no analytics; failures are only logged. Main thread.
class AppStoreReviews final : public QObject {
    Q_OBJECT

public:
    static inline const QString cacheFileName = QStringLiteral("AppStoreReviews.json");
    static inline const QString reviewsPath = QStringLiteral("auth/app-reviews");

    // The reviews compiled into the app for when no cache can be read. This
    // build ships none: it invents no reviews.
    static const AppStoreReviewList& builtIn();

    // The store of the application, over its support folder.
    static AppStoreReviews& shared();

    // A store whose cache lives in that folder; none: no cache is read or written.
    explicit AppStoreReviews(std::optional<QString> supportFolder, QObject* parent = nullptr);

    const AppStoreReviewList& reviews() const { return m_reviews; }
    // Announces reviewsChanged only when the list differs from the current one.
    void setReviews(AppStoreReviewList reviews);

    // Asks the backend for the current reviews; keeps those rated 1 to 5
    // with a body and saves them. Never fails to its caller: a failure
    // leaves the list and the cache as they were. An answer that arrives
    // after the requester went away counts as cancelled.
    QCoro::Task<> refresh(QPointer<QObject> requester);

    // Writes the list to the cache file; a failure to write is ignored.
    void save(const AppStoreReviewList& reviews) const;

signals:
    void reviewsChanged();

private:
    std::optional<QString> cachePath() const;
    AppStoreReviewList readCache() const;
    static AppStoreReviewList shownReviews(const AppStoreReviewList& answered);

    std::optional<QString> m_supportFolder;
    AppStoreReviewList m_reviews;
};

} // namespace vosk
