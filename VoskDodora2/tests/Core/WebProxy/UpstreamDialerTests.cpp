// The dial's last judgement: its server is judged again when it answers, by
// the rule as it stands then, not as it stood when the host was looked up,
// and as this computer when the kernel made the connection to it.

#include "Core/WebProxy/UpstreamDialer.h"

#include "EchoServer.h"
#include "OwnNetworkNamespace.h"
#include "ProxyExchange.h"
#include "RunTask.h"

#include <QNetworkInterface>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace vosk;
using namespace proxytests;
using namespace std::chrono_literals;

namespace {

// Starts the dial and waits until it connected or failed; false on a hang.
bool dialsToItsEnd(UpstreamDialer& dialer, std::optional<ProxyRefusal>& failure)
{
    bool connected = false;
    // Heard only while this waits.
    const QObject listening;
    QObject::connect(&dialer, &UpstreamDialer::connected, &listening, [&] { connected = true; });
    QObject::connect(&dialer, &UpstreamDialer::failed, &listening, [&](const ProxyRefusal& refusal) { failure = refusal; });
    dialer.start();
    return testsupport::waitUntil([&] { return connected || failure; });
}

enum class WhileDialling { nothingChanges, aHoldOnAPageElsewhereBegins };

struct DialCase {
    const char* name;
    WhileDialling change;
    std::optional<ProxyRefusal> expectedFailure; // none: it connects
};

class UpstreamDialerJudgement : public ::testing::TestWithParam<DialCase> {};

TEST_P(UpstreamDialerJudgement, JudgesItsServerAgainWhenItAnswers)
{
    const DialCase& example = GetParam();
    EchoServer server;
    auto rule = std::make_shared<ConnectionRule>(standInPolicy(), 1min);
    // Judged while no page was held, as the proxy judged its host.
    const QList<QHostAddress> judged{thisComputer};
    ASSERT_TRUE(rule->allowsEach(judged, server.port()));
    if (example.change == WhileDialling::aHoldOnAPageElsewhereBegins)
        rule->beginHold(false);

    UpstreamDialer dialer(judged, server.port(), rule, 10s, 0, nullptr);
    std::optional<ProxyRefusal> failure;
    ASSERT_TRUE(dialsToItsEnd(dialer, failure));

    ASSERT_EQ(failure.has_value(), example.expectedFailure.has_value());
    if (failure) {
        EXPECT_EQ(failure->status, example.expectedFailure->status);
        EXPECT_EQ(failure->engineError, example.expectedFailure->engineError);
    } else {
        const std::unique_ptr<QTcpSocket> socket(dialer.takeSocket());
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(socket->peerAddress(), thisComputer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dials, UpstreamDialerJudgement,
    ::testing::Values(DialCase{"StillAllowedConnects", WhileDialling::nothingChanges, std::nullopt},
                      DialCase{"RefusedMeanwhileFailsAsARefusedAddress", WhileDialling::aHoldOnAPageElsewhereBegins,
                               ProxyRefusal::blocked()}),
    [](const ::testing::TestParamInfo<DialCase>& info) { return std::string(info.param.name); });

// Stands for an address that was this computer's when the kernel connected
// to it, and no longer was when the connection was judged: the rule takes it
// for another computer's, and only the connection tells.
std::optional<QHostAddress> ownAddressOnANetwork()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    }
    return std::nullopt;
}

TEST(UpstreamDialerJudgementOfItsConnection, AConnectionTheKernelMadeToThisComputerIsJudgedAsLoopbacks)
{
    const std::optional<QHostAddress> own = ownAddressOnANetwork();
    if (!own)
        GTEST_SKIP() << "this computer has no address on a network";
    EchoServer server(*own);
    const QHostAddress ownAddress = *own;
    auto rule = std::make_shared<ConnectionRule>(
        duzudevi::WebAddressPolicy{testsupport::nameTableResolver({}),
                                   [ownAddress](const QHostAddress& address) { return address == ownAddress; }},
        1min);
    rule->beginHold(false);
    ASSERT_TRUE(rule->allowsEach({ownAddress}, server.port()));

    UpstreamDialer dialer({ownAddress}, server.port(), rule, 10s, 0, nullptr);
    std::optional<ProxyRefusal> failure;
    ASSERT_TRUE(dialsToItsEnd(dialer, failure));

    ASSERT_TRUE(failure.has_value()) << "a held page elsewhere reached this computer";
    EXPECT_EQ(failure->status, ProxyRefusal::blocked().status);
}

// Addresses the kernel delivers to this computer though no socket names
// them as its source: a prefix on the loopback interface brings its whole
// range with the prefix's own address as the source, as a local route with
// a source of its own does. Refused to a held page, though the rule takes
// them for another computer's.
struct KernelRouteCase {
    const char* name;
    QStringList ipArguments;
    QHostAddress dialled;

    friend void PrintTo(const KernelRouteCase& example, std::ostream* out) { *out << example.name; }
};

class UpstreamDialerJudgementByTheKernelsRoute : public ::testing::TestWithParam<KernelRouteCase> {};

TEST_P(UpstreamDialerJudgementByTheKernelsRoute, AnAddressTheKernelDeliversHereIsJudgedAsLoopbacks)
{
    namespace ownNetwork = testsupport::OwnNetworkNamespace;
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    ownNetwork::addAddress(QHostAddress(QStringLiteral("192.0.2.1")));
    ownNetwork::runIp(GetParam().ipArguments);
    EchoServer server(QHostAddress::AnyIPv4);
    const QHostAddress dialled = GetParam().dialled;
    auto rule = std::make_shared<ConnectionRule>(
        duzudevi::WebAddressPolicy{testsupport::nameTableResolver({}),
                                   [dialled](const QHostAddress& address) { return address == dialled; }},
        1min);
    rule->beginHold(false);

    UpstreamDialer dialer({dialled}, server.port(), rule, 10s, 0, nullptr);
    std::optional<ProxyRefusal> failure;
    ASSERT_TRUE(dialsToItsEnd(dialer, failure));

    ASSERT_TRUE(failure.has_value()) << "a held page elsewhere reached this computer";
    EXPECT_EQ(failure->status, ProxyRefusal::blocked().status);
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.connections() == 1; })) << "the kernel made no connection to judge";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, UpstreamDialerJudgementByTheKernelsRoute,
    ::testing::Values(KernelRouteCase{"APrefixOnLoopback",
                                      {QStringLiteral("address"), QStringLiteral("add"), QStringLiteral("10.77.0.1/24"),
                                       QStringLiteral("dev"), QStringLiteral("lo")},
                                      QHostAddress(QStringLiteral("10.77.0.5"))},
                      KernelRouteCase{"ALocalRouteWithASourceOfItsOwn",
                                      {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("local"),
                                       QStringLiteral("198.51.100.0/24"), QStringLiteral("dev"), QStringLiteral("lo"),
                                       QStringLiteral("src"), QStringLiteral("192.0.2.1")},
                                      QHostAddress(QStringLiteral("198.51.100.9"))}),
    [](const ::testing::TestParamInfo<KernelRouteCase>& info) { return std::string(info.param.name); });

} // namespace
