#pragma once

#include "Json/Json.h"
#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vosk {

// One store review of the app, as the backend hands it out and the cache keeps it.
struct AppStoreReview {
    QString id;
    // May be empty.
    QString title;
    QString body;
    QString author;
    // Stars out of 5.
    qint64 rating = 0;

    // All five keys are required; other keys are ignored.
    static AppStoreReview fromJson(const duzudevi::JsonObjectReader& object);

    friend bool operator==(const AppStoreReview&, const AppStoreReview&) = default;
};

using AppStoreReviewList = std::vector<AppStoreReview>;

// The reviews as one compact JSON array, keys in the order id, title, body, author, rating.
QByteArray encodeAppStoreReviews(const AppStoreReviewList& reviews);
// A JSON array of reviews; throws when the text is not one, or when any review lacks a key.
AppStoreReviewList decodeAppStoreReviews(const QByteArray& text);

} // namespace vosk
