#pragma once

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// One prompt of an integration's catalog, as the composer's menu offers it.
struct IntegrationCatalogPrompt {
    QString name;
    std::optional<QString> title;

    bool operator==(const IntegrationCatalogPrompt&) const = default;
};

// An integration as the integrations list shows it, with the prompts of its
// catalog: those read from the store for a server or web API, the fixed ones
// of a device integration; none without a catalog.
struct PromptingIntegration {
    QString id;
    QString name;
    bool isOn = false;
    std::optional<std::vector<IntegrationCatalogPrompt>> prompts;

    bool operator==(const PromptingIntegration&) const = default;
};

// The person's pick in the "Prompts" section; the workspace shows the
// prompt's sheet while it holds one.
struct IntegrationPromptChoice {
    PromptingIntegration integration;
    IntegrationCatalogPrompt prompt;

    bool operator==(const IntegrationPromptChoice&) const = default;
};

// The integrations whose prompts the composer offers, in the list's order:
// on, not switched off for this project (offIDs), and with at least one
// prompt in their catalog.
std::vector<PromptingIntegration> integrationPromptCandidates(const std::vector<PromptingIntegration>& listed,
                                                              const QSet<QString>& offIDs);

} // namespace vosk
