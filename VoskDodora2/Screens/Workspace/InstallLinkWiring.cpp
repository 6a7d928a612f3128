/*
 * Connects a chat's link in the store to the workspace's bars: linkedChat says whether there is
 * something to show, bar builds the widget, and follow ties linkedChat to linksChanged.
 */
#include "Screens/Workspace/InstallLinkWiring.h"

#include "Core/Approvals/InstallLinkStore.h"
#include "Screens/Workspace/InstallLinkBar.h"
#include "Screens/Workspace/WorkspaceBarFollowing.h"
#include "Screens/Workspace/WorkspaceBarStack.h"

#include <QPointer>

namespace vosk::InstallLinkWiring {

std::function<std::optional<QString>()> linkedChat(QString chatID, InstallLinkStore& store)
{
    QPointer<InstallLinkStore> held(&store);
    return [held, chatID]() -> std::optional<QString> {
        const bool offered = held && held->link(chatID);
        // The value is the chat's id, not the link's, so it stays the same when one link replaces
        // another and InstallLinkBar changes its own text.
        return offered ? std::optional(chatID) : std::nullopt;
    };
}

std::function<QWidget*(const QString&)> bar(QString chatID, InstallLinkStore& store)
{
    QPointer<InstallLinkStore> held(&store);
    return [held, chatID](const QString&) -> QWidget* {
        const std::optional<InstallLinkStore::Link> link = held ? held->link(chatID) : std::nullopt;
        // The link can go between the choice and this call; an empty widget keeps the result from
        // being null.
        if (!link)
            return new QWidget;
        return new InstallLinkBar(*link, *held);
    };
}

void follow(WorkspaceBarStack& bars, QString chatID, InstallLinkStore& store)
{
    WorkspaceBarFollowing::followChat(bars, store, &InstallLinkStore::linksChanged, chatID,
                                      &WorkspaceBarStack::Inputs::installLinkChat, linkedChat(chatID, store));
}

} // namespace vosk::InstallLinkWiring
