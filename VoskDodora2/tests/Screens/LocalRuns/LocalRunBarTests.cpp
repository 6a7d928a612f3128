#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/LocalRuns/LocalRunBarContent.h"

#include "Core/LocalRuns/LocalRunsFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vosk::testing {
namespace {

const QString key = QStringLiteral("/p/site");

RunFailure failure(bool endedAfterStarting)
{
    return RunFailure{QStringLiteral("site"), QStringLiteral("`npm start`, from .tarnwick/launch.json,"),
                      QStringLiteral("exited with code 1 before opening a port"), endedAfterStarting, QStringLiteral("oops"),
                      std::nullopt, std::nullopt};
}

RunBar barIn(RunBar::Phase phase, const QString& name = QStringLiteral("site"))
{
    return RunBar{QUuid::createUuid(), key, name, std::move(phase)};
}

TEST(LocalRunBarContentTest, startingOffersStopAndAFailureOffersItsMessageForTheAgent)
{
    RunFailure custom = failure(false);
    custom.customTitle = QStringLiteral("The build failed");
    custom.customFixPrompt = QStringLiteral("Fix the build.");
    const QString sentence = QStringLiteral("`npm start`, from .tarnwick/launch.json, exited with code 1 before opening a port.");
    struct Case {
        RunBar bar;
        LocalRunBarContent expected;
    };
    const Case cases[] = {
        {barIn(RunBar::Starting{QStringLiteral("npm start")}), {QStringLiteral("Starting site…"), QStringLiteral("npm start"), true, QString()}},
        {barIn(RunBar::Failed{failure(false)}), {QStringLiteral("site didn't start"), sentence, false, failure(false).askAgentMessage()}},
        {barIn(RunBar::Failed{failure(true)}), {QStringLiteral("site stopped running"), sentence, false, failure(true).askAgentMessage()}},
        {barIn(RunBar::Failed{custom}), {QStringLiteral("The build failed"), sentence, false, QStringLiteral("Fix the build.")}},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(LocalRunBarContent::of(entry.bar), entry.expected) << entry.expected.title.toStdString();
}

TEST(LocalRunBarTest, showsTheChatsBarAsPlainTextAndSendsTheFailureToTheAgent)
{
    LocalRuns runs{LocalRuns::Services{}};
    QStringList sent;
    QWidget window;
    LocalRunBar view(runs, QStringLiteral("chat"), [&](const QString& message) { sent.append(message); }, &window);
    window.show();
    EXPECT_FALSE(view.isVisible());

    RunFailure outside = failure(false);
    outside.repositoryName = QStringLiteral("<b>site</b>");
    runs.showFailure(outside, key, QStringLiteral("other chat"));
    EXPECT_FALSE(view.isVisible());
    runs.showFailure(outside, key, QStringLiteral("chat"));
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("<b>site</b> didn't start"));
    EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.detailLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(view.stopButton()->isVisible());
    ASSERT_TRUE(view.askAgentButton()->isVisible());
    EXPECT_EQ(view.askAgentButton()->text(), QStringLiteral("Ask Agent to Fix"));

    QTest::mouseClick(view.askAgentButton(), Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{outside.askAgentMessage()});
    EXPECT_EQ(runs.bar(QStringLiteral("chat")), std::nullopt);
    EXPECT_FALSE(view.isVisible());

    runs.setBar(QStringLiteral("chat"), barIn(RunBar::Starting{QStringLiteral("npm start")}));
    ASSERT_TRUE(view.isVisible());
    EXPECT_TRUE(view.stopButton()->isVisible());
    EXPECT_FALSE(view.askAgentButton()->isVisible());
    QTest::mouseClick(view.dismissButton(), Qt::LeftButton);
    EXPECT_EQ(runs.bar(QStringLiteral("chat")), std::nullopt);
    EXPECT_EQ(sent.size(), 1);
}

using LocalRunBarStopTest = LocalRunsTest;

TEST_F(LocalRunBarStopTest, stopEndsThePersonsRunWhileItStarts)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const QString command = launchFile(site, QStringLiteral("sleep"), {QStringLiteral("600")}, std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    QWidget window;
    LocalRunBar view(runs, gardenChat, {}, &window);
    window.show();

    const StartOutcome starting = begin(site, gardenChat, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isVisible() && runs.hasRun(site.url); }));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Starting site…"));
    QTest::mouseClick(view.stopButton(), Qt::LeftButton);
    finished(starting);
    ASSERT_TRUE(starting->value);
    EXPECT_EQ(*starting->value, RunOutcome{RunOutcome::Stopped{}});
    EXPECT_FALSE(view.isVisible());
}

} // namespace
} // namespace vosk::testing
