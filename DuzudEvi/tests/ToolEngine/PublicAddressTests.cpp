#include "RunTask.h"

#include "Foundation/WebAddressPolicy.h"
#include "ToolEngine/VidivToolManager.h"
#include "ToolEngine/WebFetchRedirectGuard.h"

#include <QHostAddress>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

struct HostCase {
    const char* host;
    bool refused;
};

void expectJudgements(const std::vector<HostCase>& cases)
{
    for (const HostCase& row : cases) {
        SCOPED_TRACE(row.host);
        EXPECT_EQ(VidivToolManager::isPrivateHost(QString::fromUtf8(row.host)), row.refused);
    }
}

} // namespace

TEST(PublicAddresses, NamesAreJudgedByTheirText)
{
    expectJudgements({
        {"localhost", true},
        {"LocalHost", true},
        {"printer.localhost", true},
        {"nas.local", true},
        {"api.internal", true},
        {"router.home.arpa", true},
        {"box.lan", true},
        {"intranet", true},
        {"", true},
        {"[]", true},
        {"example.com.", true},
        {"example.com", false},
        {"Example.COM", false},
        {"home.arpa", false},
        {"docs.local-first.dev", false},
        {"x.0xff", true},
    });
}

TEST(PublicAddresses, IPv4AddressesAreRefusedInPrivateRangesAndUnusualForms)
{
    expectJudgements({
        {"10.0.0.1", true},
        {"127.0.0.1", true},
        {"0.0.0.0", true},
        {"100.64.0.1", true},
        {"100.127.255.255", true},
        {"169.254.1.1", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"192.0.0.8", true},
        {"192.168.1.1", true},
        {"198.18.0.1", true},
        {"198.19.0.1", true},
        {"224.0.0.1", true},
        {"255.255.255.255", true},
        {"1.2.3", true},
        {"1.2.3.4.5", true},
        {"1.2.3.256", true},
        {"127.1", true},
        {"0x7f.0.0.1", true},
        {"1.2.3.0x4", true},
        {"1.2.0003.4", true},
        {"2130706433", true},
        // Digits of other scripts read as numbers, but never as an address.
        {"1.2.3.\u0664", true},
        {"8.8.8.\uff18", true},
        {"100.63.255.255", false},
        {"100.128.0.1", false},
        {"172.15.0.1", false},
        {"172.32.0.1", false},
        {"192.0.2.1", false},
        {"198.20.0.1", false},
        {"203.0.113.5", false},
        {"223.255.255.255", false},
        {"001.002.003.004", false},
    });
}

TEST(PublicAddresses, IPv6AddressesAreRefusedByTheirFirstGroupAndWhatTheyCarry)
{
    expectJudgements({
        {"[::1]", true},
        {"::", true},
        {"[::ffff:127.0.0.1]", true},
        {"[::ffff:8.8.8.8]", true},
        {"0:0:0:0:0:0:0:1", true},
        {"[fd12::1]", true},
        {"[fc00::1]", true},
        {"[fe80::1]", true},
        {"[FEBF::1]", true},
        {"[12345::1]", true},
        {"[2a00::zz]", true},
        // Beyond the first group: multicast, site-local, and IPv4 addresses
        // carried by NAT64 and 6to4.
        {"[ff02::1]", true},
        {"[fec0::1]", true},
        {"[64:ff9b::10.0.0.1]", true},
        {"[64:ff9b::7f00:1]", true},
        {"[64:ff9b:1::1]", true},
        {"[2002:c0a8:0101::1]", true},
        {"[2002:7f00:1::]", true},
        {"[2a00::1]", false},
        {"[2001:db8::1]", false},
        {"[64:ff9b::8.8.8.8]", false},
        {"[2002:0808:0808::1]", false},
    });
}

TEST(PublicAddresses, LookedUpAddressesFollowTheSameRules)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"127.0.0.1", true},  {"10.1.2.3", true},       {"169.254.169.254", true}, {"::1", true},
        {"::ffff:10.0.0.1", true}, {"fd00::5", true},   {"64:ff9b::a00:1", true},  {"8.8.8.8", false},
        {"2a00:1450::1", false}, {"203.0.113.5", false},
    };
    for (const auto& [text, refused] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VidivToolManager::isPrivateAddress(QHostAddress(QString::fromLatin1(text))), refused);
    }
    EXPECT_TRUE(VidivToolManager::isPrivateAddress(QHostAddress()));
}

TEST(PublicAddresses, ModelTextBecomesAPublicHttpsURLOrNothing)
{
    const std::vector<std::pair<const char*, const char*>> accepted{
        {"example.com/docs/page.html", "https://example.com/docs/page.html"},
        {"HtTp://example.com/a/b?q=1&r=2", "https://example.com/a/b?q=1&r=2"},
        {"http://example.com:8080/x#part", "https://example.com:8080/x#part"},
        {"https://[2a00::1]/x", "https://[2a00::1]/x"},
        {"https://b\u00fccher.de/", "https://xn--bcher-kva.de/"},
    };
    for (const auto& [text, expected] : accepted) {
        SCOPED_TRACE(text);
        const std::optional<QUrl> url = VidivToolManager::publicHTTPSURL(QString::fromUtf8(text));
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromLatin1(expected));
    }
    const std::vector<const char*> refused{
        "ftp://example.com/file",
        "file:///etc/passwd",
        "https://user@example.com/",
        "https://user:secret@example.com/",
        "https://@example.com/",
        "https://localhost:8080/",
        "https://127.1/",
        "http://[::1]/",
        "https://example.com./",
        "https://has space.com/",
        "https:///nothing",
        "intranet/page",
        // Forms that a URL parser turns into a refused host: full-width
        // letters, octal and hexadecimal numbers, digits of another script.
        "https://\uff4c\uff4f\uff43\uff41\uff4c\uff48\uff4f\uff53\uff54/",
        "https://docs.\uff4c\uff4f\uff43\uff41\uff4c/",
        "https://0x7f000001/",
        "https://\u0661.\u0662.\u0663.\u0664/",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VidivToolManager::publicHTTPSURL(QString::fromUtf8(text)), std::nullopt);
    }
}

TEST(PublicAddresses, RedirectsAreFollowedOnlyToPublicHttps)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"https://example.org/next", true},
        {"HTTPS://example.org/next", true},
        {"http://example.org/next", false},
        {"https://127.0.0.1/admin", false},
        {"https://printer.local/", false},
        {"https://[::1]:8443/", false},
        {"https://\uff4c\uff4f\uff43\uff41\uff4c\uff48\uff4f\uff53\uff54/", false},
        {"ftp://example.org/", false},
        {"", false},
    };
    for (const auto& [text, follows] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WebFetchRedirectGuard::mayFollow(QUrl(QString::fromUtf8(text))), follows);
    }
}

// This computer's own name is answered without a network; every address it
// stands for is refused.
TEST(PublicAddresses, TheDefaultPolicyLooksNamesUpAndRefusesThisComputer)
{
    const WebAddressPolicy policy = WebAddressPolicy::publicOnly();
    const QList<QHostAddress> addresses = testsupport::runTask(policy.resolve(QStringLiteral("localhost")));
    ASSERT_FALSE(addresses.isEmpty());
    for (const QHostAddress& address : addresses)
        EXPECT_FALSE(policy.mayConnectTo(address)) << address.toString().toStdString();
    const QList<QHostAddress> written = testsupport::runTask(policy.resolve(QStringLiteral("203.0.113.5")));
    EXPECT_EQ(written, QList<QHostAddress>{QHostAddress(QStringLiteral("203.0.113.5"))});
    EXPECT_TRUE(policy.mayConnectTo(written.first()));
}

// A name server, or a hosts file that knows "localhost" alone, cannot place
// these elsewhere nor fail to find them: they are never asked.
TEST(PublicAddresses, TheDefaultPolicyAnswersThisComputersNamesWithLoopbackItself)
{
    const WebAddressPolicy policy = WebAddressPolicy::publicOnly();
    const QList<QHostAddress> loopback{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    for (const char* name : {"localhost", "LocalHost.", "app.localhost", "App.LOCALHOST.", "a.b.localhost"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testsupport::runTask(policy.resolve(QString::fromLatin1(name))), loopback);
    }
}

TEST(PublicAddresses, ARedirectKeepsToWhereItsServerMayLead)
{
    const WebAddressPolicy policy = WebAddressPolicy::publicOnly();
    const auto addresses = [](std::initializer_list<const char*> texts) {
        QList<QHostAddress> list;
        for (const char* text : texts)
            list.append(QHostAddress(QString::fromLatin1(text)));
        return list;
    };
    struct Case {
        QList<QHostAddress> from;
        QList<QHostAddress> to;
        bool follows;
    };
    const std::vector<Case> cases = {
        {addresses({"93.184.216.34"}), addresses({"203.0.113.5"}), true},
        {addresses({"93.184.216.34"}), addresses({"127.0.0.1"}), false},
        {addresses({"93.184.216.34"}), addresses({"::1"}), false},
        {addresses({"93.184.216.34"}), addresses({"192.168.1.1"}), false},
        {addresses({"93.184.216.34"}), addresses({"203.0.113.5", "10.0.0.2"}), false},
        {addresses({"93.184.216.34"}), addresses({"169.254.169.254"}), false},
        {addresses({"93.184.216.34"}), {}, false},
        // A server the person runs on this computer or their network.
        {addresses({"127.0.0.1"}), addresses({"127.0.0.2"}), true},
        {addresses({"127.0.0.1", "::1"}), addresses({"::1"}), true},
        {addresses({"127.0.0.1"}), addresses({"203.0.113.5"}), true},
        {addresses({"127.0.0.1"}), addresses({"192.168.1.1"}), false},
        {addresses({"192.168.1.7"}), addresses({"10.0.0.2"}), true},
        {addresses({"192.168.1.7"}), addresses({"127.0.0.1"}), false},
        {addresses({"192.168.1.7"}), addresses({"::ffff:127.0.0.1"}), false},
        // Link-local addresses, the metadata service among them, never.
        {addresses({"127.0.0.1"}), addresses({"169.254.169.254"}), false},
        {addresses({"169.254.1.1"}), addresses({"169.254.169.254"}), false},
        {addresses({"fe80::1"}), addresses({"fe80::2"}), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE((row.from.isEmpty() ? QString() : row.from.first().toString()).toStdString() + " -> "
                     + (row.to.isEmpty() ? QString() : row.to.last().toString()).toStdString());
        EXPECT_EQ(policy.allowsRedirect(row.from, row.to), row.follows);
    }
}
