#pragma once

#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/WindowNavigation.h"

#include "Storage/ChatModel.h"
#include "Conversation/ConversationEntry.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QApplication>
#include <QThreadPool>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {

// The sidebar's stores for a test, on disk: the projects found under the
// app's projects folder ("Garden" and those the test adds before opening),
// the shared chat store, and the window's navigation, state and settings.
// Chats get a first prompt, so that the list shows them.
class SidebarListFixture : public ::testing::Test {
protected:
    explicit SidebarListFixture(QStringList moreProjects = {})
    {
        for (const QString& name : moreProjects)
            environment.temp.makeFolder(QStringLiteral("app/UserProjects/") + name);
        projects = tests::openChatsAndGardenProject(environment, locations);
        window.setAttribute(Qt::WA_DontShowOnScreen);
    }
    ~SidebarListFixture() override
    {
        window.hide();
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
        models.clear();
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(projects);
    }

    QString projectID(const QString& name) const { return projects->projectNamed(name)->id(); }

    // A chat with a first prompt, last updated the given seconds after a
    // moment long after every project's last edit, so that groups with
    // newer chats come first.
    QString addChat(const std::optional<QString>& projectID, const QString& title, double updated)
    {
        duzudevi::ChatStore& chats = duzudevi::ChatStore::shared();
        const auto model = chats.createThread(projectID, title);
        const duzudevi::Date at = duzudevi::Date::fromSecondsSinceReference(2e9 + updated);
        model->append(duzudevi::ConversationEntry::userPrompt(QStringLiteral("Hello"), at));
        const QString id = model->thread().id;
        models.push_back(model);
        chats.updateThread(id, at, [](duzudevi::ChatThread&) {});
        return id;
    }

    void showWindow(int width, int height = 700)
    {
        window.resize(width, height);
        window.show();
        QApplication::processEvents();
    }

    PinnedFont font;
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::vector<std::shared_ptr<duzudevi::ChatModel>> models;
    WindowNavigation navigation;
    SidebarState state;
    SidebarSettings settings;
    HomeGreetingCover cover;
    // Gone before the environment: it waits for its work.
    ProjectIconStore icons;
    QWidget window;
};

} // namespace vosk::testing
