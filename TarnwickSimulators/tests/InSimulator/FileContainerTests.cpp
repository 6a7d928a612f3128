/*
 * Checks which host folder or name-to-path mapping each file command hands to its body. The test
 * fills the device with one installed app and two that are only recorded, then passes bodies from
 * a single SeenContainer to the commands in turn. Each body overwrites what the one before it saw,
 * so a result has to be checked before the next command runs. The running count tells whether a
 * body was called at all.
 */
#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Applications/SimulatorApplicationCommands.h"
#include "RIDuzudidodUravavi/Files/SimulatorFileCommands.h"

#include <QJsonObject>

using namespace riduzudidoduravavi;
using radureriredad::AsyncFileContainer;
using simtest::InSimulatorDevices;

namespace {

// What the body saw: the container's host root or its mapping.
struct SeenContainer {
    // Optional, so a container without a host root differs from one whose root is an empty path.
    std::optional<QString> root;
    std::optional<std::map<QString, QString>> mapping;
    int bodies = 0;

    // The returned function holds a plain pointer to this object, which must therefore outlive the
    // function and any task made from it.
    radureriredad::FileCommands::Body body()
    {
        return [this](std::shared_ptr<AsyncFileContainer> container) -> QCoro::Task<> {
            root = container->pathOnHostFileSystem();
            mapping = container->pathMapping();
            ++bodies;
            co_return;
        };
    }
};

} // namespace

TEST_F(InSimulatorDevices, FileContainersRootAtTheSimulatorsPlaces)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    SimulatorFileCommands files(simulator);
    const QString bundle = makeBundle(QStringLiteral("com.example.demo"), simtest::thinImage(simtest::arm64CpuType));
    testsupport::runTask(SimulatorApplicationCommands(simulator).install(bundle));
    const QString other = makeBundle(QStringLiteral("com.example.other"), simtest::thinImage(simtest::arm64CpuType));
    // Put straight into the device's records without an install, so this app has groups but no
    // data container.
    device()->applications().record(QStringLiteral("com.example.other"),
                                    {{QStringLiteral("name"), QStringLiteral("Other")},
                                     {QStringLiteral("path"), other},
                                     {QStringLiteral("type"), QStringLiteral("User")},
                                     {QStringLiteral("groups"), QJsonObject{{QStringLiteral("group.shared"), QStringLiteral("/g/shared")}}}});
    // Names group.shared again with the same path and adds a group of its own, to show how groups
    // of several apps are merged.
    device()->applications().record(QStringLiteral("com.example.third"),
                                    {{QStringLiteral("name"), QStringLiteral("Third")},
                                     {QStringLiteral("path"), other},
                                     {QStringLiteral("type"), QStringLiteral("User")},
                                     {QStringLiteral("groups"), QJsonObject{{QStringLiteral("group.shared"), QStringLiteral("/g/shared")},
                                                                            {QStringLiteral("group.own"), QStringLiteral("/g/own")}}}});

    SeenContainer seen;
    testsupport::runTask(files.withContainerApplication(QStringLiteral("com.example.demo"), seen.body()));
    EXPECT_EQ(seen.root, dataPath() + QStringLiteral("/Containers/Data/Application/com.example.demo"));
    // The name in the message is "Demo", from the bundle's Info.plist, and not the recorded
    // "Other".
    EXPECT_TRUE(simtest::failureOf(files.withContainerApplication(QStringLiteral("com.example.other"), seen.body()))
                    .startsWith(QStringLiteral("No data container present for application Bundle Name: Demo | ID: com.example.other")));

    testsupport::runTask(files.withApplicationContainers(seen.body()));
    // Apps without a data container are left out of the mapping and cause no error, though asking
    // for one of them by ID fails.
    EXPECT_EQ(seen.mapping, (std::map<QString, QString>{
                                {QStringLiteral("com.example.demo"), dataPath() + QStringLiteral("/Containers/Data/Application/com.example.demo")}}));
    testsupport::runTask(files.withGroupContainers(seen.body()));
    // group.shared belongs to two apps but appears once.
    EXPECT_EQ(seen.mapping, (std::map<QString, QString>{{QStringLiteral("group.own"), QStringLiteral("/g/own")},
                                                        {QStringLiteral("group.shared"), QStringLiteral("/g/shared")}}));
    testsupport::runTask(files.withRootFilesystem(seen.body()));
    EXPECT_EQ(seen.root, dataPath());
    testsupport::runTask(files.withMediaDirectory(seen.body()));
    EXPECT_EQ(seen.root, dataPath() + QStringLiteral("/Media"));
    testsupport::runTask(files.withAuxiliary(seen.body()));
    EXPECT_EQ(seen.root, simulator->auxillaryDirectory());
    // Six commands succeeded; the refused com.example.other never reached its body, or this would
    // be seven.
    EXPECT_EQ(seen.bodies, 6);

    // Unsupported places fail without calling the body, so the count below stays at six.
    EXPECT_EQ(simtest::failureOf(files.withWallpaper(seen.body())), "withWallpaper(body:) not supported on simulators");
    EXPECT_EQ(simtest::failureOf(files.withSymbols(seen.body())), "withSymbols(body:) not supported on simulators");
    EXPECT_EQ(seen.bodies, 6);
}
