#include "Foundation/CancellationToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace duzudevi;

TEST(CancellationToken, CallbacksRunOnceAndLateOnesRunAtOnce)
{
    CancellationToken token;
    int early = 0;
    int removed = 0;
    token.onCancel([&] { ++early; });
    const auto id = token.onCancel([&] { ++removed; });
    token.removeCallback(id);
    EXPECT_NO_THROW(token.throwIfCancelled());

    token.cancel();
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(early, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_THROW(token.throwIfCancelled(), CancelledError);

    int late = 0;
    token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(CancellationToken, CopiesShareTheStateAcrossThreads)
{
    CancellationToken token;
    std::atomic<int> calls = 0;
    for (int index = 0; index < 50; ++index)
        token.onCancel([&] { ++calls; });
    std::vector<std::thread> cancellers;
    for (int index = 0; index < 8; ++index)
        cancellers.emplace_back([copy = token] { copy.cancel(); });
    for (auto& thread : cancellers)
        thread.join();
    EXPECT_EQ(calls, 50);
}
