#pragma once

#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/RunningChats/RunningChats.h"
#include "Screens/Artifacts/ArtifactsView.h"
#include "Storage/ChatModel.h"
#include "Foundation/Date.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/TestHostWindow.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {

// Real chats with real scratchpads for the artifact screens: "Roses" and
// "Tulips" in the project "Garden", "Loose" outside projects, "Orphan" in a
// project the project list no longer has; a session
// store and a deep-link router of the test's own, in a window whose scene is
// "garden-window" beside the front window "front".
class ArtifactChats : public ::testing::Test {
protected:
    ArtifactChats()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        gardenID = projects->projectNamed(QStringLiteral("Garden"))->id();
        roses = chats().createThread(gardenID, QStringLiteral("Roses"))->id();
        tulips = chats().createThread(gardenID, QStringLiteral("Tulips"))->id();
        loose = chats().createThread(std::nullopt, QStringLiteral("Loose"))->id();
        orphan = chats().createThread(QStringLiteral("gone-project"), QStringLiteral("Orphan"))->id();
        router.setSceneQueries({[this](const QString& id) { return connectedScenes.contains(id); },
                                [] { return std::optional(QStringLiteral("front")); }});
        window.resize(1000, 700);
    }
    ~ArtifactChats() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        tests::closeChatsAndProjects(projects);
    }

    static duzudevi::ChatStore& chats() { return duzudevi::ChatStore::shared(); }
    QString chatsFolder() const { return environment.temp.filePath("app/ZRChats"); }
    ArtifactsView::Services services()
    {
        return {{&chats(),
                 {[folder = chatsFolder()](const QString& chatID) { return std::optional<QString>(folder + u'/' + chatID); },
                  [](const QString&) { return duzudevi::AgentScope(); }}},
                &sessions};
    }
    // Writes a file in the chat's scratchpad, modified at the given time
    // (seconds since 2001).
    QString writeArtifact(const QString& chatID, const QString& path, double modifiedAt, const QByteArray& bytes = "x")
    {
        const QString file = environment.temp.writeFile("app/ZRChats/" + chatID + "/scratchpad/" + path, bytes);
        QFile opened(file);
        EXPECT_TRUE(opened.open(QIODevice::ReadWrite));
        EXPECT_TRUE(opened.setFileTime(duzudevi::Date::fromSecondsSinceReference(modifiedAt).toDateTime(),
                                       QFileDevice::FileModificationTime));
        return file;
    }
    ArtifactItem itemFor(const QString& chatID, const QString& title, const QString& path, qint64 byteCount = 1) const
    {
        const QString root = chatsFolder() + u'/' + chatID + QStringLiteral("/scratchpad");
        return {chatID, title, path, root, root + u'/' + path, byteCount};
    }
    static bool loaded(const ArtifactsView& view)
    {
        if (!testsupport::waitUntil([&view] { return view.model().isLoaded(); }))
            return false;
        // The rows the load made are shown by a queued call and then take
        // their places on the layout requests that posts; each pass may post
        // one more level down.
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::processEvents();
        return true;
    }

    PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    RunningChats sessions;
    DeepLinkRouter router;
    QStringList connectedScenes{QStringLiteral("front"), QStringLiteral("garden-window")};
    QString gardenID;
    QString roses;
    QString tulips;
    QString loose;
    // Of a project no longer in the project list.
    QString orphan;
    TestHostWindow window{QStringLiteral("garden-window")};
};

} // namespace vosk::testing
