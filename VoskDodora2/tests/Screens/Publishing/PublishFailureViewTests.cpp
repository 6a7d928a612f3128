/*
 * Builds PublishFailureView from hand-made failures and checks the labels, the error box and the
 * agent button it creates. One helper makes the failures and varies only the code, the step and
 * the lines. The last test also shows the view and clicks its button, because the prompt has to
 * reach the callback and match what PublishFailurePrompt builds for the same failure.
 */
#include "Screens/Publishing/PublishFailureView.h"

#include "Core/Publishing/PublishFailurePrompt.h"
#include "Views/Controls/ProminentButton.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// Counts from 1, so an expected tail can be worked out from the number of lines.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(QStringLiteral("error %1").arg(line));
    return lines;
}

PublishFailure failure(const char* code, std::optional<QString> step, std::optional<QStringList> lines)
{
    // The fixed message contains tags, which gives the plain-text check something that rich text
    // would swallow.
    return {std::nullopt, QString::fromLatin1(code), QStringLiteral("<b>The build</b> failed."), std::move(step),
            std::move(lines), std::nullopt};
}

TEST(PublishFailureView, ShowsTheMessageTheStepAndTheLastTwentyErrorLines)
{
    PublishFailureView view(failure("publish_failed", QStringLiteral("npm run build"), numberedLines(25)), {});
    EXPECT_EQ(view.heading()->text(), QStringLiteral("It didn't publish"));
    EXPECT_EQ(view.message()->text(), QStringLiteral("<b>The build</b> failed."));
    EXPECT_EQ(view.message()->textFormat(), Qt::PlainText) << "outside text shows as written";
    ASSERT_TRUE(view.stepLine());
    EXPECT_EQ(view.stepLine()->text(), QStringLiteral("Step: npm run build"));
    ASSERT_TRUE(view.errorLines());
    // Of 25 lines mid(5) drops the first five, leaving "error 6" to "error 25".
    EXPECT_EQ(view.errorLines()->toPlainText(), numberedLines(25).mid(5).join(QLatin1Char('\n')));
    EXPECT_TRUE(view.errorLines()->isReadOnly());
    EXPECT_EQ(view.errorLines()->lineWrapMode(), QPlainTextEdit::NoWrap) << "long lines scroll sideways";
    EXPECT_EQ(view.askAgentButton(), nullptr) << "no hand-off given";
}

TEST(PublishFailureView, WithoutStepOrErrorLinesShowsNeither)
{
    struct Row {
        const char* name;
        std::optional<QString> step;
        std::optional<QStringList> lines;
    };
    const Row rows[] = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", QString(), QStringList()},
    };
    for (const Row& row : rows) {
        PublishFailureView view(failure("files", row.step, row.lines), {});
        EXPECT_EQ(view.stepLine(), nullptr) << row.name;
        EXPECT_EQ(view.errorLines(), nullptr) << row.name;
    }
}

TEST(PublishFailureView, AsksTheAgentOnlyForFailuresItCanMendAndHandsItThePrompt)
{
    QStringList handed;
    const auto askAgent = [&handed](const QString& prompt) { handed.append(prompt); };
    // A callback is given here, so a missing button can only come from the failure's code.
    for (const char* code : {"timeout", "signed_out", "go_live"}) {
        PublishFailureView view(failure(code, std::nullopt, std::nullopt), askAgent);
        EXPECT_EQ(view.askAgentButton(), nullptr) << code;
    }
    const PublishFailure mendable = failure("publish_failed", QStringLiteral("vite build"), numberedLines(80));
    PublishFailureView view(mendable, askAgent);
    ASSERT_TRUE(view.askAgentButton());
    EXPECT_EQ(view.askAgentButton()->text(), QStringLiteral("Ask Agent to Fix"));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.askAgentButton(), Qt::LeftButton);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.front(), PublishFailurePrompt::agentPrompt(mendable));
    // The last fifty of 80 lines run from 31 to 80, so 31 is the oldest one that must be there.
    EXPECT_TRUE(handed.front().contains(QStringLiteral("error 31\n"))) << "the prompt carries fifty lines";
}

} // namespace
} // namespace vosk
