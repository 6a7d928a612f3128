/*
 * Checks how a display's accessibility ID is found: a lookup asks the booted guest for its display
 * inventory, validates the answer and caches the IDs with the capabilities it verified. A test
 * scripts the guest's next answer over a control socket, runs the lookup through the serve socket
 * and compares the ID or the error message. It then reads the guest's journal to count requests,
 * and the cache to see what was kept. An answer has to be scripted before the lookup it is meant
 * for; without one the guest reports its real display with ID 1.
 */
#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Accessibility/DEVurazeSocketTransport.h"
#include "RIDuzudidodUravavi/Displays/DisplayIdentityCache.h"
#include "RIDuzudidodUravavi/Displays/DisplayIdentityLookups.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "StandIn/CoreSimulator/StandInGuestProcess.h"

#include "Support/GuestJournalReading.h"
#include "Support/HostCoreDeviceVersion.h"

#include "RunTask.h"

#include <QDir>

#include <nlohmann/json.hpp>

#include <unistd.h>

using namespace riduzudidoduravavi;
using nlohmann::ordered_json;

namespace {

// Requirements are bit sets, so raw values can be or-ed to ask for several at once. With none
// required, the display must still be in the inventory.
const DEVurazeDisplayCapabilities noCapability{};
const DEVurazeDisplayCapabilities interactions{DEVurazeDisplayCapabilities::scopedInteractions};
const DEVurazeDisplayCapabilities trees{DEVurazeDisplayCapabilities::scopedTrees};
const DEVurazeDisplayCapabilities everyCapability{DEVurazeDisplayCapabilities::scopedInteractions | DEVurazeDisplayCapabilities::scopedTrees
                                                  | DEVurazeDisplayCapabilities::scopedQuiescence};
// In seconds; the timeout message for 0.3 further down shows the unit.
constexpr double receiveTimeout = 20;

ordered_json entry(const QString& uniqueID, quint32 displayID)
{
    return {{"displayID", displayID}, {"uniqueID", uniqueID.toStdString()}};
}

// Inside this function, interactions and trees are the flags the guest reports and hide the
// requirement constants of the same names. By default the guest supports everything, so a test has
// to turn off only what it is about.
ordered_json inventory(const ordered_json& entries, bool interactions = true, bool trees = true, bool quiescence = true)
{
    return {{"displays",
             {{"inventory",
               {{"displayScopedInteractions", interactions},
                {"displayScopedQuiescence", quiescence},
                {"displayScopedTrees", trees},
                {"displays", entries}}}}}};
}

ordered_json failureAnswer(const ordered_json& reason)
{
    return {{"failure", {{"reason", reason}}}};
}

// A booted stand-in phone, its display as the display commands settle on it,
// and a transport to its accessibility bridge's serve socket.
class AccessibilityDisplayIDOnStandIn : public simtest::StandInDevices {
protected:
    void SetUp() override
    {
        StandInDevices::SetUp();
        // Needs the host root that the base set up, and is in place before the phone boots.
        m_coreDevice = std::make_unique<simtest::ScopedHostCoreDeviceVersion>(hostRoot(), QStringLiteral("420.2.1"));
        const QString folder = setFolder();
        m_set = openSet(folder);
        const QString udid = addDevice(folder, QStringLiteral("Phone"));
        m_simulator = m_set->simulator(udid);
        m_device = standInDevice(folder, udid);
        testsupport::runTask(m_simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
        m_displays = SimulatorDisplayCommands::of(*m_simulator);
        const SimulatorDisplayConfiguration settled =
            testsupport::runTask(m_displays->configuration(std::chrono::milliseconds(1000), duzudevi::CancellationToken()));
        // Fatal, because front() on an empty list is undefined. When it fails, the test body is
        // skipped but TearDown still runs, and m_simulator is already set for it.
        ASSERT_EQ(settled.displays.size(), 1u);
        m_display = settled.displays.front();
        m_transport = std::make_shared<DEVurazeSocketTransport>(serveSocket());
    }

    void TearDown() override
    {
        // Shuts down while the host root and the version are still there; the base's TearDown,
        // which takes back the root, comes last.
        testsupport::runTask(m_simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
        m_coreDevice.reset();
        StandInDevices::TearDown();
    }

    // The socket lies in the device's data folder, so m_device must be set and have a data path
    // before this is called.
    QString serveSocket() const
    {
        return QDir(*m_device->dataPath()).filePath(QStringLiteral("bootstrap/") + QLatin1String(standin::accessibilityServeSocket));
    }

    QCoro::Task<std::uint32_t> lookUp(DEVurazeDisplayCapabilities required, double timeout = receiveTimeout)
    {
        return DisplayIdentityLookups::accessibilityID(m_displays, m_display, m_transport, required, timeout, {});
    }

    // For a display other than the fixture's own: it goes through the same commands, and so the
    // same cache, and the same transport.
    QCoro::Task<std::uint32_t> lookUp(SimulatorDisplay display, DEVurazeDisplayCapabilities required)
    {
        return DisplayIdentityLookups::accessibilityID(m_displays, display, m_transport, required, receiveTimeout, {});
    }

    // Scripts the guest's next answer over its control socket.
    void tellGuests(ordered_json command)
    {
        // Callers give only the fields that describe the reply. The command is a copy, so this
        // addition doesn't reach them.
        command["command"] = "accessibility";
        const int socket = SeqPacketSocket::connectTo(m_device->guests()->controlSocket());
        ASSERT_GE(socket, 0);
        ASSERT_TRUE(SeqPacketSocket::send(socket, QByteArray::fromStdString(command.dump()), {}));
        // Waiting for the acknowledgement makes sure the answer is scripted before the caller
        // starts its lookup. A failed assertion here ends this helper, not the test.
        const SeqPacketSocket::Received answer = SeqPacketSocket::receive(socket, 4096, 0);
        ::close(socket);
        ASSERT_EQ(answer.outcome, SeqPacketSocket::Received::Outcome::datagram);
        // An acknowledgement without an "ok" field counts as a refusal.
        EXPECT_TRUE(ordered_json::parse(answer.bytes.toStdString()).value("ok", false)) << answer.bytes.toStdString();
    }

    void answerWithFrame(const QByteArray& frame)
    {
        // Base64 lets a frame that is no valid JSON itself travel inside a JSON command.
        tellGuests({{"reply", "frame"}, {"bytes", frame.toBase64().toStdString()}});
    }

    void answerWith(const ordered_json& answer) { answerWithFrame(QByteArray::fromStdString(answer.dump())); }

    // The request datagrams the bridge received so far, as their text.
    std::vector<QByteArray> bridgeRequests() const
    {
        // The journal also has a port for each line, so only those for the serve socket are
        // counted.
        const auto atTheBridge = [](const ordered_json& line) { return line.value("port", std::string()) == standin::accessibilityServeSocket; };
        std::vector<QByteArray> requests;
        // The journal holds the bytes as hex. The list covers everything since boot, so tests
        // compare running totals.
        for (const ordered_json& line : simtest::guestJournalEntries(m_device->guests()->journalFile(), atTheBridge, 0))
            requests.push_back(QByteArray::fromHex(QByteArray::fromStdString(line.value("bytes", std::string()))));
        return requests;
    }

    QString uniqueID() const { return m_display.uniqueID; }

    // A pointer, so that TearDown can end it before the base takes back the host root.
    std::unique_ptr<simtest::ScopedHostCoreDeviceVersion> m_coreDevice;
    std::shared_ptr<SimulatorSet> m_set;
    std::shared_ptr<Simulator> m_simulator;
    std::shared_ptr<standin::StandInDevice> m_device;
    std::shared_ptr<SimulatorDisplayCommands> m_displays;
    SimulatorDisplay m_display;
    std::shared_ptr<DEVurazeTransport> m_transport;
};

} // namespace

TEST_F(AccessibilityDisplayIDOnStandIn, TheGuestsInventoryNamesTheDisplayAndLaterLookupsAskOnlyForCapabilitiesNotYetVerified)
{
    EXPECT_EQ(testsupport::runTask(lookUp(noCapability)), 1u);
    const std::vector<QByteArray> first = bridgeRequests();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first.front().contains(R"("command":{"accessibility":{"action":{"displays":{}}}})")) << first.front().toStdString();
    // The ID itself is cached by now, but a cache query also fails when a required capability
    // wasn't verified.
    EXPECT_EQ(m_displays->identities().accessibilityID(uniqueID(), everyCapability), std::nullopt)
        << "nothing was required, so nothing was verified";

    EXPECT_EQ(testsupport::runTask(lookUp(noCapability)), 1u);
    EXPECT_EQ(bridgeRequests().size(), 1u) << "the same requirement is answered from the cache";

    // The first answer already reported support for trees, yet only required capabilities are
    // recorded as verified, so this asks again.
    EXPECT_EQ(testsupport::runTask(lookUp(trees)), 1u);
    EXPECT_EQ(bridgeRequests().size(), 2u) << "trees were not verified yet";
    EXPECT_EQ(testsupport::runTask(lookUp(noCapability)), 1u);
    EXPECT_EQ(bridgeRequests().size(), 2u) << "fewer capabilities than verified come from the cache";

    // The cache holds trees alone, which doesn't cover interactions. This third answer leaves
    // interactions alone in it, so the next lookup for trees needs a fourth request.
    EXPECT_EQ(testsupport::runTask(lookUp(interactions)), 1u);
    EXPECT_EQ(bridgeRequests().size(), 3u);
    EXPECT_EQ(testsupport::runTask(lookUp(trees)), 1u);
    EXPECT_EQ(bridgeRequests().size(), 4u) << "verifying interactions replaced trees rather than adding to them";
}

TEST_F(AccessibilityDisplayIDOnStandIn, AnAnswerThatIsNoSoundInventoryFailsAndLeavesTheCacheAsItWas)
{
    // The target is present with a good ID, so the number of entries is the only reason to refuse
    // this list.
    ordered_json thirtyThree = ordered_json::array({entry(uniqueID(), 1)});
    // Displays 2 to 33 add 32 entries to the first, one more than the 32 that the next test shows
    // to be accepted.
    for (quint32 display = 2; display <= 33; ++display)
        thirtyThree.push_back(entry(QStringLiteral("external-%1").arg(display), display));
    const QString invalid = QStringLiteral("The devuraze guest failed: Invalid accessibility display inventory");
    const QString tooLong(1025, QLatin1Char('x'));
    struct Case {
        const char* name;
        ordered_json answer;
        // Capability cases must require what the guest lacks, or the lookup would succeed. The
        // others require nothing, so their failure comes from the answer itself.
        DEVurazeDisplayCapabilities required;
        QString expected;
    };
    // Bad entries mostly stand beside a good one for the target, which shows that the whole list
    // is checked and not just the wanted display. The row with all three flags off fixes the order
    // of the checks by its message.
    const Case cases[] = {
        {"33 entries", inventory(thirtyThree), noCapability, invalid},
        {"an empty unique ID", inventory(ordered_json::array({entry(uniqueID(), 1), entry(QString(), 2)})), noCapability, invalid},
        {"a unique ID of 1025 characters", inventory(ordered_json::array({entry(uniqueID(), 1), entry(tooLong, 2)})), noCapability, invalid},
        {"one unique ID twice", inventory(ordered_json::array({entry(uniqueID(), 1), entry(uniqueID(), 2)})), noCapability, invalid},
        {"one display ID twice", inventory(ordered_json::array({entry(uniqueID(), 1), entry(QStringLiteral("external"), 1)})), noCapability, invalid},
        {"display ID 0", inventory(ordered_json::array({entry(uniqueID(), 0)})), noCapability, invalid},
        {"no entry for the display", inventory(ordered_json::array({entry(QStringLiteral("external"), 2)})), noCapability,
         QStringLiteral("Display ") + uniqueID() + QStringLiteral(" has no unique accessibility and touchscreen mapping")},
        {"an answer of another kind", {{"setting", {{"response", {{"enabled", true}}}}}}, noCapability,
         QStringLiteral("The devuraze guest failed: display inventory: the guest answered with BridgeAXSettingResponse where "
                        "BridgeAXDisplayInventory was expected")},
        {"no display-scoped interactions", inventory(ordered_json::array({entry(uniqueID(), 1)}), false, true, true), everyCapability,
         QStringLiteral("Simulator does not support display-scoped accessibility interactions in this guest")},
        {"no display-scoped trees", inventory(ordered_json::array({entry(uniqueID(), 1)}), true, false, true), everyCapability,
         QStringLiteral("Simulator does not support display-scoped accessibility trees in this guest")},
        {"no display-scoped quiescence", inventory(ordered_json::array({entry(uniqueID(), 1)}), true, true, false), everyCapability,
         QStringLiteral("Simulator does not support display-scoped quiescence in this guest")},
        {"interactions checked before trees", inventory(ordered_json::array({entry(uniqueID(), 1)}), false, false, false), everyCapability,
         QStringLiteral("Simulator does not support display-scoped accessibility interactions in this guest")},
        {"a guest without display discovery", failureAnswer({{"error_kind", "capability_unavailable"}, {"error", "no"}}), noCapability,
         QStringLiteral("Simulator does not support accessibility display discovery")},
        {"a guest that found no application", failureAnswer({{"error_kind", "application_unavailable"}, {"pid", 5}}), noCapability,
         QStringLiteral("The devuraze guest found no readable application with pid 5")},
        {"a bad request", failureAnswer({{"error_kind", "bad_request"}, {"error", "what is this"}}), noCapability,
         QStringLiteral("The devuraze guest failed: what is this")},
        {"a failure with no message", failureAnswer(ordered_json::object()), noCapability,
         QStringLiteral("The devuraze guest failed: the guest reported a failure with no message")},
    };
    // Each case once on an empty cache, requiring what it names, and once
    // after a lookup verified trees, requiring quiescence as well so that
    // the cache cannot answer: either way the cache keeps what it held.
    const auto expectEveryCaseToFail = [&](DEVurazeDisplayCapabilities alsoRequired, std::optional<quint32> cached) {
        for (const Case& each : cases) {
            answerWith(each.answer);
            // In the second round a case that requires nothing becomes quiescence alone. The cache
            // has verified only trees, so it can't answer and the guest is asked.
            const DEVurazeDisplayCapabilities required{each.required.rawValue | alsoRequired.rawValue};
            EXPECT_EQ(simtest::failureOf(lookUp(required)).toStdString(), each.expected.toStdString()) << each.name;
            // Queried with trees because that is what the lookup between the rounds verifies:
            // nothing is expected in the first round, 1 in the second.
            EXPECT_EQ(m_displays->identities().accessibilityID(uniqueID(), trees), cached) << each.name;
            // Some refused answers name "external" with a usable ID; none of it may reach the
            // cache.
            EXPECT_EQ(m_displays->identities().accessibilityID(QStringLiteral("external"), noCapability), std::nullopt) << each.name;
        }
    };
    // The round on an empty cache has to run first, since nothing here empties the cache again.
    expectEveryCaseToFail(noCapability, std::nullopt);
    // Each scripted answer was used up by its case, so the guest's real inventory answers here.
    ASSERT_EQ(testsupport::runTask(lookUp(trees)), 1u);
    expectEveryCaseToFail(DEVurazeDisplayCapabilities{DEVurazeDisplayCapabilities::scopedQuiescence}, 1u);
    // With 16 cases that is 1 + 2 * 16 = 33 requests, the single one being the lookup between the
    // rounds. A case answered from the cache would leave the total short.
    EXPECT_EQ(bridgeRequests().size(), 1u + 2 * std::size(cases)) << "every case asked the guest";
}

TEST_F(AccessibilityDisplayIDOnStandIn, TheBoundsThemselvesAreAccepted)
{
    // ID 7 differs from the guest's real ID 1, so getting 7 proves that the scripted inventory was
    // used.
    ordered_json thirtyTwo = ordered_json::array({entry(uniqueID(), 7)});
    // Adds 30 entries with IDs 9 to 38, clear of 7 and 99. With the first entry and the long one
    // that makes 32.
    for (quint32 display = 2; display <= 31; ++display)
        thirtyTwo.push_back(entry(QStringLiteral("external-%1").arg(display), display + 7));
    // 1024 characters that take two UTF-16 units each: the bound counts characters.
    QString faces;
    for (int character = 0; character < 1024; ++character)
        faces += QString::fromUcs4(U"\U0001F600", 1);
    // This ID is 2048 UTF-16 units long, so a bound that counted size() would refuse it.
    thirtyTwo.push_back(entry(faces, 99));
    ASSERT_EQ(thirtyTwo.size(), 32u);
    answerWith(inventory(thirtyTwo));
    EXPECT_EQ(testsupport::runTask(lookUp(everyCapability)), 7u);
    // The other displays are cached with the capabilities verified for the target, not just with
    // their IDs.
    EXPECT_EQ(m_displays->identities().accessibilityID(faces, everyCapability), 99u) << "the whole inventory is cached";
    // Display 2 was given the ID 2 + 7 = 9.
    EXPECT_EQ(m_displays->identities().accessibilityID(QStringLiteral("external-2"), noCapability), 9u);
}

TEST_F(AccessibilityDisplayIDOnStandIn, ADisplayTheGuestNamesButThatIsNotTheTargetIsNotCached)
{
    // Fills the cache with ID 1, so that a later overwrite would show.
    ASSERT_EQ(testsupport::runTask(lookUp(trees)), 1u);
    SimulatorDisplay other = m_display;
    // Only the unique ID changes; the display commands still know just the phone's own display.
    other.uniqueID = QStringLiteral("external");
    // The guest names both displays, so the lookup does find a mapping for "external" and fails
    // only because that is not a display of the simulator. The phone's ID is 5 here and not 1, so
    // caching any of this answer would show in the last check.
    answerWith(inventory(ordered_json::array({entry(uniqueID(), 5), entry(QStringLiteral("external"), 2)})));
    EXPECT_EQ(simtest::failureOf(lookUp(other, noCapability)), QStringLiteral("Simulator display changed during the operation"));
    EXPECT_EQ(m_displays->identities().accessibilityID(QStringLiteral("external"), noCapability), std::nullopt);
    EXPECT_EQ(m_displays->identities().accessibilityID(uniqueID(), trees), 1u) << "the cache keeps what it held";
}

TEST_F(AccessibilityDisplayIDOnStandIn, AGuestThatSaysTooMuchTooLateOrNothingFailsTheLookup)
{
    // JSON cut off in the middle. Failed lookups cache nothing, so each of the following ones asks
    // the guest again.
    answerWithFrame("{\"displays\":");
    // Compares only the start, because the parser's own words follow the bracket.
    EXPECT_TRUE(simtest::failureOf(lookUp(trees)).startsWith(QStringLiteral("The devuraze guest failed: displays: unparseable guest response (")));

    // One byte over the limit: 1048577, where the message gives 1048576 as the largest size.
    tellGuests({{"reply", "frame"}, {"oversizedBytes", DEVurazeSocketTransport::largestAnswerBytes + 1}});
    EXPECT_EQ(simtest::failureOf(lookUp(trees)),
              QStringLiteral("The devuraze guest failed: the guest's answer is larger than 1048576 bytes or carries descriptors"));

    tellGuests({{"reply", "never"}});
    // A short limit of its own, so the test doesn't wait out the usual 20 seconds.
    EXPECT_EQ(simtest::failureOf(lookUp(trees, 0.3)), QStringLiteral("The devuraze guest did not answer within 0.3s"));

    // 100 ms is well within the 20 second limit. The same transport served the three failures
    // before, so this also shows that they don't spoil it for later lookups.
    tellGuests({{"reply", "late"}, {"delayMs", 100}});
    EXPECT_EQ(testsupport::runTask(lookUp(trees)), 1u) << "an answer within the limit counts however late";
}

TEST_F(AccessibilityDisplayIDOnStandIn, AServeSocketThatIsNotThereIsReportedWithItsPath)
{
    // A transport of its own for a path with no socket, while the fixture's stays as it is. The
    // cache is still empty, so the lookup has to try the socket even though it requires no
    // capability.
    const auto nowhere = std::make_shared<DEVurazeSocketTransport>(serveSocket() + QStringLiteral("-gone"));
    EXPECT_EQ(simtest::failureOf(DisplayIdentityLookups::accessibilityID(m_displays, m_display, nowhere, noCapability, receiveTimeout, {})),
              QStringLiteral("The devuraze guest failed: the serve socket at ") + serveSocket()
                  + QStringLiteral("-gone could not be reached: No such file or directory"));
}
