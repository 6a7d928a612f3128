/*
 * Checks an AnchoredPopover in two parts. The static place function is pure geometry, so it is fed
 * plain rectangles and needs no widget. The live popover is then presented and hidden around a
 * real anchor button, with the event loop turned by hand to show when a deferred action runs and
 * when it is dropped.
 */
#include "Views/Controls/AnchoredPopover.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using vosk::AnchoredPopover;

TEST(AnchoredPopoverPlacement, BelowTheAnchorUnlessOnlyAboveHasRoomAndAlwaysOnTheScreen)
{
    // For the first row the anchor's centre is x = 420, so the left edge is 420 - 160 = 260, and
    // the top is 130 + the gap of 6 = 136. Above an anchor at y = 700 the top is 700 - 6 - 200 =
    // 494. At the right edge the centred x of 820 is pulled back to 1000 - 320 = 680.
    const QRect screen(0, 0, 1000, 800);
    const QSize size(320, 200);
    struct Case {
        const char* name;
        QRect anchor;
        // Empty lets place choose the side; true holds the popover above even where there is room
        // below, as in the last row.
        std::optional<bool> keepAbove;
        AnchoredPopover::Placement expected;
    };
    const Case cases[] = {
        {"room below: centred under the anchor", QRect(400, 100, 40, 30), std::nullopt,
            {QRect(260, 136, 320, 200), false}},
        {"no room below: above", QRect(400, 700, 40, 30), std::nullopt, {QRect(260, 494, 320, 200), true}},
        {"near the left edge: held inside", QRect(10, 100, 40, 30), std::nullopt, {QRect(0, 136, 320, 200), false}},
        {"near the right edge: held inside", QRect(960, 100, 40, 30), std::nullopt, {QRect(680, 136, 320, 200), false}},
        {"kept above while growing", QRect(400, 250, 40, 30), true, {QRect(260, 44, 320, 200), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnchoredPopover::place(c.anchor, size, screen, 6, c.keepAbove), c.expected);
    }
    // Above would need 606 points and has 300; below would end at 336 + 600 = 936, past 800.
    EXPECT_FALSE(AnchoredPopover::place(QRect(400, 300, 40, 30), QSize(320, 600), screen, 6).above)
        << "with room on neither side the popover stays below";
}

TEST(AnchoredPopover, RunsTheDeferredActionOnceAfterHidingAndOnlyWhileTheAnchorLives)
{
    QWidget window;
    window.resize(400, 300);
    auto* anchor = new QPushButton(QStringLiteral("Model"), &window);
    window.show();

    auto* popover = new AnchoredPopover(anchor);
    popover->setContent(new QLabel(QStringLiteral("Free Models")));
    int dismissals = 0;
    QObject::connect(popover, &AnchoredPopover::dismissed, [&] { ++dismissals; });
    popover->present();
    ASSERT_TRUE(popover->isVisible());

    int runs = 0;
    popover->runAfterHiding([&] {
        EXPECT_FALSE(popover->isVisible()) << "the action starts only once the popover is gone";
        ++runs;
    });
    popover->hide();
    EXPECT_EQ(runs, 0) << "the action waits for a later turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dismissals, 1);

    popover->present();
    // This action must not touch the popover, which is deleted before the event loop turns.
    popover->runAfterHiding([&] { ++runs; });
    popover->hide();
    delete popover;
    delete anchor;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "an action whose anchor is gone is dropped";
}
