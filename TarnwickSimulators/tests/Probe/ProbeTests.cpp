#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include "Support/MachOBuilder.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace radureriredad;

namespace {

CompletedSubprocess probe(const QStringList& arguments)
{
    static const HostSubprocessLauncher host;
    const Subprocess process{QStringLiteral(TARNWICK_SIMULATOR_PROBE), arguments, SubprocessEnvironment::inherit(), {}};
    return testsupport::runTask(runForText(process, &host, SubprocessInput::closed(), ExitPolicy::any(), 60.0, nullptr,
                                       duzudevi::CancellationToken()));
}

} // namespace

// The probe program prints the library's texts for files it is given.
TEST(Probe, PrintsTheTextsOfBinariesCrashLogsAndTools)
{
    QTemporaryDir folder;
    const QString binary = simtest::writeFile(folder.filePath("tool"), simtest::MachOImage(0x0100000C, true, false)
                                                                           .withUuid(QByteArray::fromHex("00112233445566778899aabbccddeeff"))
                                                                           .withRunPath("@loader_path/Frameworks")
                                                                           .bytes());
    const CompletedSubprocess described = probe({"describe-binary", binary});
    EXPECT_EQ(described.outputText(), "Name: tool | Path: " + binary
                                          + " | Architectures: [arm64]\nUUID: 00112233-4455-6677-8899-AABBCCDDEEFF\nrpath: @loader_path/Frameworks");
    const QString truncated = simtest::writeFile(folder.filePath("short"), "\xfe\xed");
    EXPECT_EQ(probe({"describe-binary", truncated}).outputText(), "Could not interpret magic '0' in file " + truncated);
    EXPECT_EQ(probe({"describe-binary", truncated}).terminationStatus, TerminationStatus::exited(1));

    const CompletedSubprocess crash = probe({"parse-crash", QStringLiteral(TARNWICK_SIMULATOR_FIXTURES "/legacy.crash")});
    EXPECT_TRUE(crash.outputText().startsWith("Identifier com.example.myapp | Executable Path /Users/someone/Library/Developer/My Apps/My App.app/My App | Process My App | pid 812"));
    const QString empty = simtest::writeFile(folder.filePath("empty.ips"), "");
    EXPECT_EQ(probe({"parse-crash", empty}).outputText(), "Crash file at " + empty + " is empty");

    EXPECT_EQ(probe({"run-tool", "/bin/echo", "hello"}).outputText(), "hello");
    EXPECT_TRUE(probe({"run-tool", "/usr/bin/lipo", "-info"}).outputText().startsWith("Failed to launch /usr/bin/lipo: "));
    EXPECT_TRUE(probe({"describe-bundle", folder.filePath("none.app")}).outputText().startsWith("Failed to load bundle at path "));
}
