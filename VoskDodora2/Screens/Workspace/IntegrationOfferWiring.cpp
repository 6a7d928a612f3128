/*
 * Ties a chat's open offer to the workspace's bars through the offer's id. offerID reports the id,
 * bar looks the offer up again when the widget is wanted, and follow connects offerID to the
 * store's offersChanged signal.
 */
#include "Screens/Workspace/IntegrationOfferWiring.h"

#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Models/ChatModelPicks.h"
#include "Screens/Integrations/IntegrationPresence.h"
#include "Screens/Workspace/WorkspaceBarFollowing.h"

#include <QPointer>

namespace vosk::IntegrationOfferWiring {

std::function<std::optional<QString>()> offerID(QString chatID, IntegrationOfferStore& store)
{
    QPointer<IntegrationOfferStore> held(&store);
    return [held, chatID]() -> std::optional<QString> {
        const std::optional<IntegrationOffer> open = held ? held->currentOffer(chatID) : std::nullopt;
        return open ? std::optional(open->id.toString()) : std::nullopt;
    };
}

std::function<QWidget*(const QString&)> bar(QString chatID, IntegrationOfferBar::Services services)
{
    QPointer<IntegrationOfferStore> held(services.store);
    QPointer<IntegrationOfferAddition> addition(services.addition);
    return [held, addition, chatID, services](const QString& id) -> QWidget* {
        const std::optional<IntegrationOffer> open = held ? held->currentOffer(chatID) : std::nullopt;
        // The id may belong to an offer that has since closed or been replaced, so only a match
        // with the one open now gets a real bar.
        if (!open || open->id.toString() != id || !addition)
            return new QWidget;
        // Each bar gets its own copy of the services with the provider picked for the chat at that
        // moment, not the one picked when the closure was made.
        IntegrationOfferBar::Services now = services;
        now.provider = ChatModelPicks::shared().pick(chatID).provider;
        return new IntegrationOfferBar(*open, std::move(now));
    };
}

void follow(WorkspaceBarStack& bars, QString chatID, IntegrationOfferStore& store)
{
    // No pointer is kept here: the bars are passed as its parent, which ties its life to theirs.
    new IntegrationPresence(store, &bars);
    WorkspaceBarFollowing::followChat(bars, store, &IntegrationOfferStore::offersChanged, chatID,
                                      &WorkspaceBarStack::Inputs::integrationOfferID, offerID(chatID, store));
}

} // namespace vosk::IntegrationOfferWiring
