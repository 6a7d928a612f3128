#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "Views/Animation/FrameTicker.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ChatView.h"
#include "Views/Decorations/MorphingIdeas.h"
#include "Views/Decorations/MorphingIdeasTiming.h"

#include <QGraphicsEffect>
#include <QScrollArea>

namespace vosk::screens {
namespace {

// The example ideas over a new, empty chat without a project, in a window
// that lists the project "Quarry" (a project's chats start from their
// project, without ideas).
class EmptyChatIdeasScreenTest : public ScreenTest<EmptyChatIdeasScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Quarry")); }};
    }

protected:
    // The sidebar's New Chat: a chat of no project beside the list.
    static ChatScreen* startLoneChat()
    {
        auto* sidebar = waitFor<ProjectRowsNavigationView>();
        if (!sidebar)
            return nullptr;
        sidebar->startNewChat();
        ChatScreen* screen = nullptr;
        const bool shown = waitUntil([&] {
            screen = shownChatScreen();
            return screen && screen->inputBar() && !screen->viewModel().project();
        });
        return shown ? screen : nullptr;
    }

    static MorphingIdeas* shownIdeas()
    {
        MorphingIdeas* ideas = nullptr;
        const bool shown = waitUntil([&] { return (ideas = find<MorphingIdeas>()) && ideas->isVisible(); });
        return shown ? ideas : nullptr;
    }

    // The pixels of an area of the ideas that stand out from the ground
    // of the transcript at their top left corner.
    static int inked(MorphingIdeas* ideas, const QRectF& area)
    {
        const Screenshot shot = Screenshot::of(ideas);
        const QColor ground = shot.pixel(ideas, QPoint(1, 1));
        return shot.count(ideas, area.toAlignedRect(), [&](QColor pixel) { return !Screenshot::isNear(pixel, ground, 2); });
    }
};

} // namespace

TEST_F(EmptyChatIdeasScreenTest, TheIdeasFillTheTranscriptAtTheirDesignSizeWithTheWholeCaptionDrawn)
{
    ChatScreen* screen = startLoneChat();
    ASSERT_TRUE(screen);
    MorphingIdeas* ideas = shownIdeas();
    ASSERT_TRUE(ideas) << "an empty chat shows no ideas";
    auto* transcript = qobject_cast<QScrollArea*>(ideas->parentWidget());
    ASSERT_TRUE(transcript) << "the ideas lie over the transcript";
    ASSERT_TRUE(waitUntil([&] { return ideas->geometry() == transcript->viewport()->geometry(); }))
        << "the ideas cover " << ideas->width() << " x " << ideas->height() << " of a transcript of "
        << transcript->viewport()->width() << " x " << transcript->viewport()->height();

    const MorphingIdeas::Layout layout = ideas->currentLayout();
    EXPECT_EQ(layout.canvas.height(), MorphingIdeasTiming::designHeight);
    EXPECT_GE(layout.canvas.width(), MorphingIdeasTiming::designWidth);
    EXPECT_TRUE(QRectF(ideas->rect()).contains(layout.caption)) << "the caption is cut off";
    // The middle of the drawing holds the first idea's mark, and the caption
    // shows its text in the same ink.
    const QRectF middle(layout.canvas.center() - QPointF(40, 40), QSizeF(80, 80));
    EXPECT_TRUE(waitUntil([&] { return inked(ideas, middle) > 400; })) << "the mark is not drawn";
    EXPECT_TRUE(waitUntil([&] { return inked(ideas, layout.caption) > 100; })) << "the caption is not drawn";
    // Shown whole, they are drawn straight onto the screen, not offscreen
    // first for a fade on every frame.
    EXPECT_TRUE(waitUntil([&] { return !ideas->graphicsEffect() || !ideas->graphicsEffect()->isEnabled(); }))
        << "a finished fade still draws the ideas through its effect";
}

TEST_F(EmptyChatIdeasScreenTest, TheScreenTakesNoFramesWhileAnIdeaHoldsAndMovesOnToTheNext)
{
    ChatScreen* screen = startLoneChat();
    ASSERT_TRUE(screen);
    MorphingIdeas* ideas = shownIdeas();
    ASSERT_TRUE(ideas);
    FrameTicker& ticker = FrameTicker::shared();
    ASSERT_TRUE(waitUntil([&] { return !ticker.isRunning(); })) << "the ticker never stops over the empty chat";
    const int idea = ideas->frame().outgoing;
    ASSERT_TRUE(waitUntil([&] { return ticker.isRunning(); })) << "the next morph never begins";
    EXPECT_TRUE(waitUntil([&] { return ideas->frame().outgoing == (idea + 1) % MorphingIdeasTiming::ideaCount; }));
    EXPECT_TRUE(waitUntil([&] { return !ticker.isRunning(); })) << "the next idea holds still too";
}

} // namespace vosk::screens
