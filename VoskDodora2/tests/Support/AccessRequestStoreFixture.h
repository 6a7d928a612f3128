#pragma once

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Support/ChatsAndProjects.h"
#include "Core/Application/AppState.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "ManualSleeps.h"
#include "RecordingAnalyticsClient.h"
#include "RecordingNotificationCenter.h"
#include "ScopedProjectsEnvironment.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vosk::testing {

// An access request store over real chats and projects: the project
// "Garden" with a chat in it, and a chat outside projects, both with a turn
// running. Its timers are manual, its desktop records, its app state flips.
// With projects anywhere, folders elsewhere can become projects.
class AccessRequestStoreFixture : public ::testing::Test {
protected:
    using Answer = AccessRequestAnswer;
    using Target = AccessRequestTarget;

    // One ask that runs on by itself, and what came back.
    struct Asking {
        std::optional<Answer> answer;
        int resumptions = 0;
    };

    explicit AccessRequestStoreFixture(bool projectsAnywhere = false)
        : environment(projectsAnywhere)
    {
        projects = tests::openChatsAndGardenProject(environment, locations, projectsAnywhere);
        gardenChat = duzudevi::ChatStore::shared().createThread(garden()->id(), QStringLiteral("Chat"))->id();
        looseChat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"))->id();
        sessions.setRunning(gardenChat, true);
        sessions.setRunning(looseChat, true);
        store = std::make_unique<AccessRequestStore>(AccessRequestStore::Services{
            &sessions, &appState, &notifications, ChatLookup::project, sleeps.function()});
    }

    ~AccessRequestStoreFixture() override
    {
        store.reset();
        tests::closeChatsAndProjects(projects);
    }

    std::shared_ptr<duzudevi::ProjectModel> garden() const { return projects->projectNamed(QStringLiteral("Garden")); }

    std::shared_ptr<Asking> ask(const QString& chatID, const Target& target, bool outsideTurn = false,
                                duzudevi::CancellationToken cancellation = {}, QUuid requestID = QUuid::createUuid())
    {
        auto asking = std::make_shared<Asking>();
        keepAsking(store->ask(chatID, target, outsideTurn, cancellation, requestID), asking);
        return asking;
    }

    // Runs the event loop until nothing more is waiting to run.
    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // The store's own events: the notification center counts its posts apart.
    QList<RecordingAnalyticsClient::Event> events()
    {
        QList<RecordingAnalyticsClient::Event> store;
        for (const auto& event : analytics.client().events())
            if (event.name != QStringLiteral("notification_delivered"))
                store.append(event);
        return store;
    }
    QStringList eventNames()
    {
        QStringList names;
        for (const auto& event : events())
            names.append(event.name);
        return names;
    }

    static Target folderWrite() { return {Target::FolderWrite{QStringLiteral("/srv/site"), QStringLiteral("/srv/site")}}; }
    static Target clone()
    {
        return {Target::Repository{QStringLiteral("https://github.com/acme/tool.git"), QStringLiteral("github.com/acme/tool"),
                                   true, {CloneDestination::IntoProject{false}}}};
    }
    static Target runCommand() { return {Target::RunCommand{QStringLiteral("npm start"), QStringLiteral("package.json"), QString()}}; }

    tests::ScopedProjectsEnvironment environment;
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString gardenChat;
    QString looseChat;
    RunningChats sessions;
    AppState appState{true};
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    CompletionNotificationController notifications{appState, desktop};
    ManualSleeps sleeps;
    std::unique_ptr<AccessRequestStore> store;

private:
    static QCoro::Task<> keepAsking(QCoro::Task<Answer> task, std::shared_ptr<Asking> asking)
    {
        const Answer answer = co_await std::move(task);
        asking->answer = answer;
        ++asking->resumptions;
    }
};

} // namespace vosk::testing
