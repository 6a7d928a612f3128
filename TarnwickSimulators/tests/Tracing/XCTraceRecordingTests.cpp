#include "RADurerirEdad/Bundles/BundledResources.h"
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Tracing/XCTestShimConfiguration.h"
#include "RADurerirEdad/Tracing/XCTraceRecording.h"

#include "Support/FakeHostTools.h"
#include "Support/MachOBuilder.h"
#include "RunTask.h"
#include "Support/BufferLogger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace radureriredad;

namespace {

template<class Error, class Work>
QString messageOfWork(Work work)
{
    try {
        work();
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

QString shimFolder(const QTemporaryDir& base, bool withMacOS)
{
    const QString folder = base.filePath("Resources");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    simtest::writeFile(folder + "/libShimulator-iOS.dylib", "ios");
    if (withMacOS)
        simtest::writeFile(folder + "/libShimulator-macOS.dylib", "mac");
    return folder;
}

// A developer folder whose xctrace records its arguments and, interrupted,
// exits with the given status.
QString fakeDeveloperFolder(const QTemporaryDir& base, int exitOnInterrupt)
{
    const QString folder = base.filePath("Developer");
    QDir().mkpath(folder + "/usr/bin");
    const QString tool = simtest::writeFile(folder + "/usr/bin/xctrace",
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/arguments'\nprintf '%s\\n' \"$SIM_DEVICE_SET_PATH|$DYLD_INSERT_LIBRARIES\" > '%1/environment'\n"
                       "trap 'exit %2' INT\necho recording\nwhile :; do sleep 0.05 & wait $!; done\n").arg(base.path()).arg(exitOnInterrupt).toUtf8());
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace

TEST(XCTestShimConfiguration, ChecksTheFolderAndBothShims)
{
    QTemporaryDir base;
    const QString complete = shimFolder(base, true);
    const XCTestShimConfiguration configuration = testsupport::runTask(XCTestShimConfiguration::fromDirectory(complete));
    EXPECT_EQ(configuration.macOSTestShimPath, complete + "/libShimulator-macOS.dylib");
    EXPECT_EQ(messageOfWork<XCTestShimError>([&] { testsupport::runTask(XCTestShimConfiguration::fromDirectory(base.filePath("none"))); }),
              "A shim directory was searched for at '" + base.filePath("none") + "', but it was not there");

    QTemporaryDir partial;
    const QString folder = shimFolder(partial, false);
    EXPECT_EQ(messageOfWork<XCTestShimError>([&] { testsupport::runTask(XCTestShimConfiguration::fromDirectory(folder)); }),
              "No shim located at expected location of " + folder + "/libShimulator-macOS.dylib");
    BundledResources::setHostDirectoryPath(folder);
    EXPECT_EQ(messageOfWork<XCTestShimError>([] { testsupport::runTask(XCTestShimConfiguration::defaultShimConfiguration()); }),
              "Could not find all shims [libShimulator-iOS.dylib, libShimulator-macOS.dylib] in the expected directory " + folder
                  + ": No shim located at expected location of " + folder + "/libShimulator-macOS.dylib");
    BundledResources::setHostDirectoryPath(std::nullopt);

    // Others may not write where the shims come from.
    QFile::setPermissions(complete, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::WriteOther);
    EXPECT_EQ(messageOfWork<XCTestShimError>([&] { testsupport::runTask(XCTestShimConfiguration::fromDirectory(complete)); }),
              "The shim directory " + complete + " can be written by other users, so its shims are not used");

    // With signatures asked for, and no signing tool here, a shim is unsigned.
    QFile::setPermissions(complete, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("RADURERIREDAD_CONFIRM_SIGNED_SHIMS", "YES");
    EXPECT_EQ(messageOfWork<XCTestShimError>([&] { testsupport::runTask(XCTestShimConfiguration::fromDirectory(complete)); }),
              "Shim at path " + complete + "/libShimulator-iOS.dylib was required to be signed, but it was not");
    qunsetenv("RADURERIREDAD_CONFIRM_SIGNED_SHIMS");

    EXPECT_EQ(XCTestShimConfiguration::unarmedAudioInjectionEnvironment({}), (EnvironmentMap{{"DOD_AUDIO_INJECTION", "0"}}));
    EXPECT_EQ(XCTestShimConfiguration::unarmedAudioInjectionEnvironment({{"DOD_AUDIO_INJECTION", "1"}}),
              (EnvironmentMap{{"DOD_AUDIO_INJECTION", "1"}}));
}

TEST(XCTraceRecordConfiguration, BuildsTheToolsArguments)
{
    XCTraceRecordConfiguration plain;
    plain.templateName = "T";
    plain.timeLimit = 60.9;
    plain.package = "";
    EXPECT_EQ(plain.arguments("UDID", "/t/trace.trace"),
              QStringList({"record", "--template", "T", "--device", "UDID", "--output", "/t/trace.trace", "--time-limit", "60s"}));
    XCTraceRecordConfiguration launching = plain;
    launching.processToLaunch = "MyApp";
    launching.processEnv = EnvironmentMap{{"A", "1"}};
    launching.launchArgs = QStringList{"x", "y"};
    EXPECT_EQ(launching.arguments("U", "/t").mid(9), QStringList({"--env", "A=1", "--launch", "--", "MyApp", "x", "y"}));
    XCTraceRecordConfiguration unlaunched = plain;
    unlaunched.processEnv = EnvironmentMap{{"A", "1"}};
    unlaunched.launchArgs = QStringList{"x"};
    EXPECT_EQ(unlaunched.arguments("U", "/t").size(), 9);
    EXPECT_TRUE(launching.description().startsWith("xctrace record: template T | duration 60.9 | process to launch MyApp | process to attach nil"));
    EXPECT_TRUE(launching.description().endsWith(" | target arguments [x, y] | target environment {A => 1} | record all processes No"));
    EXPECT_EQ(messageOfWork<XCTraceError>([] { XCTraceRecordOperation::xctracePath(QString()); }),
              "xctrace does not exist at expected path /usr/bin/xctrace");
}

TEST(XCTraceRecordOperation, RecordsWithAFakeToolAndStopsIt)
{
    QTemporaryDir base;
    QDir().mkpath(base.filePath("auxiliary"));
    simulatortests::BufferLogger logged;
    XCTraceRecordConfiguration configuration;
    configuration.templateName = "Time Profiler";
    configuration.shim = XCTestShimConfiguration{"/r/libShimulator-iOS.dylib", "/r/libShimulator-macOS.dylib"};
    const TraceTarget target{"5E7A1B2C-0000-4000-8000-000000000001", base.filePath("auxiliary"), base.filePath("set")};
    const XCTraceRecordOperation operation =
        testsupport::runTask(XCTraceRecordOperation::start(target, configuration, fakeDeveloperFolder(base, 0), logged.logger));
    ASSERT_TRUE(testsupport::waitUntil([&] { return logged.text().contains("recording"); }));
    EXPECT_EQ(testsupport::runTask(operation.stop(5)), operation.traceFile());
    QFile arguments(base.filePath("arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(arguments.readAll()).startsWith("record\n--template\nTime Profiler\n--device\n5E7A1B2C-0000-4000-8000-000000000001\n"));
    QFile environment(base.filePath("environment"));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    EXPECT_EQ(environment.readAll(), base.filePath("set").toUtf8() + "|/r/libShimulator-macOS.dylib\n");
    EXPECT_TRUE(logged.text().contains("Terminating xctrace record with pid "));

    const XCTraceRecordOperation failing =
        testsupport::runTask(XCTraceRecordOperation::start(target, configuration, fakeDeveloperFolder(base, 3), logged.logger));
    ASSERT_TRUE(testsupport::waitUntil([&] { return logged.text().count("recording") == 2; }));
    EXPECT_EQ(messageOfWork<XCTraceError>([&] { testsupport::runTask(failing.stop(5)); }), "Xctrace record exited with failure - status: 3");

    configuration.shim.reset();
    EXPECT_EQ(messageOfWork<XCTraceError>([&] {
                  testsupport::runTask(XCTraceRecordOperation::start(target, configuration, fakeDeveloperFolder(base, 0), logged.logger));
              }),
              "Failed to locate the shim file for xctrace method swizzling");
}
