#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Context/SimulatorServiceContext.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSetError.h"

#include "RunTask.h"

#include <QFileInfo>

using namespace riduzudidoduravavi;
using simtest::StandInDevices;

TEST_F(StandInDevices, BootstrapsShareTheContextAndMakeTheirFolders)
{
    // Naming a path does not create it. The nested parents let the isDir check below show that
    // opening a set makes every missing level.
    const QString nested = setFolder(QStringLiteral("a/b/Simulators"));
    SimulatorControlBootstrap first(SimulatorControlConfiguration(nested, m_log.logger, SimulatorHIDEventLogging::redacted, {}));
    SimulatorControlBootstrap second(
        SimulatorControlConfiguration(setFolder(QStringLiteral("other")), nullptr, SimulatorHIDEventLogging::detailed, {}));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // The service context is one object for both bootstraps, while each folder gets a set of its
    // own.
    EXPECT_EQ(first.serviceContext(), second.serviceContext());
    EXPECT_NE(first.set(), second.set());
    EXPECT_EQ(first.set()->description(), "[]");
    // The expected value has another logger, another logging mode and another last argument, and
    // still compares equal. Only the set path is shared by the two, so those three settings must
    // stay out of the comparison.
    EXPECT_EQ(first.configuration(),
              SimulatorControlConfiguration(nested, nullptr, SimulatorHIDEventLogging::detailed, {1, 2}));
    EXPECT_EQ(first.configuration().description(), QStringLiteral("Pool Config | Set Path ") + nested);

    // Every pair an available runtime runs, runtime by runtime.
    QStringList configurations;
    for (const SimulatorConfiguration& configuration : SimulatorConfiguration::availableConfigurations())
        configurations.append(configuration.description());
    // Two entries are expected, phone before pad, both on iOS 17.4. The fixture's retired runtime
    // adds no pair here.
    EXPECT_EQ(configurations, (QStringList{QStringLiteral("Device 'Stand-In Phone' | OS Version 'iOS 17.4'"),
                                           QStringLiteral("Device 'Stand-In Pad' | OS Version 'iOS 17.4'")}));

    // A folder through a link opens the resolved set.
    QFile::link(nested, setFolder(QStringLiteral("link")));
    SimulatorControlBootstrap linked(SimulatorControlConfiguration(setFolder(QStringLiteral("link")), nullptr,
                                                                   SimulatorHIDEventLogging::redacted, {}));
    // The set was opened through the link but reports the canonical path of the folder behind it.
    // Later comparisons of set paths therefore have to use canonical paths too.
    EXPECT_EQ(linked.set()->deviceSet()->setPath(), QFileInfo(nested).canonicalFilePath());
}

TEST_F(StandInDevices, LookupsGiveOnlyAvailableDevicesOneWrapperWhileHeldAndSortedLists)
{
    // The set is opened before any device exists, so everything found below was picked up from
    // folders added afterwards.
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    // The pad is added before the phone on purpose: the sorted list checked further down has them
    // the other way round.
    const QString pad = addDevice(folder, QStringLiteral("Pad"), simtest::padType);
    const QString phone = addDevice(folder, QStringLiteral("Phone"));
    const QString retired = addDevice(folder, QStringLiteral("Old"), simtest::phoneType, simtest::retiredRuntime);
    // A folder with a valid UUID for a name but no device.json in it. It must not turn up in the
    // list of simulators.
    QDir().mkpath(folder + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString damaged = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(folder + QLatin1Char('/') + damaged);
    QFile broken(folder + QLatin1Char('/') + damaged + QStringLiteral("/device.json"));
    broken.open(QIODevice::WriteOnly);
    // The JSON breaks off before its closing brace, and the UDID is a number rather than text.
    // Such a device must be skipped without spoiling the lookups of its neighbours.
    broken.write("{\"UDID\": 5");
    broken.close();

    // Four ways to get a null result instead of an exception: text that is no UUID, a UUID nobody
    // has, a device whose runtime is unavailable, and a device file that can't be read.
    EXPECT_FALSE(set->simulator(QStringLiteral("not a uuid")));
    EXPECT_FALSE(set->simulator(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    EXPECT_FALSE(set->simulator(retired));
    EXPECT_FALSE(set->simulator(damaged));
    std::shared_ptr<Simulator> held = set->simulator(phone);
    ASSERT_TRUE(held);
    // The UDID is matched without regard to case, and while a wrapper is held a second lookup
    // returns that same object rather than a new one.
    EXPECT_EQ(set->simulator(phone.toLower()), held);
    EXPECT_EQ(held->name(), "Phone");
    EXPECT_EQ(held->state(), radureriredad::TargetState::shutdown);
    EXPECT_EQ(held->productFamily(), radureriredad::ProductFamily::iPhone);
    EXPECT_EQ(held->screenInfo(), (radureriredad::TargetScreenInfo{200, 400, 2}));
    EXPECT_EQ(held->customDeviceSetPath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(held->replacementMapping().at(QStringLiteral("%%SIM_ROOT%%")), *held->dataDirectory());
    EXPECT_TRUE(held->auxillaryDirectory().endsWith(QStringLiteral("/data/riduzudidoduravavi")));
    EXPECT_EQ(testsupport::runTask(held->runtimeRootDirectory()), "/runtimes/17.4");
    EXPECT_TRUE(testsupport::runTask(held->platformRootDirectory()).endsWith("Developer/Platforms/iPhoneSimulator.platform"));
    // The addresses are compared because the temporary directory has to be one object for the
    // simulator's lifetime. A new one per call would give callers different scratch folders.
    EXPECT_EQ(&held->temporaryDirectory(), &held->temporaryDirectory());
    // The path is copied out now, as the simulator that owns it is gone by the time it is checked
    // again.
    const QString scratch = held->temporaryDirectory().rootTemporaryDirectory();
    EXPECT_TRUE(QFileInfo(scratch).isDir());
    std::weak_ptr<Simulator> released = held;
    held.reset();
    // The set must hold no owning reference to the wrapper. If it did, this pointer would not
    // expire and the scratch folder would stay on disk.
    EXPECT_TRUE(released.expired());
    EXPECT_FALSE(QFileInfo::exists(scratch)) << "a released simulator leaves its scratch folder";

    const std::vector<std::shared_ptr<Simulator>> all = set->allSimulators();
    // Five folders were made, but the retired device, the empty folder and the damaged one drop
    // out, which leaves two.
    ASSERT_EQ(all.size(), 2u);
    // Phone comes first although Pad was added earlier and would also lead by ascending name, so
    // neither of those gives the order.
    EXPECT_EQ(all[0]->udid(), phone);
    EXPECT_EQ(all[1]->udid(), pad);
    EXPECT_EQ(set->description(), QStringLiteral("[%1, %2]").arg(all[0]->description(), all[1]->description()));

    const radureriredad::TargetDetails notBooted =
        testsupport::runTask(all[0]->details({radureriredad::TargetDetailKey::displays}, {}));
    // A device that isn't booted answers the displays request with an empty list, not with a
    // missing value or an error. The assertion guards the dereference in the next check.
    ASSERT_TRUE(notBooted.displays && notBooted.displays->value());
    EXPECT_TRUE(notBooted.displays->value()->empty());
}

TEST_F(StandInDevices, CreatesShutDownDevicesAndSaysWhyWhenItCannot)
{
    std::shared_ptr<SimulatorSet> set = openSet(setFolder());
    const SimulatorCreationRequest phone{SimulatorSelector::name(QStringLiteral("Stand-In Phone")), std::nullopt};
    std::shared_ptr<Simulator> created = testsupport::runTask(set->createSimulator(phone));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name(), "Stand-In Phone");
    EXPECT_EQ(created->state(), radureriredad::TargetState::shutdown);
    // No runtime was requested, so the set picked the available one itself.
    EXPECT_EQ(created->configuration().runtimeIdentifier, simtest::currentRuntime);
    EXPECT_EQ(m_log.count(QStringLiteral("Created Simulator ") + created->udid()), 1);

    // Names are matched by exact case: the same words in lower case find no device type. The
    // message carries the request and then the list of types that were available.
    const QString unmatched = simtest::failureOf(
        set->createSimulator({SimulatorSelector::name(QStringLiteral("stand-in phone")), std::nullopt}));
    EXPECT_TRUE(unmatched.startsWith("Could not obtain DeviceType or SimRuntime for Configuration "
                                     "SimulatorCreationRequest(device: name(\"stand-in phone\"), runtime: nil): Could not "
                                     "obtain matching DeviceTypes, no matches. Available Device Types ["))
        << unmatched.toStdString();
    // Naming the retired runtime outright doesn't help either, since unavailable runtimes are left
    // out of the match.
    EXPECT_TRUE(simtest::failureOf(set->createSimulator({SimulatorSelector::identifier(simtest::phoneType),
                                                SimulatorSelector::identifier(simtest::retiredRuntime)}))
                    .contains("Could not obtain matching SimRuntime"));

    auto standInSet = std::dynamic_pointer_cast<standin::StandInDeviceSet>(set->deviceSet());
    standInSet->script().creationAnswersNothing = true;
    EXPECT_EQ(simtest::failureOf(set->createSimulator(phone)), "Failed to create device with no error");
}

TEST_F(StandInDevices, ClonesIntoAnotherSetAndDeletesWithTheRemovalWait)
{
    std::shared_ptr<SimulatorSet> source = openSet(setFolder());
    std::shared_ptr<SimulatorSet> destination = openSet(setFolder(QStringLiteral("copies")));
    const QString original = addDevice(setFolder(), QStringLiteral("Original"));
    std::shared_ptr<Simulator> simulator = source->simulator(original);
    // The marker lies in the device's data folder, so finding it in the clone shows that contents
    // were copied and not just the device's record.
    QFile marker(*simulator->dataDirectory() + QStringLiteral("/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    std::shared_ptr<Simulator> clone = testsupport::runTask(source->cloneSimulator(simulator, destination));
    ASSERT_TRUE(clone);
    // The clone keeps the name but gets a new UDID, and it is listed in the destination set.
    EXPECT_NE(clone->udid(), original);
    EXPECT_EQ(clone->name(), "Original");
    EXPECT_TRUE(QFileInfo::exists(*clone->dataDirectory() + QStringLiteral("/marker")));
    EXPECT_EQ(destination->allSimulators().size(), 1u);
    // The flag is set on the source's device set, as that is the one asked to clone. The
    // destination's script is not involved.
    std::dynamic_pointer_cast<standin::StandInDeviceSet>(source->deviceSet())->script().cloneAnswersNothing = true;
    EXPECT_EQ(simtest::failureOf(source->cloneSimulator(simulator, destination)), "Failed to clone device with no error");

    // This log folder lies outside the device set, under the home folder and named after the UDID.
    // Deleting the simulator has to take it along.
    const QString logFolder =
        radureriredad::HostPaths::resolve(QDir::homePath() + QStringLiteral("/Library/Logs/CoreSimulator/") + original);
    QDir().mkpath(logFolder);
    testsupport::runTask(source->deleteSimulator(simulator, {}));
    EXPECT_FALSE(source->simulator(original));
    EXPECT_FALSE(QFileInfo::exists(logFolder));
    EXPECT_EQ(m_log.count(QStringLiteral("Confirming ") + original + QStringLiteral(" has been removed from set")), 1);
    // The count takes in messages that contain the text: the Confirming line ends with the same
    // words, so it makes one of the two and the line reporting the removal makes the other.
    EXPECT_EQ(m_log.count(original + QStringLiteral(" has been removed from set")), 2);

    // A device that stays listed: the wait gives up at the regular timeout
    // on the set's clock, here one that moves ten seconds a reading.
    auto destinationSet = std::dynamic_pointer_cast<standin::StandInDeviceSet>(destination->deviceSet());
    destinationSet->script().deletionKeepsDevice = true;
    auto seconds = std::make_shared<qint64>(0);
    // The counter is shared with the lambda so the test can read it afterwards. It gives 10, 20,
    // 30 and so on, which lets a long timeout pass without real waiting.
    destination->setClockForTests([seconds] { return std::chrono::nanoseconds(std::chrono::seconds(*seconds += 10)); });
    EXPECT_EQ(simtest::failureOf(destination->deleteSimulator(clone, {})), "Timed out waiting for Simulator to be removed from set");
    // A value of 50 means five readings at most, so the wait ended no later than 40 clock seconds
    // after its first reading.
    EXPECT_LE(*seconds, 50);

    // The flag has to be cleared first. Otherwise deleteAll would run into the same timeout, as
    // the clock still jumps.
    destinationSet->script().deletionKeepsDevice = false;
    testsupport::runTask(destination->deleteAll({}));
    EXPECT_TRUE(destination->allSimulators().empty());
}

TEST_F(StandInDevices, DeleteAllStopsAtTheFirstFailureAndAVanishedDeviceHasNoSet)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString first = addDevice(folder, QStringLiteral("First"));
    // 42 is the state stored for this device. It has no name, so preparing the device for deletion
    // fails.
    const QString stuck = addDevice(folder, QStringLiteral("Stuck"), simtest::phoneType, simtest::currentRuntime, 42);
    const QString third = addDevice(folder, QStringLiteral("Third"));
    std::vector<std::shared_ptr<Simulator>> doomed = {set->simulator(first), set->simulator(stuck), set->simulator(third)};
    // The devices are deleted in list order. The first is gone when the second fails, and the
    // third has not been touched.
    EXPECT_EQ(simtest::failureOf(set->deleteAll(doomed, {})), "Simulator is in an unknown state, cannot prepare for usage");
    EXPECT_FALSE(set->simulator(first));
    EXPECT_TRUE(set->simulator(third));
    // An empty list is a success with nothing to do.
    testsupport::runTask(set->deleteAll({}, {}));

    // The folder is removed behind the set's back while doomed still holds the wrapper, so the
    // wrapper outlives its device.
    simulatordevicesets::DeviceSetFolder(folder).remove(third);
    EXPECT_EQ(simtest::failureOf(set->deleteSimulator(doomed[2], {})),
              QStringLiteral("Simulator with UDID %1 does not belong to a simulator set").arg(third));
    // Membership is checked before the device is prepared, so the log has no line about killing
    // it.
    EXPECT_EQ(m_log.count(QStringLiteral("Killing Simulator, in preparation for deletion ") + doomed[2]->udid()), 0);
}

TEST_F(StandInDevices, WithoutAFullXcodeTheContextFailsAndALaterCallTriesAgain)
{
    const QString link = hostRoot() + QStringLiteral("/var/db/xcode_select_link");
    QFile::rename(link, link + QStringLiteral(".aside"));
    // The shared context and the Xcode configuration are both dropped, so that nothing found by an
    // earlier test can answer in place of the missing link.
    SimulatorServiceContext::forgetSharedContextForTests();
    radureriredad::XcodeConfiguration::resetForTests();
    // The lambda turns either outcome into text, so the link is put back before any check runs.
    const QString failure = [&] {
        try {
            SimulatorControlBootstrap bootstrap(SimulatorControlConfiguration(setFolder(), nullptr,
                                                                              SimulatorHIDEventLogging::redacted, {}));
        } catch (const duzudevi::UserFacingError& error) {
            return error.message();
        }
        return QStringLiteral("no error");
    }();
    QFile::rename(link + QStringLiteral(".aside"), link);
    radureriredad::XcodeConfiguration::resetForTests();
    EXPECT_EQ(failure, "No full Xcode developer directory is selected. Select one with `xcode-select -s` or set "
                       "DEVELOPER_DIR.");
    // The failure came before the set's folder was made. This has to be checked ahead of the next
    // line, which creates it.
    EXPECT_FALSE(QFileInfo::exists(setFolder()));
    // The shared context is not forgotten a second time, so success here shows that the failed
    // attempt was not remembered.
    EXPECT_TRUE(openSet(setFolder()));

    // A plain file stands where a parent folder is needed, so the path file/inner can't be
    // created.
    QFile blocker(setFolder(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        openSet(setFolder(QStringLiteral("file/inner")));
        FAIL();
    } catch (const duzudevi::UserFacingError& error) {
        // Only the start of the message is compared, as the reason after the colon comes from the
        // system.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to create custom SimDeviceSet directory at ")
                                               + setFolder(QStringLiteral("file/inner")) + QStringLiteral(": ")));
    }
}
