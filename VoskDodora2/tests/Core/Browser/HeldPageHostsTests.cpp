// The addresses a held page's hosts resolve to, pinned for the page's life.

#include "Core/Browser/HeldPageHosts.h"

#include "RunTask.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

using Addresses = HeldPageHosts::Addresses;

QCoro::Task<Addresses> answer(Addresses addresses)
{
    co_return addresses;
}

// Suspends at the gate until the test finishes the promise, so the lookup stays pending as long as
// the test wants. Both parameters are taken by value because the coroutine outlives the call that
// made it and keeps them in its frame.
QCoro::Task<Addresses> answerOnceOpen(QFuture<void> gate, Addresses addresses)
{
    co_await gate;
    co_return addresses;
}

const Addresses loopback{QHostAddress("127.0.0.1")};
const Addresses publicAddress{QHostAddress("93.184.216.34")};

duzudevi::WebAddressPolicy policyWith(duzudevi::WebAddressPolicy::Resolver resolve)
{
    return duzudevi::WebAddressPolicy{std::move(resolve), duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
}

} // namespace

TEST(HeldPageHosts, AHostKeepsItsFirstAnswerForThePageLife)
{
    auto lookups = std::make_shared<std::atomic<int>>(0);
    // The first lookup answers loopback and a later one would answer the public address, so a
    // second lookup would show up in the result as well as in the count.
    HeldPageHosts hosts(policyWith([lookups](QString) { return answer(lookups->fetch_add(1) == 0 ? loopback : publicAddress); }));

    EXPECT_EQ(hosts.addressesOf(QStringLiteral("rebind.example.com")), loopback);
    // The upper-case spelling has to find the same pinned answer; a lookup of its own would raise
    // the count to 2.
    EXPECT_EQ(hosts.addressesOf(QStringLiteral("REBIND.example.com")), loopback);
    EXPECT_EQ(lookups->load(), 1);
}

TEST(HeldPageHosts, ALookupPastTheWaitGivesNoAnswerYetAndAnswersTheHostsNextRequest)
{
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    auto lookups = std::make_shared<std::atomic<int>>(0);
    HeldPageHosts hosts(policyWith([lookups, future = gate->future()](QString) {
        ++*lookups;
        return answerOnceOpen(future, publicAddress);
    }),
        10ms);

    // With the gate still shut, the 10 ms wait runs out. No value means "not known yet", which is
    // different from a list of addresses.
    EXPECT_EQ(hosts.addressesOf(QStringLiteral("slow.example.com")), std::nullopt);
    gate->finish();

    // Each poll is another request for the same host. The count of 1 below shows that the polls
    // pick up the lookup already under way instead of starting new ones.
    ASSERT_TRUE(testsupport::waitUntil([&] { return hosts.addressesOf(QStringLiteral("slow.example.com")).has_value(); }));
    EXPECT_EQ(hosts.addressesOf(QStringLiteral("slow.example.com")), publicAddress);
    EXPECT_EQ(lookups->load(), 1);
}
