/*
 * Answers a search of the animation library in a fixed order: the input is checked, the client is
 * made, then one page is fetched and written out as text. A bad query or category is refused
 * before a client is made, whereas a bad page number is corrected. Exceptions thrown while making
 * the client or searching become failure outcomes.
 */
#include "Core/GameModelTools/AnimationSearch.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModelTools/ProxyModelClient.h"
#include "Json/JsonNumber.h"
#include "Json/UntypedJson.h"

#include <algorithm>

namespace vosk::ModelTools {
namespace AnimationSearchParts {
namespace {

using duzudevi::Json;

const QStringList categories{QStringLiteral("WalkAndRun"), QStringLiteral("BodyMovements"),
                             QStringLiteral("DailyActions"), QStringLiteral("Fighting"), QStringLiteral("Dancing")};
constexpr qsizetype longestQuery = 100;
// Far past any library; keeps the page arithmetic within range.
constexpr qint64 lastPage = 1'000'000;

// A missing query becomes the empty text, which the caller refuses. Runs of white space shrink to
// one space, so the length limit counts the shortened text.
QString normalisedQuery(const Json& input)
{
    const QString query = duzudevi::UntypedJson::stringMember(input, "query").value_or(QString());
    return query.simplified();
}

// A page that is missing or is no integer counts as 1. Others are pulled into range: 0 and -3 give
// 1, and 5,000,000 gives 1,000,000.
qint64 requestedPage(const Json& input)
{
    const Json* page = duzudevi::UntypedJson::member(input, "page");
    const std::optional<qint64> number = page && page->is_number() ? duzudevi::JsonNumber::integer(*page) : std::nullopt;
    return std::clamp<qint64>(number.value_or(1), 1, lastPage);
}

// An empty first page means that nothing matches; an empty later page only means that the matches
// ended earlier, so the two get different texts.
QString listing(const LibraryAnimationPage& answer, const QString& query, qint64 page)
{
    if (answer.animations.empty()) {
        if (page == 1)
            return "No animation matches '" + query + "'. Try other words for the motion, or fewer.";
        return "No more animations match '" + query + "' past page " + QString::number(page - 1) + ".";
    }
    QString head = QString::number(answer.total) + QStringLiteral(" animation") + (answer.total == 1 ? "" : "s")
        + " match '" + query + "'";
    // How many matches the pages up to this one cover, by the answer's own numbers: page 2 at 20
    // per page gives 40, so a total of 45 offers page 3 and a total of 40 does not.
    qint64 shown = 0;
    // Both factors come from the service and have no upper bound here. A product beyond 64 bits
    // leaves out the hint instead of running into signed overflow, which is undefined.
    const bool overflows = __builtin_mul_overflow(answer.page, answer.perPage, &shown);
    if (!overflows && shown < answer.total)
        head += " (page " + QString::number(page) + "; ask for page " + QString::number(page + 1) + " for more)";
    QStringList lines{head + ". Add one to an animated character with add_3d_model_animations, by its id:"};
    for (const LibraryAnimation& animation : answer.animations) {
        QString line = "- " + animation.id + ": " + animation.name + " (" + animation.category;
        if (!animation.subCategory.isEmpty())
            line += " / " + animation.subCategory;
        lines.append(line + ")");
    }
    return lines.join(u'\n');
}

} // namespace
} // namespace AnimationSearchParts

using namespace AnimationSearchParts;

QCoro::Task<PackToolOutcome> searchAnimations(Json input, std::optional<QString> mode, duzudevi::CancellationToken cancellation)
{
    const QString query = normalisedQuery(input);
    if (query.isEmpty() || query.size() > longestQuery)
        co_return PackToolOutcome::failure(QStringLiteral(
            "query must be a few words describing the motion (at most 100 characters), like 'jump' or 'sword attack'."));
    const std::optional<QString> category = duzudevi::UntypedJson::stringMember(input, "category");
    // Leaving the category out is allowed and passes nullopt on to the search; only a given one
    // has to match the list, letter case included.
    if (category && !categories.contains(*category))
        co_return PackToolOutcome::failure("category must be one of " + categories.join(QStringLiteral(", ")) + ", or left out.");
    const qint64 page = requestedPage(input);

    // Declared outside the try block because the client is still needed for the search after it.
    std::optional<ProxyModelClient> client;
    std::optional<QString> refusal;
    try {
        client = co_await ProxyModelClient::make(mode, cancellation);
    } catch (const std::exception& error) {
        refusal = "Animations cannot be searched: " + failureText(error) + " Animate characters in code instead.";
    }
    if (refusal)
        co_return PackToolOutcome::failure(*refusal);

    // Stays empty only when the search threw. A page without animations is still an answer and
    // gives a successful outcome with a text saying so.
    std::optional<LibraryAnimationPage> answer;
    QString failure;
    try {
        answer = co_await client->searchAnimations(query, page, category);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!answer) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("search_3d_model_animations failed"),
                                       {{QStringLiteral("query"), query}, {QStringLiteral("error"), failure}});
        co_return PackToolOutcome::failure("The animation library could not be searched: " + failure);
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("search_3d_model_animations"),
                                   {{QStringLiteral("query"), query},
                                    {QStringLiteral("category"), category.value_or(QString())},
                                    {QStringLiteral("page"), page},
                                    {QStringLiteral("total"), answer->total},
                                    {QStringLiteral("shown"), qint64(answer->animations.size())}});
    co_return PackToolOutcome::plain(true, listing(*answer, query, page));
}

} // namespace vosk::ModelTools
