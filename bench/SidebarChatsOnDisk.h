#pragma once

#include "Storage/ProjectMetadata.h"
#include "Projects/ProjectModel.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/ChatStateStore.h"
#include "Foundation/Date.h"

#include <QDir>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The chats and projects of a person with a long history, as the sidebar's
// benchmarks list them: by default 20,000 chats, a tenth of them (2,000)
// outside projects and the rest in 200 projects (90 each), their updates
// scattered over the span so that groups interleave. Written into a chat
// state store and project folders under a folder the benchmark owns.
namespace sidebarbench {

constexpr int projectCount = 200;
constexpr int chatCount = 20000;
inline const duzudevi::Date start = duzudevi::Date::fromSecondsSinceReference(790'000'000);

// Writes every chat; hasContent says which have a conversation to list.
// Returns the projects, made over folders "projects/<id>" of the folder.
inline std::vector<std::shared_ptr<duzudevi::ProjectModel>> writeChatsAndProjects(duzudevi::ChatStateStore& state,
    const QDir& folder, bool (*hasContent)(int chatIndex), int chats = chatCount)
{
    const int looseChats = chats / 10;
    const int chatsPerProject = (chats - looseChats) / projectCount;
    using duzudevi::ChatThread;
    int made = 0;
    auto addChat = [&](std::optional<QString> projectID) {
        const QString id = QStringLiteral("chat-%1").arg(made, 5, 10, QLatin1Char('0'));
        const duzudevi::Date created = start.addingSeconds(made * 7.0);
        const duzudevi::Date updated = created.addingSeconds(double((made * 7919) % 20000) * 5.0);
        state.saveThread(ChatThread::make(id, QStringLiteral("Chat %1").arg(made), created, updated,
            ChatThread::Kind::chat, std::nullopt, std::move(projectID)));
        if (hasContent(made))
            state.saveConversationHistory({}, id);
        ++made;
    };
    for (int index = 0; index < looseChats; ++index)
        addChat(std::nullopt);
    std::vector<std::shared_ptr<duzudevi::ProjectModel>> projects;
    for (int project = 0; project < projectCount; ++project) {
        const QString id = QStringLiteral("project-%1").arg(project);
        const QString path = folder.filePath(QStringLiteral("projects/") + id);
        QDir().mkpath(path);
        projects.push_back(std::make_shared<duzudevi::ProjectModel>(id, path,
            duzudevi::ProjectMetadata::make(id, start, start.addingSeconds(project * 300.0)),
            duzudevi::ProjectStateStore(id, folder.filePath(QStringLiteral("meta")))));
        for (int chat = 0; chat < chatsPerProject; ++chat)
            addChat(id);
    }
    state.waitForPendingWrites();
    return projects;
}

} // namespace sidebarbench
