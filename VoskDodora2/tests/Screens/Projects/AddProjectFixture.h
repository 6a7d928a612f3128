#pragma once

#include "ScriptedFilePicker.h"

#include "Core/Projects/NewProjectsFolder.h"
#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"

#include "Projects/ProjectsManager.h"

#include "ScopedUserDefaults.h"
#include "ScopedHangGuard.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vosk::testing {

// Real projects anywhere on disk for the add-project screens, with user
// defaults and analytics of the test's own, a scripted picker and a window
// to show the screens in.
class AddProjectFixture : public ::testing::Test {
protected:
    AddProjectFixture() { projects = tests::openChatsAndGardenProject(environment, locations, true); }
    ~AddProjectFixture() override
    {
        delete window;
        tests::closeChatsAndProjects(projects);
    }

    QString userProjects() const { return environment.temp.filePath(QStringLiteral("app/UserProjects")); }
    // A folder of the test's own, remembered as the place new projects go.
    QString rememberedFolder(const QString& name)
    {
        const QString folder = environment.temp.makeFolder(name);
        NewProjectsFolder::rememberNewProjectsFolder(folder);
        return folder;
    }

    void show(QWidget* widget)
    {
        widget->setParent(window);
        widget->resize(600, 500);
        window->resize(600, 500);
        window->show();
        widget->show();
        QApplication::processEvents();
    }

    // Runs the event loop until the condition holds; the deadline only guards a hang.
    static bool waitUntil(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, testsupport::hangLimitInMilliseconds);
    }

    // The "Could Not Add Project" alert on screen, none when there is none.
    QMessageBox* shownAlert() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* alert = qobject_cast<QMessageBox*>(widget); alert && alert->isVisible())
                return alert;
        return nullptr;
    }

    QList<RecordingAnalyticsClient::Event> events(const QString& name) { return analytics.client().events(name); }

    tests::ScopedProjectsEnvironment environment{true};
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();
    QWidget* window = new QWidget;
};

} // namespace vosk::testing
