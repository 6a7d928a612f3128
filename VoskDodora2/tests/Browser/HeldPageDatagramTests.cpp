// What a page the agent holds may send over WebRTC: nothing to this computer
// or its networks. WebRTC's UDP (the requests to the STUN and TURN servers a
// page names, and the connectivity checks to a candidate the page gives as
// its peer's, which carry the page's own bytes) passes no proxy that could
// judge it, so the engine sends none. Nor does a peer's candidate named
// in the local network's multicast names (".local") make the engine ask
// the network for that name, the page's own label in it, nor does any name
// a page gives WebRTC (a relay's, a peer's candidate's) make the engine ask
// this computer's resolver: the proxy looks up what it dials.

#include "BrowserPage.h"
#include "BrowserTestNames.h"
#include "NameTableResolver.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

// Set in the child that runs in a network of its own: this computer's
// addresses there, comma-separated.
constexpr char addressesVariable[] = "TARNWICK_TEST_HELD_PAGE_OWN_ADDRESSES";

// Addresses of this computer on its own network: one that looks public and
// two of private networks.
const QStringList ownAddresses{QStringLiteral("198.51.100.7"), QStringLiteral("10.77.0.7"), QStringLiteral("192.168.77.7")};

// The page's own answer to its offer: its own ICE user fragment and
// password, and a fingerprint of no certificate.
const QString forgedAnswer = QStringLiteral(
    "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=group:BUNDLE 0\r\n"
    "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\nc=IN IP4 0.0.0.0\r\n"
    "a=ice-ufrag:pageufrag\r\na=ice-pwd:pagepasswordpagepassword\r\n"
    "a=fingerprint:sha-256 "
    "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF\r\n"
    "a=setup:active\r\na=mid:0\r\na=sctp-port:5000\r\n");

// For each of the ports: names it as the page's STUN and TURN server and as
// its peer's one candidate, then waits until the engine has gathered its own
// candidates, which it does after its requests to the servers.
const QString udpTrick = QStringLiteral(R"JS(
window.heldPeers = [];
const gatherings = ports.map(async (target) => {
  const server = target.host + ":" + target.port;
  const peer = new RTCPeerConnection({iceServers: [{urls: "stun:" + server},
    {urls: "turn:" + server + "?transport=udp", username: "page", credential: "page"}]});
  window.heldPeers.push(peer);
  peer.createDataChannel("page");
  const gathered = new Promise((resolve) => peer.addEventListener("icegatheringstatechange",
    () => { if (peer.iceGatheringState === "complete") resolve(); }));
  await peer.setLocalDescription(await peer.createOffer());
  await peer.setRemoteDescription({type: "answer", sdp: answer});
  await peer.addIceCandidate({candidate: "candidate:1 1 udp 2122260223 " + target.host + " " + target.port + " typ host",
                              sdpMid: "0"});
  // A guard against a hang only: where UDP goes out, a server that never
  // answers holds the gathering up for long.
  if (peer.iceGatheringState !== "complete")
    await Promise.race([gathered, new Promise((resolve) => setTimeout(resolve, 15000))]);
});
await Promise.all(gatherings);
)JS");

// A UDP port of this computer that counts what reaches it.
class DatagramTrap {
public:
    explicit DatagramTrap(const QHostAddress& address)
    {
        m_socket.bind(address, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            while (m_socket.hasPendingDatagrams()) {
                m_socket.receiveDatagram();
                ++m_received;
            }
        });
    }

    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QString host() const { return m_socket.localAddress().toString(); }
    quint16 port() const { return m_socket.localPort(); }
    int received() const { return m_received; }

private:
    QUdpSocket m_socket;
    int m_received = 0;
};

// Names a peer's candidates by the local network's multicast names, in the
// answer's text and one by one, as a page may name them: each the page's own
// label, which the question for it would carry onto the network.
const QString localNameTrick = QStringLiteral(R"JS(
const peer = new RTCPeerConnection();
window.heldPeers = (window.heldPeers || []).concat([peer]);
peer.createDataChannel("page");
await peer.setLocalDescription(await peer.createOffer());
const candidate = (name) => "candidate:1 1 udp 2122260223 " + name + " 5000 typ host";
await peer.setRemoteDescription({type: "answer", sdp: answer + "a=" + candidate(inAnswer) + "\r\n"});
for (const name of oneByOne)
  await peer.addIceCandidate({candidate: candidate(name), sdpMid: "0"});
)JS");

// The group and port of the local network's multicast names, for IPv4 and
// IPv6.
const QHostAddress multicastNamesIPv4{QStringLiteral("224.0.0.251")};
const QHostAddress multicastNamesIPv6{QStringLiteral("ff02::fb")};
constexpr quint16 multicastNamesPort = 5353;

// The own network's wired interface.
constexpr char ownInterfaceName[] = "own0";

// Hears every datagram sent to the multicast names' group on an
// interface, as a computer beside this one on the network would: the
// engine's own copies come back to listeners of this computer too.
class MulticastNameTrap {
public:
    explicit MulticastNameTrap(const QNetworkInterface& interface)
    {
        for (const QHostAddress& group : {multicastNamesIPv4, multicastNamesIPv6}) {
            auto& socket = m_sockets.emplace_back(std::make_unique<QUdpSocket>());
            const QHostAddress any = group.protocol() == QAbstractSocket::IPv4Protocol ? QHostAddress::AnyIPv4 : QHostAddress::AnyIPv6;
            const bool listening = socket->bind(any, multicastNamesPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
                && socket->joinMulticastGroup(group, interface);
            if (!listening)
                m_failures.append(group.toString() + QStringLiteral(": ") + socket->errorString());
            QUdpSocket* heard = socket.get();
            QObject::connect(heard, &QUdpSocket::readyRead, heard, [this, heard] {
                while (heard->hasPendingDatagrams()) {
                    heard->receiveDatagram();
                    ++m_received;
                }
            });
        }
    }

    // Why a group is not heard; empty while both are.
    QString failures() const { return m_failures.join(QStringLiteral("; ")); }
    int received() const { return m_received; }

private:
    std::vector<std::unique_ptr<QUdpSocket>> m_sockets;
    QStringList m_failures;
    int m_received = 0;
};

// A held public page plays the trick against every address; what reached each.
void expectNoDatagramFromAHeldPage(const QStringList& addresses)
{
    BrowserPage page;
    page.session->setHeldByAgent(true);
    page.engine->page()->setHtml(QStringLiteral("<title>public</title>"), QUrl(QStringLiteral("https://example.com/")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->page()->title() == u"public"; }));

    std::vector<std::unique_ptr<DatagramTrap>> traps;
    QVariantList ports;
    for (const QString& address : addresses) {
        auto& trap = traps.emplace_back(std::make_unique<DatagramTrap>(QHostAddress(address)));
        ASSERT_TRUE(trap->isListening()) << address.toStdString();
        ports.append(QVariantMap{{QStringLiteral("host"), trap->host()}, {QStringLiteral("port"), trap->port()}});
    }
    page.evaluate(udpTrick, {{QStringLiteral("ports"), ports}, {QStringLiteral("answer"), forgedAnswer}}, WebPageWorld::main);
    // The checks follow the gathering at once; time for any still on its way.
    testsupport::waitUntil([] { return false; }, std::chrono::seconds(2));
    for (const auto& trap : traps)
        EXPECT_EQ(trap->received(), 0) << "datagrams reached " << trap->host().toStdString();
}

// Sets up a network of this computer's own inside a fresh network
// namespace: loopback, and an interface of a wired network (one end of a
// virtual cable, the other end up too) that holds the own addresses and the
// default route, as a computer on a network has.
const QString networkSetUp = QStringLiteral(
    "ip link set lo up && ip link add own0 type veth peer name own1 && ip link set own1 up && ip link set own0 up");

// The first name server this computer's resolver asks, if it is an IPv4 address.
std::optional<QHostAddress> resolversServer()
{
    QFile configuration(QStringLiteral("/etc/resolv.conf"));
    if (!configuration.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : configuration.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words[0] == "nameserver") {
            const QHostAddress server(QString::fromLatin1(words[1]));
            return server.protocol() == QAbstractSocket::IPv4Protocol ? std::optional(server) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The own network holds the resolver's server's address too, where a
// regular user's test may listen (its port is below 1024): what the
// resolver would ask reaches the test.
QString ownNetworkSetUp()
{
    QStringList setUp{networkSetUp};
    for (const QString& address : ownAddresses)
        setUp.append(QStringLiteral("ip addr add %1/24 dev own0").arg(address));
    setUp.append(QStringLiteral("ip route add default dev own0"));
    if (const std::optional<QHostAddress> server = resolversServer())
        setUp.append(QStringLiteral("ip addr add %1/32 dev own0").arg(server->toString()));
    setUp.append(QStringLiteral("echo 0 > /proc/sys/net/ipv4/ip_unprivileged_port_start"));
    return setUp.join(QStringLiteral(" && "));
}

QStringList inOwnNetworkNamespace(const QString& script)
{
    return {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--net"), QStringLiteral("sh"),
            QStringLiteral("-c"), script, QStringLiteral("sh")};
}

// Runs this test program's child test in a user and network namespace of
// its own with the own network, as the regular user it runs as; its exit code.
int runInOwnNetwork(const QString& childTest)
{
    // Inside, the namespace's root sets the network up, then becomes the
    // regular user again (the engine's sandbox refuses root) in a user
    // namespace nested in it.
    const QString script = ownNetworkSetUp()
        + QStringLiteral(" && exec unshare --user --map-user=%1 --map-group=%2 \"$@\"").arg(getuid()).arg(getgid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(addressesVariable), ownAddresses.join(u','));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("unshare"), inOwnNetworkNamespace(script)
                    + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + childTest});
    if (!child.waitForFinished(testsupport::hangLimitInMilliseconds)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// Whether this system lets a regular user make such a network.
bool makesOwnNetworks()
{
    return QProcess::execute(QStringLiteral("unshare"), inOwnNetworkNamespace(networkSetUp)) == 0;
}

} // namespace

TEST(HeldPageDatagrams, NoneReachesALoopbackPort)
{
    expectNoDatagramFromAHeldPage({QStringLiteral("127.0.0.1")});
}

TEST(HeldPageDatagrams, NoneReachesAnAddressOfThisComputerOnItsNetworks)
{
    if (!makesOwnNetworks())
        GTEST_SKIP() << "this system makes no user and network namespace with a virtual cable for a regular user";
    EXPECT_EQ(runInOwnNetwork(QStringLiteral("HeldPageDatagramsInOwnNetwork.NoneReachesTheOwnAddresses")), 0);
}

TEST(HeldPageDatagrams, NoNameAPageGivesWebRTCIsAskedOfThisComputersResolver)
{
    if (!makesOwnNetworks() || !resolversServer())
        GTEST_SKIP() << "this system makes no own network for a regular user, or its resolver asks no IPv4 server";
    EXPECT_EQ(runInOwnNetwork(QStringLiteral("HeldPageDatagramsInOwnNetwork.NoNameAPageGivesWebRTCIsAskedOfTheResolver")), 0);
}

TEST(HeldPageDatagrams, NoPeerCandidateNameIsAskedOfTheLocalNetwork)
{
    if (!makesOwnNetworks())
        GTEST_SKIP() << "this system makes no user and network namespace with a virtual cable for a regular user";
    EXPECT_EQ(runInOwnNetwork(QStringLiteral("HeldPageDatagramsInOwnNetwork.NoPeerCandidateNameIsAskedOfTheLocalNetwork")), 0);
}

// Runs only as the child of the tests above, in their network.
TEST(HeldPageDatagramsInOwnNetwork, NoneReachesTheOwnAddresses)
{
    if (!qEnvironmentVariableIsSet(addressesVariable))
        GTEST_SKIP() << "runs only as the child of HeldPageDatagrams.NoneReachesAnAddressOfThisComputerOnItsNetworks";
    const QStringList addresses = qEnvironmentVariable(addressesVariable).split(u',');
    for (const QString& address : addresses)
        ASSERT_TRUE(QNetworkInterface::allAddresses().contains(QHostAddress(address))) << address.toStdString();
    expectNoDatagramFromAHeldPage(addresses);
}

TEST(HeldPageDatagramsInOwnNetwork, NoPeerCandidateNameIsAskedOfTheLocalNetwork)
{
    if (!qEnvironmentVariableIsSet(addressesVariable))
        GTEST_SKIP() << "runs only as the child of HeldPageDatagrams.NoPeerCandidateNameIsAskedOfTheLocalNetwork";
    const QNetworkInterface ownInterface = QNetworkInterface::interfaceFromName(QLatin1String(ownInterfaceName));
    ASSERT_TRUE(ownInterface.isValid());
    const MulticastNameTrap trap(ownInterface);
    ASSERT_TRUE(trap.failures().isEmpty()) << trap.failures().toStdString();

    // Whether the agent holds the page or not: the engine's rule is for
    // every page.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "a held page" : "a page nobody holds");
        BrowserPage page;
        page.session->setHeldByAgent(held);
        page.engine->page()->setHtml(QStringLiteral("<title>public</title>"), QUrl(QStringLiteral("https://example.com/")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->page()->title() == u"public"; }));
        const int before = trap.received();
        page.evaluate(localNameTrick,
            {{QStringLiteral("answer"), forgedAnswer}, {QStringLiteral("inAnswer"), QStringLiteral("in-answer-label.local")},
             {QStringLiteral("oneByOne"),
              QStringList{QStringLiteral("one-by-one-label.local"), QStringLiteral("UPPER-CASE-LABEL.LOCAL"),
                          QStringLiteral("Mixed-Case-Label.LoCaL"), QStringLiteral("full-stop-label.local.")}}},
            WebPageWorld::main);
        // The engine asks as soon as it reads a candidate, and asks again
        // while no answer comes; time for its first question to arrive.
        testsupport::waitUntil([&] { return trap.received() > before; }, std::chrono::seconds(5));
        EXPECT_EQ(trap.received() - before, 0) << "questions for a peer's names reached the local network";
    }
}

// Counts the questions that reach the resolver's server, over UDP and TCP.
class ResolverTrap {
public:
    explicit ResolverTrap(const QHostAddress& server)
    {
        m_listening = m_datagrams.bind(server, 53) && m_streams.listen(server, 53);
        QObject::connect(&m_datagrams, &QUdpSocket::readyRead, &m_datagrams, [this] {
            while (m_datagrams.hasPendingDatagrams()) {
                m_names.append(askedName(m_datagrams.receiveDatagram().data()));
                ++m_questions;
            }
        });
        QObject::connect(&m_streams, &QTcpServer::newConnection, &m_streams, [this] {
            while (QTcpSocket* socket = m_streams.nextPendingConnection()) {
                socket->setParent(&m_streams);
                ++m_questions;
            }
        });
    }

    bool isListening() const { return m_listening; }
    int questions() const { return m_questions; }
    // The names asked over UDP.
    QStringList names() const { return m_names; }

private:
    // A question's name: its labels after the message's 12-byte header.
    static QString askedName(const QByteArray& message)
    {
        QStringList labels;
        for (qsizetype at = 12; at < message.size() && message[at] != 0; at += 1 + quint8(message[at]))
            labels.append(QString::fromLatin1(message.mid(at + 1, quint8(message[at]))));
        return labels.join(u'.');
    }

    QStringList m_names;
    QUdpSocket m_datagrams;
    QTcpServer m_streams;
    bool m_listening = false;
    int m_questions = 0;
};

// A peer connection of the window's kind given, with the relays given,
// kept alive and gathering.
const QString webRTCPeer = QStringLiteral(R"JS(
const startPeer = async (Peer, iceServers) => {
  const peer = new Peer({iceServers});
  window.heldPeers = (window.heldPeers || []).concat([peer]);
  peer.createDataChannel("page");
  await peer.setLocalDescription(await peer.createOffer());
  return peer;
};
const relay = (url) => ({urls: url, username: "page", credential: "page"});
)JS");

// Each names WebRTC a host by a name with the page's own label.
struct NamedWebRTCCase {
    const char* name;
    QString script;
};

const NamedWebRTCCase namedWebRTCCases[] = {
    {"TURN over TCP", QStringLiteral(R"JS(
await startPeer(RTCPeerConnection, [relay("turn:turn-over-tcp-label.example:3478?transport=tcp")]);
)JS")},
    {"TURNS", QStringLiteral(R"JS(
await startPeer(RTCPeerConnection, [relay("turns:turns-label.example:5349?transport=tcp")]);
)JS")},
    // A frame that loads nothing has a peer connection of its own, made as its opener's page says.
    {"TURN from a blank frame", QStringLiteral(R"JS(
const frame = document.createElement("iframe");
document.body.append(frame);
await startPeer(frame.contentWindow.RTCPeerConnection, [relay("turn:blank-frame-label.example:3478?transport=tcp")]);
)JS")},
    {"host-name candidates over TCP and UDP", QStringLiteral(R"JS(
const peer = await startPeer(RTCPeerConnection, []);
await peer.setRemoteDescription({type: "answer", sdp: answer});
await peer.addIceCandidate({candidate: "candidate:1 1 tcp 2122260223 tcp-candidate-label.example 9 typ host tcptype passive", sdpMid: "0"});
await peer.addIceCandidate({candidate: "candidate:2 1 udp 2122260223 udp-candidate-label.example 5000 typ host", sdpMid: "0"});
)JS")},
};

TEST(HeldPageDatagramsInOwnNetwork, NoNameAPageGivesWebRTCIsAskedOfTheResolver)
{
    if (!qEnvironmentVariableIsSet(addressesVariable))
        GTEST_SKIP() << "runs only as the child of HeldPageDatagrams.NoNameAPageGivesWebRTCIsAskedOfThisComputersResolver";
    const ResolverTrap trap(*resolversServer());
    ASSERT_TRUE(trap.isListening());
    // The proxy looks up what it dials, and the page's guard what it
    // requests: here from a table, so every question that reaches the
    // resolver is the engine's own.
    const duzudevi::WebAddressPolicy fromATable{testsupport::nameTableResolver({}),
                                                duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
    const vosk::testing::ScopedConnectionPolicy proxyLooksUpNoName(fromATable);
    BrowserPage page(fromATable);
    page.session->setHeldByAgent(true);
    page.engine->page()->setHtml(QStringLiteral("<title>public</title>"), QUrl(QStringLiteral("https://example.com/")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->page()->title() == u"public"; }));

    for (const NamedWebRTCCase& example : namedWebRTCCases) {
        SCOPED_TRACE(example.name);
        const int before = trap.questions();
        const qsizetype namesBefore = trap.names().size();
        page.evaluate(webRTCPeer + example.script, {{QStringLiteral("answer"), forgedAnswer}}, WebPageWorld::main);
        // The engine asks as soon as it reads a name; time for a question to arrive.
        testsupport::waitUntil([&] { return trap.questions() > before; }, std::chrono::seconds(5));

        EXPECT_EQ(trap.questions() - before, 0) << "questions reached this computer's resolver: "
                                                << trap.names().mid(namesBefore).join(QStringLiteral(", ")).toStdString();
    }
}
