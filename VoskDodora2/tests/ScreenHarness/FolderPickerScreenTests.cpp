#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"

#include "Projects/ProjectsManager.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>

// Where the Open Folder picker starts, and what a person sees of the folder
// it takes: the alert of a refused one, the list's row of an added one.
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
        return shownPicker();
    }

    // The sidebar's folder picker once it shows; none when none does.
    static QFileDialog* shownPicker()
    {
        QFileDialog* picker = nullptr;
        waitUntil([&] {
            ProjectRowsNavigationView* sidebar = shownSidebar();
            picker = sidebar ? sidebar->folderPicker() : nullptr;
            return picker && picker->isVisible();
        });
        return picker && picker->isVisible() ? picker : nullptr;
    }

    static std::string shownFolder(const QFileDialog* picker) { return QDir::cleanPath(picker->directory().absolutePath()).toStdString(); }

    // The folder put into the shown picker's name field whole, so that no
    // completion list takes the keys, and taken with the picker's own
    // button; false (and a failed test) when no picker took it. Without a
    // window manager the picker a menu opened gets the keyboard late: the
    // name goes in while the field may not have it yet.
    static bool chooseInPicker(const QString& folder)
    {
        QFileDialog* picker = shownPicker();
        if (!picker) {
            ADD_FAILURE() << "no folder picker was shown";
            return false;
        }
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = picker->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QAbstractButton* choose = nullptr;
        for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*>()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                choose = button;
        }
        if (!name || !choose) {
            ADD_FAILURE() << "the picker has no name field or no button to choose with";
            return false;
        }
        name->setText(folder);
        if (!waitUntil([&] { return choose->isEnabled(); })) {
            ADD_FAILURE() << "the picker does not let the folder be chosen";
            return false;
        }
        click(choose);
        if (!waitUntil([&] { return !shownSidebar()->folderPicker(); })) {
            ADD_FAILURE() << "the picker did not close";
            return false;
        }
        return true;
    }

    // File → Open Folder… in the window's menu bar.
    static bool openFolderFromTheFileMenu()
    {
        auto* window = waitFor<SceneWindow>();
        return window && chooseMenuCommand(window, QStringLiteral("File"), QStringLiteral("Open Folder…"));
    }

    // Add Project → Open Folder… in the sidebar's More menu.
    static bool openFolderFromTheMoreMenu() { return pickAddProjectEntry(QStringLiteral("Open Folder…")); }
};

// Whether the X server shows the window in front of every other: the
// screen's pixels where it is mapped are, nearly all, those the window
// paints. A window the server keeps behind another shows that one's.
bool isShownInFront(QWidget* window)
{
    const std::optional<QRect> frame = ScreenDisplay::shownFrame(window);
    if (!frame)
        return false;
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage onScreen = window->screen()
                                ->grabWindow(0, frame->x(), frame->y(), frame->width(), frame->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    if (own.size() != onScreen.size())
        return false;
    qsizetype same = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x)
            same += Screenshot::isNear(own.pixelColor(x, y), onScreen.pixelColor(x, y), 8) ? 1 : 0;
    }
    return same >= qsizetype(own.width()) * own.height() * 9 / 10;
}

// A folder opened as a project through one of the two menus that offer it.
struct OpenFolderWay {
    const char* folder;
    const char* menu;
    std::function<bool()> open;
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

namespace vosk::screens {

// The home folder holds every other folder of the person's: the intake
// refuses it, also when the picker opens beside a folder chosen before, and
// the alert that says so stands in front of the window once the picker has
// gone, with no window manager to raise it.
TEST_F(FolderPickerScreenTest, TheFileMenusOpenFolderShowsTheRefusalOfTheHomeFolderInFront)
{
    ASSERT_TRUE(openFolderFromTheFileMenu());
    ASSERT_TRUE(chooseInPicker(app().home().makeFolder(QStringLiteral("Work/Quince"))));
    ASSERT_TRUE(waitUntil([] { return app().app().projectsManager().projectNamed(QStringLiteral("Quince")) != nullptr; }));
    const qsizetype projectCount = app().app().projectsManager().projects().size();

    ASSERT_TRUE(openFolderFromTheFileMenu());
    ASSERT_TRUE(chooseInPicker(app().home().path()));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = shownSidebar()->openFolderAlert()) && alert->isVisible(); }))
        << "no alert was shown";
    EXPECT_EQ(alert->windowTitle().toStdString(), "Could Not Open Folder");
    EXPECT_EQ(alert->text().toStdString(),
        "“~” can't be a project: it holds your other folders or the app's own data. Choose a folder of your own.");
    EXPECT_TRUE(waitUntil([&] { return isShownInFront(alert); }))
        << "the alert is not in front: "
        << Screenshot::of(alert->parentWidget()).save(QStringLiteral("home-refusal")).toStdString();
    ASSERT_TRUE(answerQuestion(alert, QStringLiteral("OK")));
    EXPECT_TRUE(waitUntil([] { return !shownSidebar()->openFolderAlert(); }));
    EXPECT_EQ(app().app().projectsManager().projects().size(), projectCount);
}

// A folder added as a project stands in the sidebar's list as soon as it
// is added, whichever menu it came through.
TEST_F(FolderPickerScreenTest, AFolderOpenedAsAProjectIsListedAtOnce)
{
    const std::vector<OpenFolderWay> ways{
        {"Lime", "the File menu", [] { return openFolderFromTheFileMenu(); }},
        {"Fig", "the More menu", [] { return openFolderFromTheMoreMenu(); }},
    };
    for (const OpenFolderWay& way : ways) {
        SCOPED_TRACE(way.menu);
        const QString name = QString::fromLatin1(way.folder);
        ASSERT_TRUE(way.open());
        ASSERT_TRUE(chooseInPicker(app().home().makeFolder(QStringLiteral("Work/") + name)));
        ASSERT_TRUE(waitUntil([&] { return app().app().projectsManager().projectNamed(name) != nullptr; }))
            << "no project was added";
        EXPECT_TRUE(waitUntil([&] { return findProjectHeader(name) != nullptr; }))
            << "the list shows no row of the project: "
            << readListThrough(waitFor<ThreadListView>()).join(QStringLiteral(" | ")).toStdString();
    }
}

} // namespace vosk::screens
