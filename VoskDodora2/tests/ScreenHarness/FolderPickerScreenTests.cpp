#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <string>

// Where the Open Folder picker starts.
namespace vosk::screens {
namespace {

class FolderPickerScreenTest : public ScreenTest<FolderPickerScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Orchard")); }};
    }

protected:
    // Ctrl+Shift+O, as the X server delivers a person's keys; the picker
    // that opens, none when none did.
    static QFileDialog* openFolderPicker()
    {
        auto* window = waitFor<SceneWindow>();
        if (!window || !activate(window))
            return nullptr;
        QTest::keyClick(window->windowHandle(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QFileDialog* picker = nullptr;
        waitUntil([&] {
            ProjectRowsNavigationView* sidebar = shownSidebar();
            picker = sidebar ? sidebar->folderPicker() : nullptr;
            return picker && picker->isVisible();
        });
        return picker;
    }

    static std::string shownFolder(const QFileDialog* picker) { return QDir::cleanPath(picker->directory().absolutePath()).toStdString(); }
};

} // namespace

TEST_F(FolderPickerScreenTest, StartsInTheHomeFolderThenBesideTheFolderChosenLast)
{
    const QString home = QDir::cleanPath(app().home().path());
    ASSERT_NE(QDir::cleanPath(QDir::currentPath()), home) << "the test must tell the working folder from the home folder";

    QFileDialog* picker = openFolderPicker();
    ASSERT_TRUE(picker) << "Ctrl+Shift+O showed no folder picker";
    EXPECT_EQ(shownFolder(picker), home.toStdString()) << "not the program's working folder " << QDir::currentPath().toStdString();

    const QString chosen = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Work/Plum")));
    // Typed into the picker's name field and taken with Return, as a person does.
    auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name) << "the picker has no name field";
    type(name, chosen);
    press(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shownSidebar()->folderPicker(); })) << "the picker did not close";

    picker = openFolderPicker();
    ASSERT_TRUE(picker) << "Ctrl+Shift+O showed no folder picker the second time";
    EXPECT_EQ(shownFolder(picker), QDir::cleanPath(home + QStringLiteral("/Work")).toStdString());
    ASSERT_EQ(picker->selectedFiles().size(), 1);
    EXPECT_EQ(QDir::cleanPath(picker->selectedFiles().first()).toStdString(), chosen.toStdString());
    press(picker, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !shownSidebar()->folderPicker(); })) << "the picker did not close";
}

} // namespace vosk::screens
