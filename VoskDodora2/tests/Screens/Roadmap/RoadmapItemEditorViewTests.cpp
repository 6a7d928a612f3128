/*
 * Checks RoadmapItemEditorView from opening to saving, for a new milestone and for a stored one.
 * The tests type into its fields, watch whether the save button is disabled, call save() and then
 * read the store to see what was written. The last two take the milestone away while the editor is
 * open, once through the model, which tells the editor, and once through the store, which leaves
 * it unaware until it saves.
 */
#include "Screens/Roadmap/RoadmapItemEditorView.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/RoadmapMockupStrip.h"
#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class RoadmapItemEditorViewTest : public ::testing::Test {
protected:
    RoadmapItemEditorViewTest()
    {
        RoadmapItem signIn = tests::roadmapTicket(QStringLiteral("a1"), QStringLiteral("Sign in"),
                                                  RoadmapItemStatus::inProgress);
        signIn.glyph = QStringLiteral("key");
        // The second mockup has no picture, so the strip should show one item and its header
        // should use the singular.
        signIn.mockups = {{QStringLiteral("m1"), QStringLiteral("Login"), QStringLiteral("A form."), QStringLiteral("img-1")},
                          {QStringLiteral("m2"), QStringLiteral("Later"), QStringLiteral("Not drawn."), std::nullopt}};
        tests::writeProjectRoadmap(project, tests::roadmapOf({signIn}));
        tests::writeMockupPicture(project, QStringLiteral("img-1"));
        model.write(model.store().read());
    }
    // Background work may still use the project folder or the model, which are destroyed after
    // this body, so it is waited for here.
    ~RoadmapItemEditorViewTest() override { QThreadPool::globalInstance()->waitForDone(); }

    static bool saveIsDisabled(const RoadmapItemEditorView& editor) { return editor.saveButton()->fields().isDisabled; }

    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
    ProjectRoadmapModel model{project, false};
    // Parent of the editors, which are locals of the tests and so are destroyed before it.
    QWidget window;
};

} // namespace

TEST_F(RoadmapItemEditorViewTest, ANewMilestoneIsSavedOnlyWithAllThreeTexts)
{
    RoadmapItemEditorView editor(model, std::nullopt, &window);
    editor.show();
    EXPECT_EQ(editor.title(), QStringLiteral("New Milestone"));
    // A milestone that does not exist yet has neither a status nor mockups to show.
    EXPECT_EQ(editor.statusValue(), nullptr);
    EXPECT_EQ(editor.mockupStrip(), nullptr);
    EXPECT_TRUE(saveIsDisabled(editor));

    // The spaces here and the line break below are deliberate: the stored texts are expected
    // without them.
    editor.titleField()->setText(QStringLiteral("  Watering log "));
    editor.descriptionField()->setPlainText(QStringLiteral("When each bed was watered.\n"));
    EXPECT_TRUE(saveIsDisabled(editor));
    editor.glyphField()->setText(QStringLiteral(" \t"));
    EXPECT_TRUE(saveIsDisabled(editor)) << "blank icon words";
    editor.glyphField()->setText(QStringLiteral("watering can"));
    ASSERT_FALSE(saveIsDisabled(editor));

    editor.save();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const Roadmap stored = model.store().read();
    // The fixture already stored one milestone, so the new one is second; the assertion also
    // guards the indexing that follows.
    ASSERT_EQ(stored.items.size(), 2u);
    EXPECT_EQ(stored.items[1].title, QStringLiteral("Watering log"));
    EXPECT_EQ(stored.items[1].description, QStringLiteral("When each bed was watered."));
    EXPECT_EQ(stored.items[1].glyph, QStringLiteral("watering can"));
}

TEST_F(RoadmapItemEditorViewTest, TheTitleFieldGrowsFromOneLineUpToThree)
{
    RoadmapItemEditorView editor(model, std::nullopt, &window);
    editor.show();
    const int oneLine = editor.titleField()->height();
    // 800 letters without a space: the field has to break inside the word to grow, and must stop
    // at three lines.
    editor.titleField()->setText(QString(40, QLatin1Char('w')).repeated(20));
    EXPECT_EQ(editor.titleField()->height(), editor.titleField()->heightForLines(3));
    EXPECT_GT(editor.titleField()->height(), 2 * oneLine);
}

TEST_F(RoadmapItemEditorViewTest, AnExistingMilestoneSavesItsChangedTrimmedTexts)
{
    RoadmapItemEditorView editor(model, QStringLiteral("a1"), &window);
    editor.show();
    EXPECT_EQ(editor.title(), QStringLiteral("Milestone"));
    EXPECT_EQ(editor.titleField()->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(editor.glyphField()->text(), QStringLiteral("key"));
    ASSERT_NE(editor.statusValue(), nullptr);
    EXPECT_EQ(editor.statusValue()->text(), QStringLiteral("In progress"));
    ASSERT_NE(editor.mockupStrip(), nullptr);
    EXPECT_EQ(editor.mockupHeader()->text(), QStringLiteral("Mockup")) << "one drawn mockup of two";
    EXPECT_EQ(editor.mockupStrip()->items().size(), 1);
    EXPECT_TRUE(saveIsDisabled(editor));

    editor.titleField()->setText(QStringLiteral("Sign in "));
    EXPECT_TRUE(saveIsDisabled(editor)) << "only a space at the end";
    // The ends are trimmed here too, but what remains differs from "Sign in", so saving becomes
    // possible.
    editor.titleField()->setText(QStringLiteral(" Sign in with a passkey "));
    ASSERT_FALSE(saveIsDisabled(editor));
    editor.save();
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    // Read from the store, not from the model, to prove that the change was written.
    const std::optional<RoadmapItem> stored = model.store().read().item(QStringLiteral("a1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, QStringLiteral("Sign in with a passkey"));
    EXPECT_EQ(stored->glyph, QStringLiteral("key"));
    EXPECT_EQ(model.roadmap().item(QStringLiteral("a1"))->title, QStringLiteral("Sign in with a passkey"))
        << "the model publishes what was stored";
}

TEST_F(RoadmapItemEditorViewTest, AMilestoneRemovedWhileOpenShowsRemovedAndCannotBeSaved)
{
    RoadmapItemEditorView editor(model, QStringLiteral("a1"), &window);
    editor.show();
    // The change enables saving first, so that the disabled button afterwards can only come from
    // the removal.
    editor.titleField()->setText(QStringLiteral("Log in"));
    ASSERT_FALSE(saveIsDisabled(editor));

    // Removing through the model publishes the change, and the open editor reacts without being
    // asked.
    ASSERT_TRUE(model.removeItem(QStringLiteral("a1")));
    EXPECT_TRUE(editor.showsRemoved());
    EXPECT_TRUE(saveIsDisabled(editor));
    EXPECT_EQ(editor.statusValue(), nullptr);
}

TEST_F(RoadmapItemEditorViewTest, AFailedSaveKeepsTheSheetOpenWithItsTextsAndSaysSo)
{
    RoadmapItemEditorView editor(model, QStringLiteral("a1"), &window);
    editor.show();
    editor.titleField()->setText(QStringLiteral("Log in"));
    // Removed behind the model's back, before it publishes the change.
    model.store().removeItems({QStringLiteral("a1")});
    // The editor still believes the milestone exists, so the attempt goes ahead and fails in the
    // store.
    editor.save();

    EXPECT_NE(editor.result(), QDialog::Accepted);
    ASSERT_NE(editor.failureAlert(), nullptr);
    EXPECT_EQ(editor.failureAlert()->text(), QStringLiteral("The roadmap could not be written. Please try again."));
    EXPECT_EQ(editor.failureAlert()->windowTitle(), QStringLiteral("Could Not Save"));
    // The typed title survives the failure, so the person can try again without retyping it.
    EXPECT_EQ(editor.titleField()->text(), QStringLiteral("Log in"));
}

} // namespace vosk::testing
