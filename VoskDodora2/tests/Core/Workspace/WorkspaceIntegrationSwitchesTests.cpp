#include "Core/Workspace/WorkspaceIntegrationSwitches.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_integration_switches_tests {
namespace {

// A chat of the project "Garden", whose state folder the configured library
// keeps under its meta folder.
class WorkspaceIntegrationSwitchesTest : public ::testing::Test {
protected:
    void TearDown() override { ThreadScreens::remove(chat->id()); }

    std::unique_ptr<WorkspaceState> stateFor(std::shared_ptr<duzudevi::ProjectModel> chatProject) const
    {
        WorkspaceInputs inputs;
        inputs.chat = chat;
        inputs.project = std::move(chatProject);
        WorkspaceStart start;
        start.chatHasBrowserPage = [](const QString&) { return false; };
        return std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
    }

    void writeSwitches(const QByteArray& bytes) const
    {
        const QString folder = environment.stateFolder(QStringLiteral("garden"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(duzudevi::ProjectIntegrationSwitches::filePath(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ProjectModel> project =
        std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Garden"), environment.projectFolder(QStringLiteral("garden")));
    std::shared_ptr<duzudevi::ChatModel> chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
};

TEST_F(WorkspaceIntegrationSwitchesTest, TheProjectsSwitchesFileGivesTheStateItsSwitchedOffIntegrations)
{
    writeSwitches(R"({"off": ["i-linear"]})");
    const std::unique_ptr<WorkspaceState> state = stateFor(project);
    WorkspaceIntegrationSwitches::load(*state);
    EXPECT_EQ(state->integrationOffIDs(), QSet<QString>{QStringLiteral("i-linear")});

    writeSwitches(R"({"off": ["i-linear")");
    WorkspaceIntegrationSwitches::load(*state);
    EXPECT_TRUE(state->integrationOffIDs().isEmpty()) << "a damaged file switches nothing off";
}

TEST_F(WorkspaceIntegrationSwitchesTest, WithoutAProjectOrItsFolderNothingIsSwitchedOff)
{
    writeSwitches(R"({"off": ["i-linear"]})");
    const std::unique_ptr<WorkspaceState> lone = stateFor(nullptr);
    lone->setIntegrationOffIDs({QStringLiteral("stale")});
    WorkspaceIntegrationSwitches::load(*lone);
    EXPECT_TRUE(lone->integrationOffIDs().isEmpty());

    const std::unique_ptr<WorkspaceState> folderless =
        stateFor(std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Garden"), QString()));
    folderless->setIntegrationOffIDs({QStringLiteral("stale")});
    WorkspaceIntegrationSwitches::load(*folderless);
    EXPECT_TRUE(folderless->integrationOffIDs().isEmpty());
}

} // namespace
} // namespace vosk::workspace_integration_switches_tests
