#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"
#include "Screens/ChatView/FlightSendTransition.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/SteerFlight/SteerSendFlight.h"
#include "Support/VirtualTime.h"

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

// The composer's text view reaches the screen's flight through the adapter:
// it registers as the source, hears sends start and end, and a newer
// composer's registration survives an older composer going away.
TEST(FlightSendTransitionTest, TheComposerRegistersHearsSendsAndLeavesANewerComposerInPlace)
{
    VirtualTime time;
    QWidget screen;
    screen.resize(600, 400);
    ChatPromptSendTransitionCoordinator coordinator(&screen, time.schedule(), [&time] { return time.now(); });
    FlightSendTransition transition(coordinator);
    EXPECT_EQ(&transition.steerFlight(), coordinator.steerFlight());

    auto older = std::make_unique<ImagePasteTextView>(&transition, &screen);
    EXPECT_EQ(coordinator.sourceTextView(), older.get());

    int changes = 0;
    transition.watchSending(older.get(), [&changes] { ++changes; });
    bool landed = true;
    const qint64 generation = transition.beginSend(QStringLiteral("Hello"), {}, 0, [&landed](bool finished) { landed = finished; });
    EXPECT_TRUE(transition.isSending());
    EXPECT_GE(changes, 1);
    coordinator.cancelSend();
    EXPECT_FALSE(transition.isSending());
    EXPECT_FALSE(landed);
    transition.promptTaken(true, 0, generation); // stale: changes nothing
    EXPECT_FALSE(transition.isSending());

    auto newer = std::make_unique<ImagePasteTextView>(&transition, &screen);
    older.reset();
    EXPECT_EQ(coordinator.sourceTextView(), newer.get()) << "only the registered view is forgotten";
    newer.reset();
    EXPECT_EQ(coordinator.sourceTextView(), nullptr);
}

} // namespace
} // namespace vosk::testing
