#include "Core/Workspace/WorkspaceColumns.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Workspace/RoadmapViewings.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_columns_tests {
namespace {

struct Captured {
    AnalyticsEvent event;
    QVariantMap properties;
};

class WorkspaceColumnsTest : public ::testing::Test {
protected:
    void TearDown() override { ThreadScreens::remove(chat->id()); }

    WorkspaceInputs inputs()
    {
        WorkspaceInputs made;
        made.chat = chat;
        made.project = project;
        return made;
    }
    static WorkspaceStart start()
    {
        WorkspaceStart made;
        made.chatHasBrowserPage = [](const QString&) { return true; };
        return made;
    }
    WorkspaceColumns::Hooks hooks()
    {
        WorkspaceColumns::Hooks made;
        made.runtime.hideSimulator = [this](const QString& reason) {
            runtimeCalls.append(QStringLiteral("hideSimulator ") + reason);
            state.setShowSimulator(false);
        };
        made.runtime.setBrowserPresented = [this](bool isPresented, const QString& reason) {
            runtimeCalls.append(QStringLiteral("setBrowserPresented %1 ").arg(isPresented) + reason);
            state.setBrowserOverlayPresented(isPresented);
        };
        made.refreshChanges = [this] { ++refreshes; };
        made.projectExists = [](const QString& id) { return id == QStringLiteral("known"); };
        made.openChat = [this](const QString& chatID, const std::optional<QString>& sceneID) {
            openedChats.append(chatID + u'@' + sceneID.value_or(QStringLiteral("none")));
        };
        return made;
    }
    // Every column and the runtime at once, and a visit going on.
    void occupyEverything()
    {
        state.setShowSimulator(true);
        state.setBrowserOverlayPresented(true);
        state.setChangesColumnPresented(true);
        state.setRoadmapColumnPresented(true);
        state.setLinkedColumn(ChatLinkedColumn::file(fileA));
        viewings.start(QStringLiteral("status_bar"));
    }
    void sideBySide(bool isSideBySide)
    {
        state.setHorizontalSizeClass(isSideBySide ? WorkspaceSizeClass::regular : WorkspaceSizeClass::compact);
    }
    int viewedCount() const
    {
        return int(std::count_if(captured.begin(), captured.end(),
                                 [](const Captured& one) { return one.event == AnalyticsEvent::roadmapViewed; }));
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ProjectModel> project =
        std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Garden"), environment.projectFolder(QStringLiteral("garden")));
    std::shared_ptr<duzudevi::ChatModel> chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
    WorkspaceState state{inputs(), start()};
    ProjectRoadmapModel roadmap{project->path(), true};
    std::vector<Captured> captured;
    RoadmapViewings viewings{state, roadmap,
                             [this](AnalyticsEvent event, const QVariantMap& properties) { captured.push_back({event, properties}); },
                             [] { return duzudevi::Date::fromSecondsSinceReference(100); }};
    QStringList runtimeCalls;
    int refreshes = 0;
    QStringList openedChats;
    WorkspaceColumns columns{state, viewings, hooks()};
    const ChatFileTarget fileA{QStringLiteral("/p/garden"), QStringLiteral("/p/garden/a.txt"), false};
    const ChatFileTarget fileB{QStringLiteral("/p/garden"), QStringLiteral("/p/garden/b.txt"), false};
};

TEST_F(WorkspaceColumnsTest, EachColumnTakesTheSideColumnFromTheRuntimeAndTheOtherColumns)
{
    struct Case {
        const char* name;
        std::function<void(WorkspaceColumns&)> open;
        std::optional<ChatLinkedColumn> linkedColumn;
        bool changes;
        bool roadmap;
        int refreshes;
        int viewed;
    };
    const Case cases[] = {
        {"a linked column", [&](WorkspaceColumns& c) { c.showLinkedColumn(ChatLinkedColumn::file(fileB)); },
         ChatLinkedColumn::file(fileB), false, false, 1, 1},
        {"the changes", [](WorkspaceColumns& c) { c.showChangesColumn(); }, std::nullopt, true, false, 0, 1},
        {"the roadmap", [](WorkspaceColumns& c) { c.presentRoadmapColumn(); }, std::nullopt, false, true, 1, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        occupyEverything();
        runtimeCalls.clear();
        captured.clear();
        refreshes = 0;

        row.open(columns);

        EXPECT_EQ(runtimeCalls, (QStringList{"hideSimulator dismissed", "setBrowserPresented 0 dismissed"}));
        EXPECT_FALSE(state.showSimulator());
        EXPECT_FALSE(state.isBrowserOverlayPresented());
        EXPECT_EQ(state.linkedColumn(), row.linkedColumn);
        EXPECT_EQ(state.isChangesColumnPresented(), row.changes);
        EXPECT_EQ(state.isRoadmapColumnPresented(), row.roadmap);
        EXPECT_EQ(refreshes, row.refreshes) << "the changes are counted again when their column goes";
        EXPECT_EQ(viewedCount(), row.viewed) << "the roadmap's visit ends when its column goes";
        EXPECT_EQ(state.roadmapViewing().has_value(), row.viewed == 0);
    }
}

TEST_F(WorkspaceColumnsTest, WithoutTheRuntimesStepsTheStateAloneIsPutRight)
{
    WorkspaceColumns bare{state, viewings, {{}, [] {}, [](const QString&) { return true; }, {}}};
    state.setShowSimulator(true);
    state.setBrowserOverlayPresented(true);
    bare.showChangesColumn();
    EXPECT_FALSE(state.showSimulator());
    EXPECT_FALSE(state.isBrowserOverlayPresented());
    EXPECT_TRUE(state.isChangesColumnPresented());
}

TEST_F(WorkspaceColumnsTest, ALinkOpensAsAColumnOnlySideBySide)
{
    sideBySide(false);
    EXPECT_FALSE(columns.openLinkAsColumn(fileA));
    EXPECT_EQ(state.linkedColumn(), std::nullopt);

    sideBySide(true);
    EXPECT_TRUE(columns.openLinkAsColumn(fileA));
    EXPECT_EQ(state.linkedColumn(), ChatLinkedColumn::file(fileA));
    EXPECT_TRUE(columns.openLinkAsColumn(fileA));
    EXPECT_EQ(state.linkedColumn(), ChatLinkedColumn::file(fileA)) << "the same column stays one";
    EXPECT_TRUE(columns.openLinkAsColumn(fileB));
    EXPECT_EQ(state.linkedColumn(), ChatLinkedColumn::file(fileB)) << "another file replaces the first";
}

TEST_F(WorkspaceColumnsTest, ClosingTheChangesRefreshesThemOnlyWhenTheyShowed)
{
    columns.closeChangesColumn();
    EXPECT_EQ(refreshes, 0);
    columns.showChangesColumn();
    columns.closeChangesColumn();
    columns.closeChangesColumn();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(state.isChangesColumnPresented());
}

TEST_F(WorkspaceColumnsTest, ClosingTheRoadmapEndsItsVisitOnceAndNothingWhenItIsNotShown)
{
    viewings.start(QStringLiteral("status_bar"));
    columns.closeRoadmapColumn();
    EXPECT_EQ(viewedCount(), 0);
    EXPECT_TRUE(state.roadmapViewing()) << "the visit of a sheet is not this column's";

    columns.presentRoadmapColumn();
    columns.closeRoadmapColumn();
    columns.closeRoadmapColumn();
    EXPECT_EQ(viewedCount(), 1);
    EXPECT_FALSE(state.isRoadmapColumnPresented());
}

TEST_F(WorkspaceColumnsTest, TheColumnsChatListOpensAnotherChatInThisWindowAndOnlyClosesForThisChat)
{
    state.setWindowSceneID(QStringLiteral("scene-1"));
    state.setLinkedColumn(ChatLinkedColumn::artifacts(QStringLiteral("known")));
    columns.openChatFromColumn(chat->id());
    EXPECT_EQ(state.linkedColumn(), std::nullopt);
    EXPECT_TRUE(openedChats.isEmpty());

    state.setLinkedColumn(ChatLinkedColumn::artifacts(QStringLiteral("known")));
    columns.openChatFromColumn(QStringLiteral("other-chat"));
    EXPECT_EQ(state.linkedColumn(), std::nullopt);
    EXPECT_EQ(openedChats, QStringList{"other-chat@scene-1"});
}

TEST_F(WorkspaceColumnsTest, OpenInFilesHandsTheFileToTheFilesPaneInPlaceOfTheColumn)
{
    state.setLinkedColumn(ChatLinkedColumn::file(fileA));
    columns.openInFiles(fileA);
    EXPECT_EQ(state.linkedColumn(), std::nullopt);
    EXPECT_EQ(state.linkedFileForFiles(), fileA);
}

} // namespace
} // namespace vosk::workspace_columns_tests
