/*
 * Replays holds and releases on a fresh exchange for each case and compares the count they leave,
 * which adds up but carries no debt from surplus releases.
 */
#include "Foundation/HttpClient.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

using namespace duzudevi;

TEST(HttpExchangeHolds, HoldsNestAndNeverGoBelowNone)
{
    testsupport::LoopbackHttpServer server;
    HttpClient client;
    struct Case {
        const char* name;
        std::vector<bool> calls;
        int holds;
    };
    // In the fourth row both releases leave the count at 0, so the last hold makes it 1; a count
    // allowed below zero would end at -1.
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"two holds", {true, true}, 2},
        {"two holds, one release", {true, true, false}, 1},
        {"more releases than holds", {false, false, true}, 1},
        {"released back to none", {true, false, false}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        HttpRequest request;
        request.url = server.url("/held");
        const std::unique_ptr<HttpExchange> exchange(client.start(request));

        for (const bool hold : test.calls)
            exchange->holdIdleDeadline(hold);

        EXPECT_EQ(exchange->idleHolds(), test.holds);
    }
}
