#pragma once

#include "Screens/Integrations/IntegrationOfferBar.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class IntegrationOfferStore;
class WorkspaceBarStack;

// A chat's offer from the agent to add an integration among the workspace's
// bars: the bar for the chat's open offer, made anew for each offer, and the
// store told that offers are shown while the bars live.
namespace IntegrationOfferWiring {

// The id of the chat's open offer.
std::function<std::optional<QString>()> offerID(QString chatID, IntegrationOfferStore& store);

// The bar for the offer with the id, while it is the chat's open one; its
// adds run in the services' addition, and a device offer names the chat's
// provider.
std::function<QWidget*(const QString& offerID)> bar(QString chatID, IntegrationOfferBar::Services services);

// The bars follow the chat's offers from now on, and the store counts them
// as a presenter while they live.
void follow(WorkspaceBarStack& bars, QString chatID, IntegrationOfferStore& store);

} // namespace IntegrationOfferWiring

} // namespace vosk
