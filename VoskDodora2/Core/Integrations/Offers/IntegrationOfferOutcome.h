#pragma once

#include "Integrations/Integration.h"

#include <QString>

#include <optional>

namespace vosk {

// How an integration offer ended, or why it was never shown.
struct IntegrationOfferOutcome {
    enum class Kind {
        // The offer bar added the service or turned the data source on.
        added,
        // The bar's attempt failed for good; `message` says why.
        failed,
        // The person chose Not Now.
        declined,
        // Not shown: the person turned the same offer down in this chat since they last wrote.
        declinedBefore,
        // The data source could not be turned on.
        notAllowed,
        // Ten minutes passed without an answer.
        unanswered,
        // The caller was cancelled or the chat stopped running.
        withdrawn,
        // Not shown: the chat already has an open offer.
        busy,
    };

    Kind kind = Kind::withdrawn;
    // For `added`.
    std::optional<duzudevi::Integration> integration;
    // For `failed`.
    QString message;

    static IntegrationOfferOutcome added(duzudevi::Integration integration) { return {Kind::added, std::move(integration), {}}; }
    static IntegrationOfferOutcome failed(QString message) { return {Kind::failed, std::nullopt, std::move(message)}; }
    static IntegrationOfferOutcome of(Kind kind) { return {kind, std::nullopt, {}}; }

    bool operator==(const IntegrationOfferOutcome&) const = default;
};

} // namespace vosk
