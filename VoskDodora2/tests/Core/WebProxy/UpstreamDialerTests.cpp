// The dial's last judgement: its server is judged again when it answers, by
// the rule as it stands then, not as it stood when the host was looked up.

#include "Core/WebProxy/UpstreamDialer.h"

#include "EchoServer.h"
#include "ProxyExchange.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

using namespace vosk;
using namespace proxytests;
using namespace std::chrono_literals;

namespace {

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
    bool connected = false;
    std::optional<ProxyRefusal> failure;
    QObject::connect(&dialer, &UpstreamDialer::connected, [&] { connected = true; });
    QObject::connect(&dialer, &UpstreamDialer::failed, [&](const ProxyRefusal& refusal) { failure = refusal; });
    dialer.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return connected || failure; }));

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

} // namespace
