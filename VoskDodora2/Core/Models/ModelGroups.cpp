/*
 * Sorts free and test listings into groups by their limit key and finds a model's limit from those
 * groups. make() completes the tier list with allLimits(), builds a group for each tier and drops
 * the empty ones; limitOf() then searches the result. Everything works on the values passed in,
 * with no shared state.
 */
#include "Core/Models/ModelGroups.h"

#include <algorithm>

namespace vosk::ModelGroups {

namespace {

using Tier = HostedModelListing::Tier;

bool hasKey(const std::vector<ModelLimit>& limits, const QString& key)
{
    return std::any_of(limits.cbegin(), limits.cend(), [&](const ModelLimit& limit) { return limit.key == key; });
}

std::vector<ModelLimit> allLimits(const std::vector<HostedModelListing>& listings, std::vector<ModelLimit> limits)
{
    for (const HostedModelListing& listing : listings) {
        // The check runs against the growing list, so two listings that name "pro" add it once. A
        // key in the given list keeps the name it has there.
        if (listing.limit && !hasKey(limits, *listing.limit))
            limits.push_back({*listing.limit, capitalized(*listing.limit)});
    }
    return limits;
}

std::vector<HostedModelListing> listingsOf(const std::vector<HostedModelListing>& listings, Tier tier,
                                           const std::optional<QString>& limitKey)
{
    std::vector<HostedModelListing> chosen;
    // Two empty optionals compare equal, so a key of none selects exactly the listings without
    // limit.
    std::copy_if(listings.cbegin(), listings.cend(), std::back_inserter(chosen),
                 [&](const HostedModelListing& listing) { return listing.tier == tier && listing.limit == limitKey; });
    return chosen;
}

ModelGroup group(const std::vector<HostedModelListing>& listings, std::optional<ModelLimit> limit, bool isStaff)
{
    // Taken before the limit is moved into the group below.
    const std::optional<QString> key = limit ? std::optional(limit->key) : std::nullopt;
    ModelGroup made{std::move(limit), listingsOf(listings, Tier::free, key), {}};
    if (isStaff)
        made.testModels = listingsOf(listings, Tier::test, key);
    return made;
}

bool holds(const std::vector<HostedModelListing>& listings, const QString& modelID)
{
    return std::any_of(listings.cbegin(), listings.cend(),
                       [&](const HostedModelListing& listing) { return listing.id == modelID; });
}

} // namespace

std::vector<ModelGroup> make(const std::vector<HostedModelListing>& listings, const std::vector<ModelLimit>& limits,
                             bool isStaff)
{
    std::vector<ModelGroup> groups{group(listings, std::nullopt, isStaff)};
    for (const ModelLimit& limit : allLimits(listings, limits)) {
        ModelGroup tierGroup = group(listings, limit, isStaff);
        // Tiers from allLimits() can end up empty, for example when only a premium listing names
        // the key, or only a test listing and the account is not staff.
        if (!tierGroup.models.empty() || !tierGroup.testModels.empty())
            groups.push_back(std::move(tierGroup));
    }
    return groups;
}

std::optional<ModelLimit> limitOf(const std::vector<ModelGroup>& groups, const QString& modelID)
{
    for (const ModelGroup& candidate : groups) {
        // An id listed under several limits takes the one of the earliest group, and the group
        // without limit comes first.
        if (holds(candidate.models, modelID) || holds(candidate.testModels, modelID))
            return candidate.limit;
    }
    return std::nullopt;
}

QString capitalized(const QString& key)
{
    QString text = key;
    bool startsWord = true;
    for (QChar& character : text) {
        if (character.isSpace()) {
            startsWord = true;
            continue;
        }
        // Only white space starts a new word, so "PRO-max plan" becomes "Pro-max Plan".
        character = startsWord ? character.toUpper() : character.toLower();
        startsWord = false;
    }
    return text;
}

} // namespace vosk::ModelGroups
