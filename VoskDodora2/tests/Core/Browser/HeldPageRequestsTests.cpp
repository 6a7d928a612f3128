// Which requests a page the agent holds may make.

#include "Core/Browser/HeldPageHosts.h"
#include "Core/Browser/HeldPageRequests.h"

#include "NameTableResolver.h"
#include "OwnNetworkNamespace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace vosk;

namespace {

// Builds the pinned hosts over a fixed name table, so no case depends on a real name server. The
// rule for which addresses may be connected to is taken from publicOnly(); the resolver is the
// part that is replaced.
HeldPageHosts hostsFrom(QHash<QString, QList<QHostAddress>> names)
{
    return HeldPageHosts(duzudevi::WebAddressPolicy{
        testsupport::nameTableResolver(std::move(names)), duzudevi::WebAddressPolicy::publicOnly().mayConnectTo});
}

} // namespace

TEST(HeldPageRequests, PrivateAndLocalHostsAreRefusedExceptLoopbackFromALoopbackPage)
{
    struct Case {
        const char* request;
        const char* page;
        bool refused;
    };
    // The last two names have two addresses each, one public and one not. They show that a single
    // forbidden address is enough to refuse the whole host, wherever it stands in the list.
    // unknown.example.com is left out on purpose of the table, for the case of a name without an
    // entry.
    HeldPageHosts hosts = hostsFrom({
        {"example.org", {QHostAddress("93.184.216.34")}},
        {"secret.example.com", {QHostAddress("127.0.0.1")}},
        {"router.example.com", {QHostAddress("192.168.1.1")}},
        {"metadata.example.com", {QHostAddress("169.254.169.254")}},
        {"mixed.example.com", {QHostAddress("93.184.216.34"), QHostAddress("10.0.0.7")}},
        {"both.example.com", {QHostAddress("93.184.216.34"), QHostAddress("::1")}},
    });
    const char* publicPage = "https://example.com/start";
    const char* loopbackPage = "http://127.0.0.1:9000/start";
    for (const Case& example : {
             Case{"https://example.org/image.png", publicPage, false},
             Case{"http://10.0.0.1/admin", publicPage, true},
             Case{"http://192.168.1.1/", publicPage, true},
             Case{"http://169.254.169.254/latest/meta-data", publicPage, true},
             Case{"http://0x7f000001/", publicPage, true},
             Case{"http://127.0.0.1:8080/", publicPage, true},
             Case{"http://localhost:8080/", publicPage, true},
             Case{"ws://127.0.0.1:8080/socket", publicPage, true},
             Case{"http://10.0.0.1/admin", loopbackPage, true},
             Case{"http://127.0.0.1:8080/", loopbackPage, false},
             Case{"http://localhost:8080/api", loopbackPage, false},
             Case{"ws://127.0.0.1:9000/socket", loopbackPage, false},
             Case{"https://example.org/", loopbackPage, false},
             Case{"data:text/plain,hello", publicPage, false},
             Case{"about:blank", publicPage, false},
             Case{"http://secret.example.com:8080/", publicPage, true},
             Case{"wss://secret.example.com/socket", publicPage, true},
             Case{"http://router.example.com/", publicPage, true},
             Case{"http://metadata.example.com/latest/meta-data", publicPage, true},
             Case{"https://mixed.example.com/", publicPage, true},
             Case{"https://both.example.com/", publicPage, true},
             Case{"https://unknown.example.com/", publicPage, true},
             Case{"http://secret.example.com:8080/", loopbackPage, false},
             Case{"https://both.example.com/", loopbackPage, false},
             Case{"http://router.example.com/", loopbackPage, true},
             Case{"https://93.184.216.34/", publicPage, false},
         }) {
        // The loop shares one expectation, so the trace is what names the failing pair.
        SCOPED_TRACE(std::string(example.request) + " from " + example.page);
        EXPECT_EQ(HeldPageRequests::isRefused(QUrl(QString::fromUtf8(example.request)), QUrl(QString::fromUtf8(example.page)), hosts),
            example.refused);
    }
}

// Where this computer has public-looking addresses of its own: they are this
// computer, written or by name, as loopback is.
TEST(HeldPageRequests, TheAddressesOfThisComputersInterfacesAreThisComputer)
{
    namespace ownNetwork = testsupport::OwnNetworkNamespace;
    // Outside the namespace the test only hands itself over and returns, so the lines below, which
    // add addresses to an interface, run in the namespace alone.
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    // Both addresses have to be in place before the first check, since the cases rest on them
    // belonging to an interface of this computer.
    ownNetwork::addAddress(ownNetwork::publicIPv4);
    ownNetwork::addAddress(ownNetwork::globalIPv6);
    struct Case {
        const char* request;
        const char* page;
        bool refused;
    };
    HeldPageHosts hosts = hostsFrom({
        {"own.test", {ownNetwork::publicIPv4}},
        {"own6.test", {ownNetwork::globalIPv6}},
    });
    const char* publicPage = "https://example.com/start";
    // The addresses written out here and in the rows have to stay equal to the two constants added
    // above, or the rows would test a foreign host.
    const char* ownAddressPage = "http://203.0.113.7:3000/start";
    for (const Case& example : {
             Case{"http://203.0.113.7:3000/dev-secret", publicPage, true},
             Case{"http://[2001:db8::7]:3000/dev-secret", publicPage, true},
             Case{"ws://203.0.113.7:3000/socket", publicPage, true},
             Case{"http://own.test:3000/admin", publicPage, true},
             Case{"http://own6.test:3000/admin", publicPage, true},
             Case{"http://203.0.113.7:3000/api", ownAddressPage, false},
             Case{"http://[2001:db8::7]:3000/api", ownAddressPage, false},
             Case{"http://own.test:3000/api", ownAddressPage, false},
             Case{"http://127.0.0.1:8080/", ownAddressPage, false},
             Case{"http://localhost:8080/", ownAddressPage, false},
             Case{"http://10.0.0.1/admin", ownAddressPage, true},
             Case{"http://own6.test:3000/api", "http://localhost:3000/", false},
         }) {
        SCOPED_TRACE(std::string(example.request) + " from " + example.page);
        EXPECT_EQ(HeldPageRequests::isRefused(QUrl(QString::fromUtf8(example.request)), QUrl(QString::fromUtf8(example.page)), hosts),
            example.refused);
    }
    // This check gets no hosts, so it has to decide from the address written in the URL.
    EXPECT_TRUE(HeldPageRequests::isOnThisComputer(QUrl(QStringLiteral("http://[2001:db8::7]:3000/"))));
}

// Whatever a name server would answer for them.
TEST(HeldPageRequests, ThisComputersNamesAreLoopbackWithoutAskingAResolver)
{
    auto asked = std::make_shared<std::atomic<int>>(0);
    // The resolver gives a public address for whatever it is asked. If a localhost name ever
    // reached it, the address comparison would fail along with the count.
    HeldPageHosts hosts(duzudevi::WebAddressPolicy{
        [asked](QString host) {
            asked->fetch_add(1);
            return testsupport::nameTableResolver({{host, {QHostAddress("93.184.216.34")}}})(host);
        },
        duzudevi::WebAddressPolicy::publicOnly().mayConnectTo});
    // List equality depends on order: the IPv4 address has to come first, then the IPv6 one.
    const QList<QHostAddress> loopback{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    // The spellings cover the trailing dot of a fully qualified name, a name below localhost, and
    // mixed case together with both.
    for (const char* name : {"localhost", "localhost.", "app.localhost", "App.LocalHost."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(hosts.addressesOf(QString::fromLatin1(name)), loopback);
        const QUrl named(QStringLiteral("http://%1:3000/").arg(QString::fromLatin1(name)));
        EXPECT_TRUE(HeldPageRequests::isOnThisComputer(named));
        EXPECT_TRUE(HeldPageRequests::isRefused(named, QUrl(QStringLiteral("https://example.com/")), hosts));
        // The page's own host is spelled with a trailing dot too, so the page side must recognise
        // these names just as the request side does. The ports differ and that does not matter.
        EXPECT_FALSE(HeldPageRequests::isRefused(named, QUrl(QStringLiteral("http://app.localhost.:5173/")), hosts));
    }
    // Read after the loop, so it covers the lookups and the request checks of all four names.
    EXPECT_EQ(asked->load(), 0);
}
