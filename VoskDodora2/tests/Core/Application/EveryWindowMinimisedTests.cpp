/*
 * Checks when the windows count as all minimised, first through the static rule over a given list,
 * then through a watcher that follows real windows and signals the change. In both, a window that
 * still shows is enough to prevent it.
 */
#include "Core/Application/EveryWindowMinimised.h"

#include "RunTask.h"

#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace vosk::every_window_minimised_tests {
namespace {

TEST(EveryWindowMinimised, HoldsOnlyWhenSomeWindowIsMinimisedAndNoneShows)
{
    QWindow shown;
    shown.show();
    QWindow minimised;
    minimised.show();
    minimised.showMinimized();
    // Never shown, so it is neither showing nor minimised: it doesn't spoil the rule beside a
    // minimised window, and doesn't satisfy it alone.
    QWindow hidden;
    struct Case {
        const char* name;
        QList<QWindow*> windows;
        bool holds;
    };
    const std::vector<Case> cases{
        {"no window", {}, false},
        {"one showing", {&shown}, false},
        {"one minimised", {&minimised}, true},
        {"one minimised, one showing", {&minimised, &shown}, false},
        {"one minimised, one hidden", {&hidden, &minimised}, true},
        {"only hidden", {&hidden}, false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(EveryWindowMinimised::holdsFor(row.windows), row.holds) << row.name;
}

TEST(EveryWindowMinimised, TellsOnceWhenTheLastWindowShowingIsMinimised)
{
    EveryWindowMinimised watcher;
    QSignalSpy entered(&watcher, &EveryWindowMinimised::didEnterBackground);
    QWindow first;
    QWindow second;
    first.show();
    second.show();
    first.showMinimized();
    // Lets pending window events run first, so that a signal sent too early would already be in
    // the spy.
    QCoreApplication::processEvents();
    EXPECT_TRUE(entered.isEmpty()) << "one window still shows";

    second.showMinimized();
    ASSERT_TRUE(testsupport::waitUntil([&] { return entered.size() == 1; }));
    EXPECT_TRUE(watcher.isInBackground());

    // The first window stays minimised, so the second one's return alone has to end the background
    // state. Without that wait the next minimising might not count as a new change.
    second.showNormal();
    first.showMinimized();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !watcher.isInBackground(); }));
    second.showMinimized();
    ASSERT_TRUE(testsupport::waitUntil([&] { return entered.size() == 2; })) << "again after a window came back";
}

} // namespace
} // namespace vosk::every_window_minimised_tests
