#pragma once

#include "CapturingLogger.h"
#include "Configuration/Vidiv.h"
#include "Projects/ProjectsManager.h"
#include "ScopedHangGuard.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"
#include "TemporaryFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

// The library configured over a temporary app folder ("UserProjects",
// "ZRMeta", "ZRChats"), with a capturing logger, a registry and a chat store
// of the test's own, for the projects manager's tests.
class ProjectsTestEnvironment : public ::testing::Test {
protected:
    void SetUp() override { configure(false); }

    void TearDown() override
    {
        manager.reset();
        chats.reset();
        chatStates.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
        duzudevi::Vidiv::resetForTesting();
    }

    // Configures the library and a fresh registry and chat store for a mode.
    void configure(bool projectsAnywhere)
    {
        manager.reset();
        duzudevi::Vidiv::configure(logger, folder.path(), folder.filePath("UserProjects"), folder.filePath("ZRMeta"),
                                   folder.filePath("ZRChats"), projectsAnywhere);
        folder.makeFolder("UserProjects");
        locations = std::make_shared<duzudevi::ProjectLocations>();
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        chats.reset();
        chatStates = std::make_shared<duzudevi::ChatStateStore>(folder.filePath("ZRChats"));
        chats = std::make_unique<duzudevi::ChatStore>([states = chatStates] { return states; });
    }

    duzudevi::ProjectsManager& makeManager(std::optional<QString> adoptedDirectory = std::nullopt)
    {
        manager.reset();
        manager = std::make_unique<duzudevi::ProjectsManager>(duzudevi::Vidiv::projectsAnywhere(),
                                                              duzudevi::StoreContext{locations, *chats}, adoptedDirectory);
        return *manager;
    }

    QString projectFolder(const QString& name) const { return folder.makeFolder("UserProjects/" + name); }

    // A project folder in the user-projects folder whose "project.json" holds the given id and dates.
    QString projectWithMetadata(const QString& name, const QString& id, double lastEdited,
                                const QStringList& used = {}) const
    {
        const QString path = projectFolder(name);
        duzudevi::ProjectStateStore(name).save(duzudevi::ProjectMetadata::make(
            id, date(0), date(lastEdited), used));
        return path;
    }

    static duzudevi::Date date(double seconds) { return duzudevi::Date::fromSecondsSinceReference(700000000 + seconds); }

    std::optional<duzudevi::ProjectMetadata> storedMetadata(const QString& stateName) const
    {
        return duzudevi::ProjectStateStore(stateName).loadExistingMetadata();
    }

    static QStringList names(const duzudevi::ProjectsManager::ProjectList& projects)
    {
        QStringList result;
        for (const auto& project : projects)
            result.append(project->name());
        return result;
    }

    QStringList projectNames() const { return names(manager->projects()); }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
    std::shared_ptr<duzudevi::ProjectLocations> locations;
    std::shared_ptr<duzudevi::ChatStateStore> chatStates;
    std::unique_ptr<duzudevi::ChatStore> chats;
    std::unique_ptr<duzudevi::ProjectsManager> manager;
};

// Makes an item immutable for the rest of a test, so that moving or
// removing it fails even for root; undone when the guard goes. Tests skip
// where the file system or the user cannot set the flag.
class ImmutableItem {
public:
    explicit ImmutableItem(QString path) : m_path(std::move(path)) { m_isSet = run("+i"); }
    ~ImmutableItem()
    {
        if (m_isSet)
            run("-i");
    }
    ImmutableItem(const ImmutableItem&) = delete;
    ImmutableItem& operator=(const ImmutableItem&) = delete;

    bool isSet() const { return m_isSet; }

private:
    bool run(const QString& flag) const
    {
        QProcess chattr;
        chattr.start("chattr", {flag, m_path});
        return chattr.waitForFinished(testsupport::hangLimitInMilliseconds) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
    }

    QString m_path;
    bool m_isSet = false;
};
