/*
 * Checks how a simulator is chosen for a repository from the runtimes that simctl lists.
 * refreshCatalog loads the list, setPick stores a choice for one repository, and choosePick
 * returns the stored choice or a default that meets the minimum iOS version. The catalog has to be
 * loaded before choosePick can offer anything.
 */
#include "Core/LocalRuns/IOSSimulatorChoice.h"

#include "Core/Xcode/XcodeFakeTools.h"

#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::ios_simulator_choice_tests {
namespace {

// The Pro Max comes before the Pro in the newest runtime, so the expected default, iPhone 17 Pro,
// cannot come from simply taking the first device.
const QByteArray twoRuntimes = R"({"runtimes": [
 {"platform": "iOS", "isAvailable": true, "identifier": "rt.iOS-26-0", "version": "26.0", "supportedDeviceTypes": [
   {"identifier": "dt.iPhone-17-Pro-Max", "name": "iPhone 17 Pro Max", "productFamily": "iPhone"},
   {"identifier": "dt.iPhone-17-Pro", "name": "iPhone 17 Pro", "productFamily": "iPhone"},
   {"identifier": "dt.iPad-Air", "name": "iPad Air", "productFamily": "iPad"}]},
 {"platform": "iOS", "isAvailable": true, "identifier": "rt.iOS-18-4", "version": "18.4", "supportedDeviceTypes": [
   {"identifier": "dt.iPhone-16", "name": "iPhone 16", "productFamily": "iPhone"}]}]})";

ScopedRepository repositoryAt(const QString& path)
{
    return ScopedRepository{QStringLiteral("."), path, path, QStringLiteral(".")};
}

TEST(IOSSimulatorChoice, aStoredPickIsUsedWhileOfferedAndEachRepositoryKeepsItsOwn)
{
    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedUserDefaults defaults;
    tests::XcodeFakeTools fake;
    fake.tools.reply({"simctl", "list", "runtimes", "-j"}, {0, twoRuntimes, "simctl: warning\n", 0});
    const QString developer = QStringLiteral("/X/Xcode.app/Contents/Developer");
    // The result says whether the catalog changed: true for the first load, false when the same
    // list is read again. The warning on the error stream must not spoil the reading.
    EXPECT_TRUE(testsupport::runTask(LocalIOSRuns::refreshCatalog(developer)));
    EXPECT_FALSE(testsupport::runTask(LocalIOSRuns::refreshCatalog(developer))) << "an unchanged catalog is not published again";
    EXPECT_EQ(fake.tools.xcrunCalls().front(), (QStringList{"simctl", "list", "runtimes", "-j"})) << "no device set";

    const ScopedRepository garden = repositoryAt(environment.projectFolder("Garden"));
    const ScopedRepository shop = repositoryAt(environment.projectFolder("Shop"));
    const SimulatorPick defaultPick{"dt.iPhone-17-Pro", "rt.iOS-26-0", "iPhone 17 Pro", SimulatorFamily::iPhone};
    EXPECT_EQ(LocalIOSRuns::choosePick(garden, std::nullopt), defaultPick);
    const SimulatorPick older{"dt.iPhone-16", "rt.iOS-18-4", "iPhone 16", SimulatorFamily::iPhone};
    LocalIOSRuns::setPick(older, garden);
    EXPECT_EQ(LocalIOSRuns::pick(garden), older);
    EXPECT_EQ(LocalIOSRuns::pick(shop), std::nullopt);
    // The stored pick runs 18.4, which meets a minimum of 17.0. For 26.0 it is too old and the
    // default takes over, and for 27.0 no listed runtime will do, so there is no pick.
    EXPECT_EQ(LocalIOSRuns::choosePick(garden, QStringLiteral("17.0")), older);
    EXPECT_EQ(LocalIOSRuns::choosePick(garden, QStringLiteral("26.0")), defaultPick) << "the stored runtime is too old";
    EXPECT_EQ(LocalIOSRuns::choosePick(garden, QStringLiteral("27.0")), std::nullopt);

    // The stored text is valid JSON but has only the device type, so it reads as no pick and
    // raises no error.
    defaults->setValue(LocalIOSRuns::pickKey(shop), QStringLiteral("{\"deviceType\": \"dt.iPhone-16\"}"));
    EXPECT_EQ(LocalIOSRuns::pick(shop), std::nullopt) << "a pick that no longer reads";
}

} // namespace
} // namespace vosk::ios_simulator_choice_tests
