#pragma once

#include "Core/Integrations/Model/CustomMCPAuthentication.h"
#include "Core/Integrations/Model/MCPHeaderField.h"
#include "Core/Integrations/Offers/IntegrationOffer.h"

#include "Providers/AIProvider.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// What the offer bar holds while the person answers one offer: the form as
// typed and the progress of its one add. Its rules are pure, so the bar
// only draws them.
struct IntegrationOfferBarState {
    IntegrationOffer offer;
    QString address;
    QString documentAddress;
    QString name;
    QString apiKey;
    // One row per header name the offer asks for, in its order.
    std::vector<MCPHeaderField> headers;
    // The server or web API answered that it needs a key; never goes back.
    bool needsKey = false;
    bool isAdding = false;
    std::optional<QString> errorMessage;

    // The form prefilled from the offer, each header row with a fresh id.
    static IntegrationOfferBarState forOffer(const IntegrationOffer& offer);

    bool isDevice() const;
    bool isWebAPI() const;

    // "Required" or "Optional".
    QString keyPrompt() const;
    // The host being added, else "The server" / "The API".
    QString displayName() const;
    // A red failure, "Enter an https address.", the needs-a-key sentence, or none.
    std::optional<QString> notice() const;
    // The sentence that names an address as typed that is on this computer
    // or a private network, so that the person adds what the agent offered
    // there knowingly; none for addresses on the internet.
    std::optional<QString> localAddressNotice() const;
    bool keyIsEntered() const;
    bool canAdd() const;
    // The addresses are still the ones the agent offered.
    bool usesOfferedAddress() const;
    // The rows whose name is not blank.
    std::vector<MCPHeaderField> namedHeaderRows() const;
    // The name as typed, none when blank.
    std::optional<QString> enteredName() const;
    // "Add Server", "Add API" or "Turn On".
    QString addButtonTitle() const;
    // "Adding" while an add runs, else the button's title.
    QString addButtonAccessibleName() const;
    // The example address shown in an empty URL field.
    QString addressPlaceholder() const;

    // "The agent can ... What it reads goes to <provider>."
    static QString deviceText(duzudevi::DeviceIntegrationKind kind, duzudevi::AIProvider provider);
    // "api_key", "headers", "oauth_client" or "none".
    static QString credentialsName(const CustomMCPAuthentication& authentication);
};

} // namespace vosk
