/*
 * Pins down the two widgets that WorkspacePaneTitle::make chooses between: a picker when it is
 * given a project name, and a plain label when it is not. The picker tests record what the
 * callback receives, so a click (which reports a choice) is told apart from setPane (which moves
 * the checked segment). The label tests take the scale first as a pure calculation and then on a
 * resized widget, where shrinking and cutting short act together. The fade test runs on a virtual
 * clock, so progress can be sampled frame by frame.
 */
#include "Screens/Workspace/WorkspacePaneTitle.h"

#include "Screens/Workspace/WorkspaceLoneChatTitle.h"
#include "Screens/Workspace/WorkspacePanePicker.h"
#include "Support/VirtualTime.h"
#include "Views/Animation/ReducedMotion.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_pane_title_tests {
namespace {

TEST(WorkspacePanePicker, ShowsArtifactsOnlyInARegularWidthAndNarrowsOtherwise)
{
    // One row per width class. Labels and symbols run in parallel: entry n of both describes the
    // nth button.
    struct Case {
        bool isRegularWidth;
        std::vector<QString> labels;
        std::vector<QString> symbols;
        int width;
    };
    // The widths come to 60 per segment: 3 x 60 = 180 with Artifacts, 2 x 60 = 120 without it. A
    // changed set of segments needs a changed width here too.
    const Case cases[] = {
        {true, {"Chat", "Files", "Artifacts"}, {"bubble.left.and.bubble.right", "folder", "tray.full"}, 180},
        {false, {"Chat", "Files"}, {"bubble.left.and.bubble.right", "folder"}, 120},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.isRegularWidth);
        WorkspacePanePicker picker(QStringLiteral("Garden"), row.isRegularWidth, WorkspacePane::chat, [](WorkspacePane) {});
        std::vector<QString> labels;
        std::vector<QString> symbols;
        // The lists are compared whole, so the order of the buttons is checked along with their
        // names, and an extra tool button anywhere inside the picker would fail the test.
        for (const QToolButton* button : picker.findChildren<QToolButton*>()) {
            labels.push_back(button->accessibleName());
            symbols.push_back(button->property("systemImage").toString());
        }
        EXPECT_EQ(labels, row.labels);
        EXPECT_EQ(symbols, row.symbols);
        EXPECT_EQ(picker.width(), row.width);
        EXPECT_EQ(picker.accessibleName(), QStringLiteral("Garden"));
        EXPECT_EQ(picker.title(), QStringLiteral("Show"));
    }
}

TEST(WorkspacePanePicker, AChoiceOfAnotherPaneGoesToTheHostOnceAndTheHostsPaneIsChecked)
{
    std::vector<WorkspacePane> chosen;
    // Starting on files makes the first click below a repeat of the current pane and the two after
    // it real changes.
    WorkspacePanePicker picker(QStringLiteral("Garden"), true, WorkspacePane::files,
                               [&](WorkspacePane pane) { chosen.push_back(pane); });
    EXPECT_TRUE(picker.segmentButton(WorkspacePane::files)->isChecked());

    picker.segmentButton(WorkspacePane::files)->click();
    EXPECT_TRUE(chosen.empty()) << "the pane shown already";
    // The callback just records and does not call setPane in answer, yet the second click must
    // still be reported: a choice does not wait for the host to confirm the one before.
    picker.segmentButton(WorkspacePane::artifacts)->click();
    picker.segmentButton(WorkspacePane::chat)->click();
    EXPECT_EQ(chosen, (std::vector<WorkspacePane>{WorkspacePane::artifacts, WorkspacePane::chat}));

    // The last click was on chat, so this moves the check back. The second expectation rules out
    // two checked segments at once.
    picker.setPane(WorkspacePane::files);
    EXPECT_TRUE(picker.segmentButton(WorkspacePane::files)->isChecked());
    EXPECT_FALSE(picker.segmentButton(WorkspacePane::chat)->isChecked());
}

TEST(WorkspacePaneTitle, AProjectGetsThePickerAndALoneChatItsTitleAsPlainText)
{
    const std::unique_ptr<QWidget> picker(WorkspacePaneTitle::make({QStringLiteral("Garden"), QStringLiteral("Chat"), false,
                                                                    WorkspacePane::chat, [](WorkspacePane) {}}));
    EXPECT_NE(qobject_cast<WorkspacePanePicker*>(picker.get()), nullptr);

    // Qt would read the tags as markup if the label guessed its format. A chat title is free text,
    // so it has to appear with its tags and ampersand as typed.
    const QString title = QStringLiteral("<b>Plans</b> & notes");
    const std::unique_ptr<QWidget> lone(
        WorkspacePaneTitle::make({std::nullopt, title, true, WorkspacePane::chat, [](WorkspacePane) {}}));
    auto* label = qobject_cast<WorkspaceLoneChatTitle*>(lone.get());
    ASSERT_NE(label, nullptr);
    label->show();
    // Far wider than the title needs, so neither shrinking nor cutting short can alter the text
    // and scale compared below.
    label->resize(2000, 30);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), title);
    EXPECT_EQ(label->scale(), 1.0);
}

TEST(WorkspaceLoneChatTitle, ShrinksToFitButNotBelowItsLeastScaleThenCutsShort)
{
    struct Case {
        double textWidth;
        double room;
        double scale;
    };
    // The scale is room divided by text width, held between 0.72 and 1: 80 / 100 gives 0.8, 50 /
    // 100 would give 0.5 and is raised to 0.72, and 200 / 100 is capped at 1. An empty title has
    // width 0 and must give 1 rather than divide by zero.
    for (const Case row : {Case{100, 200, 1}, Case{100, 100, 1}, Case{100, 80, 0.8}, Case{100, 50, 0.72}, Case{0, 0, 1}}) {
        SCOPED_TRACE(row.room);
        EXPECT_DOUBLE_EQ(WorkspaceLoneChatTitle::fittingScale(row.textWidth, row.room), row.scale);
    }

    WorkspaceLoneChatTitle label(QStringLiteral("A rather long title for a chat that goes on and on"));
    label.show();
    // Too narrow for this title even at the least scale, so both measures apply. The accessible
    // name keeps the full title, because a screen reader gains nothing from the cut.
    label.resize(60, 30);
    EXPECT_DOUBLE_EQ(label.scale(), WorkspaceLoneChatTitle::minimumScale);
    EXPECT_NE(label.text(), label.title()) << "cut short";
    EXPECT_EQ(label.accessibleName(), label.title());
}

TEST(WorkspaceLoneChatTitle, ANewTitleFadesInAsTheOldFadesOutOnTheWorkspacesSpringAndAtOnceUnderReducedMotion)
{
    using namespace std::chrono_literals;
    // Declared before the label, so the clock outlives the widget whose fade it drives.
    testing::VirtualTime time;
    WorkspaceLoneChatTitle label(QStringLiteral("New Chat"));
    label.resize(300, 30);
    label.show();
    EXPECT_EQ(label.fadeProgress(), 1) << "the first title shows at once";

    label.setTitle(QStringLiteral("Garden plans"));
    EXPECT_EQ(label.text(), QStringLiteral("Garden plans")) << "the text is the new one at once";
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Garden plans"));
    std::vector<double> progress;
    // Samples after each virtual frame must not fall, must have left 0 by the first and must not
    // reach 1 by the sixth; a jump straight to the end would fail the last of these.
    for (int frame = 0; frame < 6; ++frame) {
        time.advance(testing::VirtualTime::frame);
        progress.push_back(label.fadeProgress());
    }
    EXPECT_GT(progress.front(), 0);
    EXPECT_LT(progress.back(), 1) << "still fading after six frames";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Grabbed before the clock moves on, since the comparison below needs a picture from the
    // middle of the fade.
    const QImage midway = label.grab().toImage();
    time.advance(2s);
    EXPECT_EQ(label.fadeProgress(), 1);
    EXPECT_NE(label.grab().toImage(), midway) << "both titles, faded, are drawn on the way";

    label.setTitle(QStringLiteral("Garden plans"));
    EXPECT_EQ(label.fadeProgress(), 1) << "the same title does not fade";

    // The setting is shared by the whole process, so it is turned off again at the end; left on,
    // it would remove the animation from tests that run later.
    ReducedMotion::shared().setOn(true);
    label.setTitle(QStringLiteral("Orchard"));
    EXPECT_EQ(label.fadeProgress(), 1);
    EXPECT_EQ(label.text(), QStringLiteral("Orchard"));
    ReducedMotion::shared().setOn(false);
}

} // namespace
} // namespace vosk::workspace_pane_title_tests
