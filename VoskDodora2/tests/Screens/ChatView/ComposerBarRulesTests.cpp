/*
 * Checks the rules that turn a composer Snapshot into its buttons, text height, placeholder, first
 * focus, Return action and layout value. The tests start from idle(), change a few fields and
 * compare the rule's answer with a written-out expectation. No widget or clock takes part, and
 * measured heights are handed in as plain numbers. The larger tests run tables whose case name is
 * printed on failure.
 */
#include "Screens/ChatView/ComposerBarRules.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace ComposerBarRules;

constexpr double line = 17;

// canSend is derived from the trimmed text, so " \n " gives false and "Plant" gives true. A test
// that needs real text which can't be sent has to set canSend back to false itself.
Snapshot idle(const QString& text = {})
{
    Snapshot s;
    s.draftText = text;
    s.canSend = !text.trimmed().isEmpty();
    s.lineHeight = line;
    return s;
}

TEST(ComposerBarRulesTest, TheButtonsFollowTheTurnTheFlightAndThePause)
{
    struct Case {
        const char* name;
        Snapshot s;
        Buttons expected;
    };
    // canSend stays true here, so the expected false and dimmedOpacity come from isSending alone.
    Snapshot sending = idle(QStringLiteral("Plant"));
    sending.isSending = true;
    Snapshot compacting = idle(QStringLiteral("Plant"));
    compacting.isCompacting = true;
    compacting.canSend = false;
    // Blank and real text in a running turn differ in the fifth and sixth expected values: blank
    // gives true, false and real text gives false, true.
    Snapshot runningBlank = idle(QStringLiteral(" \n "));
    runningBlank.isProcessing = true;
    Snapshot runningText = idle(QStringLiteral("Use blue pots"));
    runningText.isProcessing = true;
    runningText.canSend = false;
    Snapshot paused = idle(QStringLiteral("Plant"));
    paused.hasResumableRequest = true;
    paused.canSend = false;
    // Differs from paused in showSimulator only, which turns the last expected value from true to
    // false.
    Snapshot pausedBesideSimulator = paused;
    pausedBesideSimulator.showSimulator = true;
    const Case cases[] = {
        {"idle, empty", idle(), {true, false, dimmedOpacity, false, false, false, false}},
        {"idle, text", idle(QStringLiteral("Plant")), {true, true, 1, false, false, false, false}},
        {"a send flies", sending, {true, false, dimmedOpacity, false, false, false, false}},
        {"compacting", compacting, {true, false, dimmedOpacity, false, false, false, false}},
        {"running, blank text", runningBlank, {false, false, 1, true, true, false, false}},
        {"running, text", runningText, {false, false, 1, true, false, true, false}},
        {"paused", paused, {true, false, dimmedOpacity, false, false, false, true}},
        {"paused beside a simulator", pausedBesideSimulator, {true, false, dimmedOpacity, false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buttons(c.s), c.expected) << c.name;
}

// Without a card height the measured text is held between two and eight lines: 17 becomes 34, 85
// stays 85 and 204 becomes 136. With maximumComposerHeight set, the room left in the card is the
// upper bound instead and may exceed eight lines, as the 196 for the hidden strip does.
TEST(ComposerBarRulesTest, TheTextAreaIsTwoLinesWhenEmptyAndGrowsWithinTheRoomOfTheCard)
{
    struct Case {
        const char* name;
        Snapshot s;
        double expected;
    };
    Snapshot shortText = idle(QStringLiteral("Plant"));
    shortText.compactTextFieldHeight = line;
    Snapshot fiveLines = idle(QStringLiteral("1\n2\n3\n4\n5"));
    fiveLines.compactTextFieldHeight = 5 * line;
    // The height comes from the measured field, not from newlines in the draft: this text has none
    // and still counts as twelve lines.
    Snapshot twelveLines = idle(QStringLiteral("many"));
    twelveLines.compactTextFieldHeight = 12 * line;
    // 300 high at most, a paused row of 58, controls not measured yet:
    // 300 - (44 + 58 + 2 × 10 + 64) = 114.
    Snapshot capped = twelveLines;
    capped.maximumComposerHeight = 300;
    capped.hasResumableRequest = true;
    capped.measuredPausedControlsHeight = 58;
    // The room would be 150 - 186 = -36, so the minimum of two lines, 34, wins over the card.
    Snapshot tight = capped;
    tight.maximumComposerHeight = 150;
    // A flight hides the strip, whose height then stops counting.
    Snapshot stripHidden = twelveLines;
    stripHidden.maximumComposerHeight = 300;
    stripHidden.pendingAttachmentCount = 2;
    stripHidden.measuredAttachmentsHeight = 80;
    stripHidden.measuredControlsHeight = 30;
    stripHidden.isSending = true;
    // Showing the strip costs its 80 and one more gap of 10, so 300 - 194 leaves 106 instead of
    // 196. Both are below the text's 204, so the card decides both results.
    Snapshot stripShown = stripHidden;
    stripShown.isSending = false;
    const Case cases[] = {
        {"empty", idle(), 2 * line},
        {"one line of text", shortText, 2 * line},
        {"five lines", fiveLines, 5 * line},
        {"twelve lines without a cap", twelveLines, 8 * line},
        {"capped by the card", capped, 114},
        {"never below two lines", tight, 2 * line},
        {"strip hidden while sending", stripHidden, 300 - (30 + 10 + 64)},
        {"strip shown", stripShown, 300 - (30 + 80 + 20 + 64)},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(textHeight(c.s), c.expected) << c.name;
}

TEST(ComposerBarRulesTest, ThePlaceholderNamesWhatTheTextWillReferTo)
{
    Snapshot followUp = idle();
    followUp.isHistoryEmpty = false;
    Snapshot screen = idle();
    screen.showSimulator = true;
    Snapshot page = screen;
    page.hasPageMenu = true;
    EXPECT_EQ(placeholder(idle()), QStringLiteral("Type here..."));
    EXPECT_EQ(placeholder(followUp), QStringLiteral("Follow up..."));
    EXPECT_EQ(placeholder(screen), QStringLiteral("Reference on screen"));
    EXPECT_EQ(placeholder(page), QStringLiteral("Reference on page"));
}

TEST(ComposerBarRulesTest, OnlyAnEmptyIdleChatWithNothingElseOnScreenTakesTheFocusByItself)
{
    struct Case {
        const char* name;
        void (*change)(Snapshot&);
        bool wants;
    };
    // A row changes at most one field of a fresh idle snapshot, so a failing row names the
    // condition at fault. The first row changes nothing and proves that the starting point does
    // want the focus.
    const Case cases[] = {
        {"empty idle chat", [](Snapshot&) {}, true},
        {"already taken", [](Snapshot& s) { s.hasTakenInitialFocus = true; }, false},
        {"auto focus off", [](Snapshot& s) { s.autoFocusForEmptyChat = false; }, false},
        {"has history", [](Snapshot& s) { s.isHistoryEmpty = false; }, false},
        {"running", [](Snapshot& s) { s.isProcessing = true; }, false},
        {"paused request", [](Snapshot& s) { s.hasResumableRequest = true; }, false},
        {"attachment surface expanded", [](Snapshot& s) { s.isAttachmentMenuExpanded = true; }, false},
        {"beside a simulator", [](Snapshot& s) { s.showSimulator = true; }, false},
        {"annotating", [](Snapshot& s) { s.isAnnotationMode = true; }, false},
    };
    for (const Case& c : cases) {
        Snapshot s = idle();
        c.change(s);
        EXPECT_EQ(wantsInitialFocus(s), c.wants) << c.name;
    }
}

TEST(ComposerBarRulesTest, ReturnSendsWhenItMaySteersWhileATurnRunsAndElseDoesNothing)
{
    Snapshot running = idle(QStringLiteral("Use blue pots"));
    running.isProcessing = true;
    running.canSend = false;
    running.canSteer = true;
    Snapshot runningWhileSending = running;
    runningWhileSending.isSending = true;
    // canSend is still true, yet Return must do nothing, so a second send can't start from the key
    // during the first.
    Snapshot sending = idle(QStringLiteral("Plant"));
    sending.isSending = true;
    EXPECT_EQ(returnAction(idle(QStringLiteral("Plant"))), ReturnAction::send);
    EXPECT_EQ(returnAction(idle()), ReturnAction::none);
    EXPECT_EQ(returnAction(sending), ReturnAction::none);
    EXPECT_EQ(returnAction(running), ReturnAction::steer);
    EXPECT_TRUE(maySteer(running));
    EXPECT_FALSE(maySteer(runningWhileSending)) << "no steering while a send flies";
}

TEST(ComposerBarRulesTest, TheLayoutValueSaysPausedOnlyInTheNormalVariantAndCountsOnlyAShownStrip)
{
    // The steps below build on this one snapshot, so their order matters.
    Snapshot s = idle();
    s.hasResumableRequest = true;
    s.pendingAttachmentCount = 3;
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(layout(s), (ComposerLayout{true, 3}));
    s.isSending = true;
    EXPECT_EQ(layout(s), (ComposerLayout{true, 0}));
    s.showSimulator = true;
    EXPECT_EQ(layout(s), (ComposerLayout{false, 0}));
    s.isProcessing = true;
    // The simulator goes off again because it alone already cleared the paused flag above and
    // would mask the effect of isProcessing.
    s.showSimulator = false;
    EXPECT_FALSE(isPaused(s)) << "a running turn is not paused";
}

} // namespace
} // namespace vosk::testing
