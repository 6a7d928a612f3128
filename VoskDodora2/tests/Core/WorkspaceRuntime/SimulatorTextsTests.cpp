#include "Core/WorkspaceRuntime/IOSBuildPrompt.h"
#include "Core/WorkspaceRuntime/SimulatorEraseTexts.h"

#include <gtest/gtest.h>

namespace vosk::simulator_texts_tests {
namespace {

ScopedRepository repositoryKeyed(const QString& key)
{
    ScopedRepository repository;
    repository.key = key;
    repository.url = QStringLiteral("/projects/Orchard/") + key;
    repository.owner = QStringLiteral("/projects/Orchard");
    repository.ownerKey = key;
    return repository;
}

TEST(IOSBuildPrompt, NamesTheRepositoryAsTheAgentSeesIt)
{
    const QString rest = QStringLiteral(
        ". Nothing says how to build it yet: no single Xcode project and scheme were found. Work out the workspace "
        "or project and the scheme, and run it with run_app. Fix only what stops it from running, and stop as soon "
        "as it is up.");
    for (const QString& key : {QStringLiteral("."), QStringLiteral("ios-app"), QStringLiteral("../Shared/app")})
        EXPECT_EQ(IOSBuildPrompt::text(repositoryKeyed(key)), QStringLiteral("Run ") + key + rest) << key.toStdString();
}

TEST(SimulatorEraseTexts, TheMessageNamesTheSimulatorLiterally)
{
    EXPECT_EQ(SimulatorEraseTexts::title, "Erase This Simulator?");
    EXPECT_EQ(SimulatorEraseTexts::eraseLabel, "Erase");
    EXPECT_EQ(SimulatorEraseTexts::cancelLabel, "Cancel");
    struct Case {
        QString name;
        QString message;
    };
    const std::vector<Case> cases{
        {"iPhone 16", "Everything on iPhone 16 goes, your app and its data included. The next Run starts it afresh."},
        {"<b>iPad</b>", "Everything on <b>iPad</b> goes, your app and its data included. The next Run starts it afresh."},
    };
    for (const Case& row : cases)
        EXPECT_EQ(SimulatorEraseTexts::message(row.name), row.message);
}

} // namespace
} // namespace vosk::simulator_texts_tests
