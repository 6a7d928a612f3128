#include "Screens/Workspace/InstallLinkWiring.h"

#include "Core/Approvals/InstallLinkStore.h"
#include "Screens/Workspace/InstallLinkBar.h"
#include "Screens/Workspace/WorkspaceBarFollowing.h"
#include "Screens/Workspace/WorkspaceBarStack.h"

#include <QPointer>

namespace vosk::InstallLinkWiring {

std::function<std::optional<QString>()> linkID(QString chatID, InstallLinkStore& store)
{
    QPointer<InstallLinkStore> held(&store);
    return [held, chatID]() -> std::optional<QString> {
        const std::optional<InstallLinkStore::Link> link = held ? held->link(chatID) : std::nullopt;
        return link ? std::optional(link->id.toString()) : std::nullopt;
    };
}

std::function<QWidget*(const QString&)> bar(QString chatID, InstallLinkStore& store)
{
    QPointer<InstallLinkStore> held(&store);
    return [held, chatID](const QString& id) -> QWidget* {
        const std::optional<InstallLinkStore::Link> link = held ? held->link(chatID) : std::nullopt;
        if (!link || link->id.toString() != id)
            return new QWidget;
        return new InstallLinkBar(*link, *held);
    };
}

void follow(WorkspaceBarStack& bars, QString chatID, InstallLinkStore& store)
{
    WorkspaceBarFollowing::followChat(bars, store, &InstallLinkStore::linksChanged, chatID,
                                      &WorkspaceBarStack::Inputs::installLinkID, linkID(chatID, store));
}

} // namespace vosk::InstallLinkWiring
