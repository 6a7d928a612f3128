#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Screens/Workspace/WorkspacePanePicker.h"

#include <QLabel>

namespace vosk::screens {
namespace {

// "tarnwick:" links the desktop hands to the running application.
class DeepLinkScreenTest : public ScreenTest<DeepLinkScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Orchard")); }};
    }

protected:
    // The shown line of the window that says the text; none while there is none.
    static QLabel* shownLine(const QString& text)
    {
        for (QLabel* label : findAll<QLabel>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(DeepLinkScreenTest, ALinkToAProjectTheAppDoesNotKnowIsExplainedInOneLineOfTheWindow)
{
    // The project's workspace, with its Chat / Files / Artifacts switch at the top.
    ASSERT_TRUE(startNewChat(QStringLiteral("Orchard")));
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    auto* panes = waitFor<WorkspacePanePicker>();
    ASSERT_TRUE(panes && panes->isVisible());
    const QRect panesBefore(panes->mapTo(window, QPoint(0, 0)), panes->size());
    const QString explanation = QStringLiteral("The project this link opens is not on this computer.");
    ASSERT_TRUE(deliverLink(QUrl(QStringLiteral("tarnwick://project/5EED0000-0000-4000-8000-0000000000FF?action=chat"))));

    QLabel* line = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (line = shownLine(explanation)) != nullptr; })) << "the window says nothing of the link";
    EXPECT_EQ(line->window(), window);
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_LE(line->height(), 2 * line->fontMetrics().height() + 2 * line->margin()) << "more than one line";
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(explanation)) << "the line is cut";

    // Drawn on top of the window: its own background with its text on it.
    const Screenshot shot = Screenshot::of(window);
    const QRect area = line->rect();
    const QColor background = line->palette().color(line->backgroundRole());
    const QColor text = line->palette().color(line->foregroundRole());
    EXPECT_GE(shot.countNear(line, area, background, 16), area.width() * area.height() / 2) << "the line's background is not shown";
    EXPECT_GE(shot.countNear(line, area, text, 64), 40) << "the line's text is not drawn";

    // It hides nothing: the switch is whole on screen beside it, and pressable.
    const QRect placed(line->mapTo(window, QPoint(0, 0)), line->size());
    const QRect panesNow(panes->mapTo(window, QPoint(0, 0)), panes->size());
    EXPECT_FALSE(placed.intersects(panesNow)) << "the notice covers the Chat / Files / Artifacts switch";
    EXPECT_TRUE(window->rect().contains(panesNow));
    QWidget* atTheSwitch = window->childAt(panesNow.center());
    EXPECT_TRUE(atTheSwitch && (atTheSwitch == panes || panes->isAncestorOf(atTheSwitch))) << "something lies over the switch";

    // A click puts it away, and the workspace takes its place back.
    click(line);
    EXPECT_TRUE(waitUntil([&] { return !line->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return QRect(panes->mapTo(window, QPoint(0, 0)), panes->size()) == panesBefore; }));
}

} // namespace vosk::screens
