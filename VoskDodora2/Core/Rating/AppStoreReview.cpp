/*
 * Converts store reviews to and from the JSON array kept in the cache; encodeAppStoreReviews and
 * AppStoreReview::fromJson must agree on the five keys.
 */
#include "Core/Rating/AppStoreReview.h"

#include "Json/JsonText.h"

namespace vosk {

AppStoreReview AppStoreReview::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<QString>("id"), object.get<QString>("title"), object.get<QString>("body"),
        object.get<QString>("author"), object.get<qint64>("rating")};
}

QByteArray encodeAppStoreReviews(const AppStoreReviewList& reviews)
{
    // An ordered object keeps the keys in the order they are written.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const AppStoreReview& review : reviews) {
        nlohmann::ordered_json object;
        object["id"] = review.id.toStdString();
        object["title"] = review.title.toStdString();
        object["body"] = review.body.toStdString();
        object["author"] = review.author.toStdString();
        object["rating"] = review.rating;
        array.push_back(std::move(object));
    }
    // Indent -1 gives a single line, and the replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw. An empty list comes out as "[]", because the
    // value was created as an array and not left null.
    return QByteArray::fromStdString(array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

AppStoreReviewList decodeAppStoreReviews(const QByteArray& text)
{
    return duzudevi::decodeJson<AppStoreReviewList>(duzudevi::JsonText::parse(text));
}

} // namespace vosk
