/*
 * Builds the agent library's catalogue for one tier in a single pass: belongs() filters the
 * listings, hostedModel() converts them, and the loop picks the default on the way.
 */
#include "Core/Models/HostedProviderCatalog.h"

namespace vosk::HostedProviderCatalog {

namespace {

using Tier = HostedModelListing::Tier;

bool belongs(const HostedModelListing& listing, Tier tier, bool isStaff)
{
    return listing.tier == tier || (tier == Tier::free && isStaff && listing.tier == Tier::test);
}

duzudevi::HostedModel hostedModel(const HostedModelListing& listing)
{
    return {listing.id, listing.name, listing.requestFormat, listing.contextWindow, listing.acceptsImages};
}

} // namespace

duzudevi::HostedModelCatalog make(const std::vector<HostedModelListing>& listings, Tier tier, bool isStaff)
{
    std::vector<duzudevi::HostedModel> models;
    std::optional<QString> defaultID;
    for (const HostedModelListing& listing : listings) {
        if (!belongs(listing, tier, isStaff))
            continue;
        models.push_back(hostedModel(listing));
        // The tier is compared again because belongs() also admits test listings for staff. Of the
        // built-in premium models the second, "gpt-6-astra", becomes the default, as the first is
        // not marked.
        if (!defaultID && listing.tier == tier && listing.isDefault)
            defaultID = listing.id;
    }
    return {std::move(models), defaultID};
}

} // namespace vosk::HostedProviderCatalog
