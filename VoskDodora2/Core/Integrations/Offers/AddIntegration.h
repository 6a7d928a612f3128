#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/DeviceData/DeviceAccess.h"
#include "Core/Integrations/Offers/IntegrationOffer.h"
#include "Core/Integrations/Offers/IntegrationOfferOutcome.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace duzudevi {
class IntegrationStore;
}

namespace vosk {
class IntegrationOfferStore;
}

// "add_integration": the agent proposes a new integration, the person sees
// it in the offer bar and adds it or not, and the answer comes back as the
// tool's result.
namespace vosk::IntegrationTools {

// The sentence returned to the agent in place of an offer.
struct OfferRefusal {
    QString message;
    bool operator==(const OfferRefusal&) const = default;
};

// Whether this computer lets the app use one kind of its data.
using DeviceAccessOf = std::function<DeviceAccess(duzudevi::DeviceIntegrationKind kind)>;

// What adding from a chat works with; each must outlive the call.
struct AddIntegrationServices {
    duzudevi::IntegrationStore* store = nullptr;
    IntegrationOfferStore* offers = nullptr;
    DeviceAccessOf deviceAccess;
    // Where the projects' state folders lie; none: the configured place.
    std::optional<QString> metaFolder;

    // The application's store, offers and device permissions.
    static AddIntegrationServices application();
};

// The tool's definition, whether or not it is offered now.
duzudevi::Json addIntegrationTool();

// Checks the arguments against the store and builds the offer (a new id),
// or the refusal that tells the agent what to do instead.
std::variant<IntegrationOffer, OfferRefusal> makeOffer(const duzudevi::Json& arguments, const QString& chatID,
                                                       const std::optional<QString>& projectFolder,
                                                       duzudevi::IntegrationStore& store,
                                                       const DeviceAccessOf& deviceAccess,
                                                       const std::optional<QString>& metaFolder = std::nullopt);
// The agent's answer for how the offer ended; only `added` succeeds.
PackToolOutcome offerOutcomeText(const IntegrationOfferOutcome& outcome, const IntegrationOffer& offer,
                                 const std::optional<QString>& projectFolder, duzudevi::IntegrationStore& store,
                                 const std::optional<QString>& metaFolder = std::nullopt);
// The "headers" argument's names: trimmed, empty ones, "Authorization" and
// repeats (ignoring case) dropped, in order; none for anything but an array.
QStringList headerNames(const duzudevi::Json* headers);
// "Asking to add Acme..." while it runs, "Asked to add Acme" once finished.
QString addIntegrationLine(const duzudevi::Json& arguments, bool finished);

// The handler: offers the integration and waits for the person's answer.
// A device integration the person turned on that is switched off for the
// chat's project is switched on there too. Never fails.
QCoro::Task<PackToolOutcome> offerIntegration(duzudevi::Json arguments, std::optional<ToolCallContext> context,
                                              std::optional<QString> projectFolder,
                                              duzudevi::CancellationToken cancellation,
                                              AddIntegrationServices services = AddIntegrationServices::application());

} // namespace vosk::IntegrationTools
