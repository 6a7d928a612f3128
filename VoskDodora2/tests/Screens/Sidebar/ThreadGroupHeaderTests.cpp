/*
 * Drives the real header widget through its buttons, labels, signals and context menu. The fixture
 * supplies the project, the icon store and a helper that lays the header out without putting it on
 * the screen. Tests then pass changed content to setContent and check that the same child widgets
 * follow it. The context menu is the exception: it reflects the content at the moment it is made,
 * so it has to be made again after each change.
 */
#include "Screens/Sidebar/ThreadGroupHeader.h"

#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/Sidebar/PlainButton.h"
#include "Screens/Sidebar/UnreadChatsBadge.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/RunningChatIndicator.h"

#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

// Member order matters here. The project is built from a folder of the environment, so the
// environment has to come first, and members are destroyed in the reverse order.
class ThreadGroupHeaderTest : public ::testing::Test {
protected:
    ThreadGroupHeaderContent content(const QString& name = QStringLiteral("Demo"))
    {
        ThreadGroupHeaderContent header;
        header.projectID = project.id();
        header.name = name;
        header.chatCount = 2;
        return header;
    }

    // Expects content whose project ID matches the fixture's project, as content() provides. The
    // caller owns the header, which has to go before the fixture's project and icon store that it
    // was built with.
    std::unique_ptr<ThreadGroupHeader> makeHeader(const ThreadGroupHeaderContent& shown)
    {
        auto header = std::make_unique<ThreadGroupHeader>(&project, shown, icons);
        // Fixed colours keep the pixel comparison below independent of the desktop theme.
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        header->setPalette(palette);
        header->resize(420, header->sizeHint().height());
        // The attribute lets show() run without a window appearing on the screen. The header still
        // has to be shown, since isVisible() is false for the children of a hidden widget.
        header->setAttribute(Qt::WA_DontShowOnScreen);
        header->show();
        // Lets pending layout and show events run, so that clicks and grabs meet final geometry.
        QApplication::processEvents();
        return header;
    }

    PinnedFont font;
    ManualAnimationClock clock;
    tests::ScopedProjectsEnvironment environment;
    // Gone before the environment: it waits for its work.
    ProjectIconStore icons;
    duzudevi::ProjectModel project{QStringLiteral("Demo"), environment.projectFolder(QStringLiteral("Demo"))};
};

TEST_F(ThreadGroupHeaderTest, ButtonsSpeakTheirParts)
{
    ThreadGroupHeaderContent shown = content();
    shown.isExpanded = false;
    const auto header = makeHeader(shown);
    EXPECT_EQ(header->iconButton()->accessibleName(), QStringLiteral("Demo Files"));
    EXPECT_EQ(header->titleButton()->accessibleName(), QStringLiteral("Demo, 2 threads"));
    EXPECT_EQ(header->titleButton()->accessibleDescription(), QStringLiteral("Collapsed"));
    EXPECT_EQ(header->newChatButton()->accessibleName(), QStringLiteral("New Chat in Demo"));
}

TEST_F(ThreadGroupHeaderTest, ANameThatLooksLikeHtmlShowsLiterally)
{
    // A QLabel left on automatic format would take this string for rich text, hide the tags and
    // try to load the image. The name comes from the user, so it has to appear character by
    // character, in the label as well as in the accessible name.
    const QString name = QStringLiteral("<b>x</b><img src=file:///etc/hostname>");
    const auto header = makeHeader(content(name));
    header->resize(900, header->height());
    QApplication::processEvents();
    const auto* label = header->findChild<QLabel*>(QStringLiteral("name"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(header->titleButton()->accessibleName().startsWith(name));
}

TEST_F(ThreadGroupHeaderTest, TapsDependOnSelectionMode)
{
    ThreadGroupHeaderContent shown = content();
    const auto header = makeHeader(shown);
    // The spies stay attached for the whole test, so the counts add up across both modes.
    QSignalSpy tapped(header.get(), &ThreadGroupHeader::tapped);
    QSignalSpy files(header.get(), &ThreadGroupHeader::openFilesRequested);
    QSignalSpy newChat(header.get(), &ThreadGroupHeader::newChatRequested);

    QTest::mouseClick(header->iconButton(), Qt::LeftButton);
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
    QTest::mouseClick(header->newChatButton(), Qt::LeftButton);
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(newChat.count(), 1);

    // In selection mode the icon no longer opens the files: a click on it counts as a tap on the
    // header, like one on the title. The tap count therefore goes from 1 to 3 while the files
    // count stays at 1.
    shown.isSelecting = true;
    header->setContent(shown);
    EXPECT_FALSE(header->newChatButton()->isVisible());
    EXPECT_TRUE(header->findChild<QLabel*>(QStringLiteral("selectionCircle"))->isVisible());
    EXPECT_TRUE(header->titleButton()->accessibleDescription().isEmpty());
    QTest::mouseClick(header->iconButton(), Qt::LeftButton);
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(tapped.count(), 3);

    shown.isSelecting = false;
    header->setContent(shown);
    EXPECT_TRUE(header->newChatButton()->isVisible());
}

TEST_F(ThreadGroupHeaderTest, ACollapsedGroupShowsItsMarkAndTheMissingTag)
{
    ThreadGroupHeaderContent shown = content();
    shown.isExpanded = false;
    shown.unreadCount = 3;
    shown.isFolderMissing = true;
    // The child pointers fetched below are used again after each setContent, so the test also
    // relies on the header updating its mark widgets rather than replacing them.
    const auto header = makeHeader(shown);
    const auto* badge = header->findChild<UnreadChatsBadge*>();
    const auto* running = header->findChild<RunningChatIndicator*>();
    EXPECT_TRUE(header->findChild<QLabel*>(QStringLiteral("missing"))->isVisible());
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    EXPECT_FALSE(running->isVisible());

    // The badge is drawn red at the trailing end of the title.
    const QImage image = header->grab().toImage();
    const QColor red = standardColor(StandardColor::red, header->palette());
    // Three pixels in from the badge's left edge at half its height, a point expected to show the
    // fill and not the digit. mapTo turns it into the header's coordinates, which are those of the
    // grabbed image.
    const QPoint centre = badge->mapTo(header.get(), QPoint(3, badge->height() / 2));
    EXPECT_EQ(image.pixelColor(centre).rgb(), red.rgb());

    // The three unread chats are still set, so the hidden badge shows that the running mark takes
    // precedence over it.
    shown.isRunning = true;
    header->setContent(shown);
    EXPECT_TRUE(running->isVisible());
    EXPECT_FALSE(badge->isVisible());

    shown.isExpanded = true;
    header->setContent(shown);
    EXPECT_FALSE(running->isVisible());
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(ThreadGroupHeaderTest, RemoveIsRefusedWhileARunningChatWorksInTheFolder)
{
    ThreadGroupHeaderContent shown = content();
    const auto header = makeHeader(shown);
    QSignalSpy removed(header.get(), &ThreadGroupHeader::removeRequested);
    // Made without a parent, so the unique_ptr is its sole owner. The menu is never opened;
    // triggering its action directly is enough to send the signal.
    std::unique_ptr<QMenu> menu(header->makeContextMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Remove"));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    EXPECT_EQ(removed.count(), 1);

    shown.isReachedByRunningChat = true;
    header->setContent(shown);
    menu.reset(header->makeContextMenu(nullptr));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());

    // The folder is still reached by a running chat, but in selection mode the action is gone
    // altogether, not just disabled.
    shown.isSelecting = true;
    header->setContent(shown);
    menu.reset(header->makeContextMenu(nullptr));
    EXPECT_TRUE(menu->actions().isEmpty());
}

} // namespace
} // namespace vosk::testing
