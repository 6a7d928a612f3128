/*
 * Follows a run request from runRepository to the hook that starts it. A repository with a
 * recorded type goes straight to the web or simulator hook. One without a type puts a request into
 * the workspace state, which brings up a sheet; a pick there records the type and starts the run
 * after the sheet has closed. Closing the sheet, or clearing the request in the state, must leave
 * no request or target pending, and the recording hooks show whether anything ran.
 */
#include "Screens/Workspace/WorkspaceRunStarter.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceRunTargets.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/Workspace/RepoTypeSheet.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace vosk::workspace_run_starter_tests {
namespace {

using SimulatorSessionStore::SimulatorRunTarget;

// A workspace over a project with a root repository and a "web" folder
// inside it, neither typed until a test says so.
class WorkspaceRunStarterTests : public ::testing::Test {
protected:
    // The state needs its chat, and the starter needs the state and the window, so they are built
    // in that order. The scope is passed as a function and so is read when the starter asks for
    // it.
    WorkspaceRunStarterTests()
    {
        WorkspaceInputs inputs;
        inputs.chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Shop"));
        WorkspaceStart start;
        start.chatHasBrowserPage = [](const QString&) { return false; };
        state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
        window.resize(900, 700);
        window.show();
        starter = std::make_unique<WorkspaceRunStarter>(*state, &window, [this] { return scope; });
        // The first two hooks keep their targets so that tests can compare them in full; the third
        // just counts its calls.
        starter->setHooks({[this](const WebRunTarget& target) { webRuns.push_back(target); },
                           [this](const SimulatorRunTarget& target) { iosRuns.push_back(target); },
                           [this] { ++resignations; }});
    }
    ~WorkspaceRunStarterTests() override { ThreadScreens::remove(state->chatID()); }

    // The sheet deletes itself once closed.
    static bool isClosed(const QPointer<RepoTypeSheet>& sheet) { return !sheet || !sheet->isVisible(); }

    // The request is set at once, but the sheet follows on the next turn of the event loop. The
    // result is null when no sheet is up.
    RepoTypeSheet* openSheetFor(const ScopedRepository& repository)
    {
        starter->runRepository(repository);
        QCoreApplication::processEvents();
        return starter->sheet();
    }
    static void pick(RepoTypeSheet& sheet, RepoType type)
    {
        // Relies on the rows standing in the same order as allRepoTypes: a type's position in that
        // list is the index of its row. A type outside the list would give an index past the end.
        const auto index = std::find(allRepoTypes.begin(), allRepoTypes.end(), type) - allRepoTypes.begin();
        sheet.typeView()->rows().at(index)->click();
        QCoreApplication::processEvents();
    }
    // Covers the whole path of a run in the state: the question about the type, and the target
    // waiting for the sheet to close, for web and simulator alike.
    void expectNothingPending() const
    {
        EXPECT_FALSE(state->repoTypeRequest());
        EXPECT_FALSE(state->pendingWebRunTarget());
        EXPECT_FALSE(state->pendingRunTarget());
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    testing::ScopedRecordingAnalytics analytics;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    // The first field, "." or "web", is the key under which a type is recorded, and both are
    // recorded in the shop folder that owns them.
    ScopedRepository root{".", shop, shop, "."};
    ScopedRepository web{"web", shop + "/web", shop, "web"};
    duzudevi::AgentScope scope{shop};
    std::unique_ptr<WorkspaceState> state;
    QWidget window;
    // Declared after the state and the window it uses, so it is destroyed before them.
    std::unique_ptr<WorkspaceRunStarter> starter;
    std::vector<WebRunTarget> webRuns;
    std::vector<SimulatorRunTarget> iosRuns;
    int resignations = 0;
};

TEST_F(WorkspaceRunStarterTests, ATypedRepositoryRunsAtOnceByItsRecordedType)
{
    // Different types for the two keys, so a lookup that mixed up root and "web" would send the
    // runs to the wrong hooks. A game counts as a web run and keeps its own type in the target.
    RunConfigurationStore::setRepoType(RepoType::game, "web", shop);
    RunConfigurationStore::setRepoType(RepoType::iOSApp, ".", shop);
    starter->runRepository(web);
    starter->runRepository(root);
    QCoreApplication::processEvents();
    EXPECT_FALSE(starter->sheet());
    EXPECT_EQ(webRuns, (std::vector<WebRunTarget>{{web, RepoType::game}}));
    EXPECT_EQ(iosRuns, (std::vector<SimulatorRunTarget>{{scope, root}}));
    // Two runs were started, but the third hook is called for just one of them.
    EXPECT_EQ(resignations, 1);
    expectNothingPending();
}

TEST_F(WorkspaceRunStarterTests, APickIsSavedInTheOwnerAndItsRunStartsOnlyOnceTheSheetHasGone)
{
    struct Case {
        RepoType picked;
        int webRuns;
        int iosRuns;
    };
    for (const Case row : {Case{RepoType::webApp, 1, 0}, Case{RepoType::game, 1, 0}, Case{RepoType::iOSApp, 0, 1}}) {
        // The pass before recorded a type for "web". Without removing it the repository would run
        // at once and no sheet would appear.
        RunConfigurationStore::removeRepository("web", shop);
        webRuns.clear();
        iosRuns.clear();
        QPointer<RepoTypeSheet> sheet = openSheetFor(web);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(state->repoTypeRequest(), RepoTypeRequest{web});
        EXPECT_TRUE(webRuns.empty() && iosRuns.empty()) << "nothing runs under the sheet";
        EXPECT_EQ(sheet->closeButton()->fields().title, "Close");
        EXPECT_EQ(sheet->closeButton()->fields().systemImage, "xmark");

        pick(*sheet, row.picked);
        EXPECT_TRUE(isClosed(sheet)) << int(row.picked);
        EXPECT_EQ(int(webRuns.size()), row.webRuns);
        EXPECT_EQ(int(iosRuns.size()), row.iosRuns);
        if (row.webRuns) {
            EXPECT_EQ(webRuns[0], (WebRunTarget{web, row.picked}));
        }
        if (row.iosRuns) {
            // The simulator target carries the scope of the whole project, even though the
            // repository is the folder inside it.
            EXPECT_EQ(iosRuns[0], (SimulatorRunTarget{scope, web}));
        }
        expectNothingPending();
        EXPECT_EQ(RunConfigurationStore::repoTypes(shop).value("web"), row.picked);
        EXPECT_TRUE(WorkspaceRunTargets::hasRecordedTypeOnDisk(web)) << "the run menu now finds the type";
        // A plain processEvents call does not carry out deferred deletions, so they are sent
        // explicitly and the closed sheet is gone before the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WorkspaceRunStarterTests, ClosingTheSheetWithoutAPickStartsNothing)
{
    QPointer<RepoTypeSheet> sheet = openSheetFor(root);
    ASSERT_TRUE(sheet);
    sheet->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(isClosed(sheet));
    EXPECT_TRUE(webRuns.empty());
    EXPECT_TRUE(iosRuns.empty());
    expectNothingPending();
    // Closing must not record a default type; that is also why the second request below asks
    // again.
    EXPECT_TRUE(RunConfigurationStore::repoTypes(shop).isEmpty());

    sheet = openSheetFor(root);
    ASSERT_TRUE(sheet) << "a new run asks again";
    // No events are processed after this, so the request has to be cleared while the sheet is
    // being rejected, not on a later turn.
    sheet->reject();
    EXPECT_TRUE(webRuns.empty());
    expectNothingPending();
}

TEST_F(WorkspaceRunStarterTests, ARequestClearedElsewhereClosesTheSheet)
{
    QPointer<RepoTypeSheet> sheet = openSheetFor(root);
    ASSERT_TRUE(sheet);
    // Clears the request behind the sheet's back, as another part of the workspace could. The
    // sheet must follow the state and treat this as no pick.
    state->setRepoTypeRequest(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isClosed(sheet));
    EXPECT_TRUE(webRuns.empty() && iosRuns.empty());
}

} // namespace
} // namespace vosk::workspace_run_starter_tests
