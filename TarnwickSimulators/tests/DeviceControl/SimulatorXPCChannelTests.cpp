#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCChannel.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnector.h"
#include "RIDuzudidodUravavi/XPC/XPCConnection.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"
#include "RIDuzudidodUravavi/XPC/XPCErrors.h"
#include "RIDuzudidodUravavi/XPC/XPCSymbolTable.h"

#include "StandInGuests/BootstrapFolderDevice.h"

#include "RunTask.h"
#include "Support/StandInGuestsProcess.h"
#include "Support/XPCPeerSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace riduzudidoduravavi;

namespace {

constexpr const char* service = "com.apple.coredevice.feature.monitormotion";

// A namespace whose state a test sets and whose lookups it counts.
class CountingNamespace : public SimulatorXPCNamespace {
public:
    explicit CountingNamespace(QString state) : m_state(std::move(state)) { }
    QString simulatorState() const override { return m_state; }
    XPCObject lookup(const QString&) const override
    {
        // lookup is const in the interface, which is why the counter is mutable.
        ++lookups;
        return XPCObject();
    }
    // Finishes at once, so nothing can hang on a boot here.
    QCoro::Task<> bootFinished(duzudevi::CancellationToken) const override { co_return; }

    mutable std::atomic<int> lookups = 0;

private:
    QString m_state;
};

// Returns the error so that tests can compare it. If connect succeeds, ADD_FAILURE marks the test
// failed without stopping it, and the value after it merely gives the caller something to go on
// with.
SimulatorXPCConnectionError connectionFailure(const SimulatorXPCConnector& connector)
{
    try {
        connector.connect(QString::fromLatin1(service));
    } catch (const SimulatorXPCConnectionError& error) {
        return error;
    }
    ADD_FAILURE() << "the connection was made";
    return SimulatorXPCConnectionError::connectionFailed();
}

// The state is captured by value and stays the same for the device's life. It defaults to Booted
// because the connector refuses a device that is Shutdown.
std::shared_ptr<standinguests::BootstrapFolderDevice> device(const QString& folder, QString state = QStringLiteral("Booted"))
{
    return std::make_shared<standinguests::BootstrapFolderDevice>(folder, [state] { return state; });
}

struct ChannelAndPeer {
    std::shared_ptr<SimulatorXPCChannel> channel;
    // A plain descriptor that nothing closes by itself; the test that takes it has to close it.
    int peer;
};

// Gives a channel whose far end the test holds directly, with no lookup or listener between them.
ChannelAndPeer channelOverSocketPair()
{
    int ends[2];
    // SOCK_SEQPACKET keeps message boundaries. SOCK_CLOEXEC keeps the ends out of programs started
    // later: a copy left open there would hold back the end of file that these tests wait for.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const XPCObject connection = XPCObject::connection(XPCConnection::create(std::make_shared<XPCEndpointTarget>(ends[0], QString())));
    return {SimulatorXPCChannel::create(connection, std::make_shared<duzudevi::SerialQueue>(QStringLiteral("channel test"))), ends[1]};
}

// The event kinds a callback heard, shared with handlers that outlive the test.
struct HeardEvents {
    std::shared_ptr<xpctests::Collected> events = std::make_shared<xpctests::Collected>();
    SimulatorXPCChannel::Events callback() const
    {
        // Captures the shared collection and not this, so an event that arrives late still has
        // somewhere to go. The kind is stored as an int64, and tests compare it with the enum cast
        // the same way.
        return [events = events](SimulatorXPCEvent event) { events->add(XPCObject::int64(qint64(event.kind))); };
    }
};

// The next connection the listener takes, or -1 when none comes (a hang guard, not a timing check).
int acceptedPeer(int listener)
{
    pollfd waiting{listener, POLLIN, 0};
    // poll gives 0 at the deadline and -1 on an error, and both end as -1 here; accept4 then has a
    // connection waiting and does not block.
    if (::poll(&waiting, 1, 20000) != 1)
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

} // namespace

TEST(SimulatorXPCConnector, ASimulatorThatIsNotBootedIsNeverAskedToLookUp)
{
    auto shutDown = std::make_shared<CountingNamespace>(QStringLiteral("Shutdown"));
    const SimulatorXPCConnectionError error = connectionFailure(SimulatorXPCConnector(shutDown));
    EXPECT_EQ(error, SimulatorXPCConnectionError::notBooted(QString::fromLatin1(service), QStringLiteral("Shutdown")));
    // The state is checked before the lookup, so the namespace was not asked at all.
    EXPECT_EQ(shutDown->lookups, 0);
}

TEST(SimulatorXPCConnector, LookupFailuresAndMissingSymbolsAreTold)
{
    // The folder is empty, so the device is booted but vends nothing.
    QTemporaryDir folder;
    const SimulatorXPCConnector connector(std::make_shared<SimDeviceNamespace>(device(folder.path()), nullptr));
    const SimulatorXPCConnectionError notVended = connectionFailure(connector);
    EXPECT_EQ(notVended.kind(), SimulatorXPCConnectionError::Kind::lookupFailed);
    // Only some lookup failures mean that the service is unsupported: the device's own refusal
    // does, while a failure without an underlying error, or one with code 164, does not.
    EXPECT_TRUE(notVended.isServiceUnsupported());
    EXPECT_FALSE(SimulatorXPCConnectionError::lookupFailed(QString::fromLatin1(service), std::nullopt).isServiceUnsupported());
    EXPECT_FALSE(SimulatorXPCConnectionError::lookupFailed(QString::fromLatin1(service), coresim::CoreSimulatorError(164, QStringLiteral("Unable to look up")))
                     .isServiceUnsupported());

    // Hides one name at a time and restores it before the next, which shows that lacking a single
    // symbol is enough to fail. The connector was built earlier, so the symbols are asked for when
    // connecting.
    for (const char* name : {XPCSymbolTable::endpointCreatorName, XPCSymbolTable::connectionCreatorName, XPCSymbolTable::simToHostEnablerName}) {
        XPCSymbolTable::hideForTests(name);
        EXPECT_EQ(connectionFailure(connector), SimulatorXPCConnectionError::symbolsUnavailable()) << name;
        XPCSymbolTable::restoreForTests();
    }
    // The same error when the library cannot be opened at all, as opposed to lacking one name.
    XPCSymbolTable::failOpeningForTests(true);
    EXPECT_EQ(connectionFailure(connector), SimulatorXPCConnectionError::symbolsUnavailable());
    XPCSymbolTable::restoreForTests();
}

TEST(SimulatorXPCChannel, OnlyTheFirstActivationCountsAndCancelBeforeActivationResumesFirst)
{
    ChannelAndPeer twice = channelOverSocketPair();
    HeardEvents first;
    HeardEvents second;
    twice.channel->activate(first.callback());
    // Ignored: the first callback stays in place and this one hears nothing.
    twice.channel->activate(second.callback());
    EXPECT_EQ(twice.channel->lifecycle(), SimulatorXPCChannel::Lifecycle::active);
    ::close(twice.peer);
    // The far end has just been closed. On this bare socket pair that invalidates the channel,
    // whereas a service reached by name is first reported as interrupted.
    ASSERT_EQ(first.events->waitFor(1).size(), 1u);
    EXPECT_EQ(first.events->waitFor(1)[0].int64Value(), qint64(SimulatorXPCEvent::Kind::invalidated));
    EXPECT_EQ(twice.channel->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
    // Looked at after the first callback has heard its event, so an event sent to both would have
    // had its chance to show.
    EXPECT_EQ(second.events->size(), 0u);

    ChannelAndPeer cancelled = channelOverSocketPair();
    // Cancelled while not yet activated, which already makes the channel invalidated.
    cancelled.channel->cancel();
    EXPECT_EQ(cancelled.channel->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
    HeardEvents late;
    // A late activation does not bring the channel back to active.
    cancelled.channel->activate(late.callback());
    EXPECT_EQ(cancelled.channel->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
    char byte;
    // read gives 0 at end of file, which comes once the other end is closed. Nothing was sent, so
    // no byte can come before it.
    EXPECT_EQ(::read(cancelled.peer, &byte, 1), 0) << "the cancelled connection's socket is closed";
    ::close(cancelled.peer);
    EXPECT_EQ(late.events->size(), 0u);
}

// Follows one channel through a reply, an interruption, a second reply and a removal. The
// collections are not emptied in between, so waitFor(2)[1] is the second entry since the start.
TEST(SimulatorXPCChannel, AnInterruptedGuestKeepsTheChannelActiveAndARemovedOneInvalidatesIt)
{
    xpctests::StandInGuestsProcess guests({QString::fromLatin1(service)});
    const SimulatorXPCConnector connector(std::make_shared<SimDeviceNamespace>(device(guests.paths().bootstrapFolder), nullptr));
    auto channel = SimulatorXPCChannel::create(connector.connect(QString::fromLatin1(service)),
                                               std::make_shared<duzudevi::SerialQueue>(QStringLiteral("channel test")));
    HeardEvents heard;
    channel->activate(heard.callback());
    auto replies = std::make_shared<xpctests::Collected>();
    // Puts both outcomes into one list: a failure as a string with its description, a success as
    // the answer itself. The entry's type then tells which of the two it was.
    const auto reply = [replies](SimulatorXPCChannel::Outcome outcome) {
        if (const auto* failure = std::get_if<SimulatorXPCError>(&outcome))
            replies->add(XPCObject::string(failure->description().toUtf8()));
        else
            replies->add(std::get<XPCObject>(outcome));
    };
    channel->request(XPCObject::dictionary(), reply);
    ASSERT_EQ(replies->waitFor(1).size(), 1u);
    EXPECT_EQ(replies->waitFor(1)[0].type(), XPCType::dictionary);

    guests.expectCommand({{"command", "interrupt"}, {"service", service}});
    ASSERT_EQ(heard.events->waitFor(1).size(), 1u);
    EXPECT_EQ(heard.events->waitFor(1)[0].int64Value(), qint64(SimulatorXPCEvent::Kind::interrupted));
    EXPECT_EQ(channel->lifecycle(), SimulatorXPCChannel::Lifecycle::active);
    // No new connect or activation is needed after an interruption; this request reaches the guest
    // again.
    channel->request(XPCObject::dictionary(), reply);
    ASSERT_EQ(replies->waitFor(2).size(), 2u);
    EXPECT_EQ(replies->waitFor(2)[1].type(), XPCType::dictionary) << "the guest was reached again";

    guests.expectCommand({{"command", "remove"}, {"service", service}});
    ASSERT_EQ(heard.events->waitFor(2).size(), 2u);
    EXPECT_EQ(heard.events->waitFor(2)[1].int64Value(), qint64(SimulatorXPCEvent::Kind::invalidated));
    EXPECT_EQ(channel->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
    // A request on an invalidated channel is still answered, with the error, so a caller waiting
    // for its reply does not hang.
    channel->request(XPCObject::dictionary(), reply);
    EXPECT_EQ(replies->waitFor(3)[2].stringBytes(), QByteArray("Connection invalid"));
    // The barrier has to complete on an invalidated channel too, or this wait would not end.
    testsupport::runTask(channel->sendBarrier());
}

// A folder deep enough that its service's path is longer than a socket
// address holds is reached through a descriptor of the folder, and the
// listener's own name then says nothing to this process.
TEST(SimulatorXPCChannel, AServiceThatGoesIsReachedAgainUnderItsNameHoweverDeepItsFolder)
{
    QTemporaryDir root;
    // A short path and a long one. The second adds a folder name of 120 letters, which alone is
    // more than the 108 bytes of a Linux socket address path.
    for (const QString& folder : {root.path(), root.filePath(QString(120, QLatin1Char('d')))}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir().mkpath(folder));
        const int listener = SeqPacketSocket::listenAt(folder + QLatin1Char('/') + QLatin1String(service));
        ASSERT_GE(listener, 0);
        const SimulatorXPCConnector connector(std::make_shared<SimDeviceNamespace>(device(folder), nullptr));
        auto channel = SimulatorXPCChannel::create(connector.connect(QString::fromLatin1(service)),
                                                   std::make_shared<duzudevi::SerialQueue>(QStringLiteral("channel test")));
        HeardEvents heard;
        channel->activate(heard.callback());
        ::close(acceptedPeer(listener));
        // The accepted connection was closed but the listener is still open, so the loss counts as
        // an interruption and the channel stays active.
        ASSERT_EQ(heard.events->waitFor(1).size(), 1u);
        EXPECT_EQ(heard.events->waitFor(1)[0].int64Value(), qint64(SimulatorXPCEvent::Kind::interrupted));
        EXPECT_EQ(channel->lifecycle(), SimulatorXPCChannel::Lifecycle::active);

        // Nobody answers this request. It is sent to make the channel connect again, which the
        // listener sees as a second connection.
        channel->request(XPCObject::dictionary(), [](SimulatorXPCChannel::Outcome) {});
        const int again = acceptedPeer(listener);
        EXPECT_GE(again, 0) << "the service was not reached again";
        // Cancelled before the descriptors are closed, so those closes meet a channel that is
        // already finished.
        channel->cancel();
        ::close(again);
        ::close(listener);
    }
}

TEST(SimulatorXPCChannel, ReplyErrorsArePeerUnavailableWithTheirDescription)
{
    // outcomeOf sorts an answer without needing a channel. An answer that is no error gives an
    // empty text here, as the plain dictionary below does.
    const auto failureText = [](const XPCObject& answer) {
        const SimulatorXPCChannel::Outcome outcome = SimulatorXPCChannel::outcomeOf(answer);
        return std::holds_alternative<SimulatorXPCError>(outcome) ? std::get<SimulatorXPCError>(outcome).description() : QString();
    };
    // An error without a description gets a fallback text.
    EXPECT_EQ(failureText(XPCObject::error(std::nullopt)), QStringLiteral("unknown XPC error"));
    EXPECT_EQ(failureText(XPCErrors::connectionInterrupted()), QStringLiteral("Connection interrupted"));
    EXPECT_EQ(failureText(XPCObject::dictionary()), QString());
    EXPECT_EQ(SimulatorXPCError::timedOut().description(), QStringLiteral("no reply before the deadline"));
    EXPECT_EQ(SimulatorXPCError::invalidated().description(), QStringLiteral("the connection has been invalidated"));
}

TEST(SimDeviceNamespace, TheBootWaitEndsWhenTheDeviceLeavesBootingOrIsCancelled)
{
    auto queue = std::make_shared<duzudevi::SerialQueue>(QStringLiteral("boot poll"));
    auto state = std::make_shared<std::atomic<int>>(0);
    auto changing = std::make_shared<standinguests::BootstrapFolderDevice>(
        QString(), [state] { return state->fetch_add(1) < 3 ? QStringLiteral("Booting") : QStringLiteral("Booted"); });
    testsupport::runTask(SimDeviceNamespace(changing, queue).bootFinished(duzudevi::CancellationToken()));
    EXPECT_GE(state->load(), 4);

    duzudevi::CancellationToken cancellation;
    QTimer::singleShot(300, [cancellation] { cancellation.cancel(); });
    // This device stays in Booting, so the cancellation at 300 ms is what ends the wait.
    EXPECT_THROW(testsupport::runTask(SimDeviceNamespace(device(QString(), QStringLiteral("Booting")), queue).bootFinished(cancellation)),
                 duzudevi::CancelledError);
}
