/*
 * Opens the real file dialogs for images and for files, fills them in through their own widgets
 * and checks what comes back. A pick call returns with the dialog still open and the answer
 * arrives later through a callback, so each test stores it in the fixture and waits for it.
 */
#include "Screens/Workspace/FileDialogAttachmentPickers.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::file_dialog_attachment_pickers_tests {
namespace {

class FileDialogAttachmentPickersTest : public ::testing::Test {
protected:
    FileDialogAttachmentPickersTest()
    {
        window.resize(800, 600);
        window.show();
    }

    // Types the quoted names into the open dialog and takes them, as a person does.
    void choose(const QStringList& names)
    {
        // A failed ASSERT leaves just this helper, not the test that called it; the test then
        // fails again when no answer comes.
        QFileDialog* dialog = pickers.openDialog();
        ASSERT_TRUE(dialog);
        // The names typed below are bare, so they resolve against this folder.
        dialog->setDirectory(folder.path());
        // This is the object name of the name field inside Qt's own widget dialog; a native dialog
        // has no such child.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        // Several names go into one field as "a.pdf" "b.txt", each in quotes, which is how the
        // dialog tells them apart.
        QStringList quoted;
        for (const QString& name : names)
            quoted.append(u'"' + name + u'"');
        field->setText(quoted.join(u' '));
        QTest::keyClick(field, Qt::Key_Return);
    }

    testsupport::TemporaryFolder folder;
    QWidget window;
    FileDialogAttachmentPickers pickers;
    // Empty until the callback has run; a cancel fills it with an empty list, so the two can be
    // told apart.
    std::optional<QStringList> picked;
};

} // namespace

TEST_F(FileDialogAttachmentPickersTest, TheImagePickerOpensWithoutWaitingAndAnswersWithAtMostItsCount)
{
    QStringList names;
    // The content is a single letter, not a picture: the dialog goes by the name, and nothing here
    // decodes the file.
    for (int index = 1; index <= 7; ++index)
        names.append(QFileInfo(folder.writeFile(QStringLiteral("photo%1.png").arg(index), "x")).fileName());
    pickers.pickImages(&window, 5, [&](QStringList paths) { picked = paths; });
    ASSERT_TRUE(pickers.openDialog());
    EXPECT_TRUE(pickers.openDialog()->isVisible()) << "open() returns with the dialog shown";
    EXPECT_EQ(pickers.openDialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(pickers.openDialog()->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(pickers.openDialog()->nameFilters().join(u' ').contains(QStringLiteral("*.png")));

    choose(names);
    ASSERT_TRUE(testsupport::waitUntil([&] { return picked.has_value(); }));
    // Seven files are taken and the limit is five, so two are dropped; the first one named is
    // among those kept.
    ASSERT_EQ(picked->size(), 5);
    EXPECT_EQ(QFileInfo(picked->front()).fileName(), QStringLiteral("photo1.png"));
}

TEST_F(FileDialogAttachmentPickersTest, TheFilePickerOffersPdfAndTextAndACancelAnswersWithNothing)
{
    pickers.pickFiles(&window, [&](QStringList paths) { picked = paths; });
    QFileDialog* dialog = pickers.openDialog();
    ASSERT_TRUE(dialog);
    const QString filters = dialog->nameFilters().join(u' ');
    EXPECT_TRUE(filters.contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(filters.contains(QStringLiteral("*.txt")));
    // Rejecting is what Cancel does, and the caller must still be answered.
    dialog->reject();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picked.has_value(); }));
    EXPECT_TRUE(picked->isEmpty());
}

TEST_F(FileDialogAttachmentPickersTest, SeveralFilesComeBackTogether)
{
    const QString a = folder.writeFile(QStringLiteral("a.pdf"), "%PDF");
    const QString b = folder.writeFile(QStringLiteral("b.txt"), "b");
    pickers.pickFiles(&window, [&](QStringList paths) { picked = paths; });
    choose({QStringLiteral("a.pdf"), QStringLiteral("b.txt")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return picked.has_value(); }));
    // Whole paths come back, in the order the names were typed.
    EXPECT_EQ(*picked, (QStringList{a, b}));
}

} // namespace vosk::file_dialog_attachment_pickers_tests
