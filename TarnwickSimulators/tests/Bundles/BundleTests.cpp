/*
 * Exercises work on application bundles: reading a descriptor, finding the application in an
 * unpacked archive, rewriting run paths, signing, thinning a binary and locating resources.
 * makeBundle() writes the bundles to temporary folders with a generated Info.plist. Where a host
 * tool would be launched, FakeHostTools installs a short shell script for its path and gives back
 * the arguments it received, so a test can check the command line. messageOf() turns an expected
 * error into its text for comparison.
 */
#include "RADurerirEdad/Binaries/ArchitectureAdapter.h"
#include "RADurerirEdad/Bundles/BundleDescriptor.h"
#include "RADurerirEdad/Bundles/BundledResources.h"
#include "RADurerirEdad/Bundles/CodesignProvider.h"
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include "Support/FakeHostTools.h"
#include "Support/MachOBuilder.h"
#include "RunTask.h"
#include "Support/BufferLogger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

// Takes keys and values in turn; a last key without a value is dropped. Nothing is escaped, so the
// texts must not contain characters that are markup in XML.
QByteArray infoPlist(const QStringList& keysAndValues)
{
    QByteArray body;
    for (qsizetype index = 0; index + 1 < keysAndValues.size(); index += 2)
        body += "<key>" + keysAndValues[index].toUtf8() + "</key><string>" + keysAndValues[index + 1].toUtf8() + "</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// Writes a flat bundle, with the executable directly beside Info.plist, and returns its path. An
// empty executable name leaves the binary out, which is how a bundle without one is made.
QString makeBundle(const QString& path, const QStringList& info, const QString& executable, const QByteArray& binary)
{
    QDir().mkpath(path);
    simtest::writeFile(path + "/Info.plist", infoPlist(info));
    if (!executable.isEmpty())
        simtest::writeFile(path + '/' + executable, binary);
    return path;
}

// The first run path leads into an Xcode folder and the second is relative to the executable. The
// relocation test relies on having one of each, since only the first is to be rewritten.
const QByteArray arm64Tool = simtest::MachOImage(0x0100000C, true, false)
                                 .withRunPath("/Applications/Xcode-15.app/Contents/Developer/Toolchains/lib")
                                 .withRunPath("@executable_path/Frameworks")
                                 .bytes();

// The caller names the error type, which cannot be deduced, while Work is deduced from the lambda.
// An empty result means that nothing was thrown; an error of another type passes on to the test.
template<class Error, class Work>
QString messageOf(Work work)
{
    try {
        work();
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(BundleDescriptor, NamesIdentifiersAndExecutables)
{
    QTemporaryDir folder;
    const QString full = makeBundle(folder.filePath("Full.app"), {"CFBundleName", "Shown", "CFBundleIdentifier", "com.example.full",
                                                                  "CFBundleExecutable", "Full"}, "Full", arm64Tool);
    const BundleDescriptor bundle = BundleDescriptor::read(full, false);
    // Both CFBundleName and CFBundleExecutable are present here, and the former gives the name.
    EXPECT_EQ(bundle.description(), "Name: Shown | ID: com.example.full");
    EXPECT_EQ(bundle.binary->path, full + "/Full");
    EXPECT_EQ(bundle, BundleDescriptor::read(full, false));

    const QString byExecutable = makeBundle(folder.filePath("E.app"), {"CFBundleIdentifier", "e", "CFBundleExecutable", "Exe"}, "Exe", arm64Tool);
    // Without CFBundleName the name falls back to the executable's, "Exe", and not to the
    // folder's, "E".
    EXPECT_EQ(BundleDescriptor::read(byExecutable, false).name, "Exe");

    const QString anonymous = makeBundle(folder.filePath("Foo.app"), {"CFBundleExecutable", "Foo"}, "Foo", arm64Tool);
    EXPECT_EQ(messageOf<BundleDescriptorError>([&] { BundleDescriptor::read(anonymous, false); }),
              "Could not obtain Bundle ID for bundle 'Foo.app' at " + anonymous);
    // With true as the second argument a missing identifier is filled in and not refused. "Foo" is
    // both the executable's name and the folder's name without its suffix.
    EXPECT_EQ(BundleDescriptor::read(anonymous, true).identifier, "Foo");

    EXPECT_EQ(messageOf<BundleDescriptorError>([&] { BundleDescriptor::read(folder.filePath("none"), false); }),
              "Failed to load bundle at path " + folder.filePath("none"));
    const QString noExecutable = makeBundle(folder.filePath("N.app"), {"CFBundleIdentifier", "n"}, {}, {});
    EXPECT_TRUE(messageOf<BundleDescriptorError>([&] { BundleDescriptor::read(noExecutable, false); }).startsWith("Could not obtain binary path for bundle "));
    // The executable exists but does not begin with a Mach-O magic number. The binary reader's own
    // error type comes through, not wrapped in a bundle error.
    const QString script = makeBundle(folder.filePath("S.app"), {"CFBundleIdentifier", "s", "CFBundleExecutable", "S"}, "S", "#!/bin/sh\n");
    EXPECT_TRUE(messageOf<BinaryDescriptorError>([&] { BundleDescriptor::read(script, false); }).startsWith("Could not interpret magic"));

    // A damaged Info.plist reads as an empty one.
    const QString damaged = makeBundle(folder.filePath("D.app"), {}, "D", arm64Tool);
    // Replaces the plist written by makeBundle() with one that breaks off inside its first key, so
    // there is no identifier to find.
    simtest::writeFile(damaged + "/Info.plist", "<plist><dict><key>CFBundleIdentifier");
    EXPECT_EQ(messageOf<BundleDescriptorError>([&] { BundleDescriptor::read(damaged, false); }),
              "Could not obtain Bundle ID for bundle 'D.app' at " + damaged);

    // The macOS layout: Contents/Info.plist and Contents/MacOS.
    QDir().mkpath(folder.filePath("Mac.app/Contents/MacOS"));
    simtest::writeFile(folder.filePath("Mac.app/Contents/Info.plist"), infoPlist({"CFBundleIdentifier", "m", "CFBundleExecutable", "Mac"}));
    // The executable goes under Contents/MacOS and not beside the plist, so the reader has to
    // derive its folder from the layout.
    simtest::writeFile(folder.filePath("Mac.app/Contents/MacOS/Mac"), arm64Tool);
    EXPECT_EQ(BundleDescriptor::read(folder.filePath("Mac.app"), false).binary->name, "Mac");
}

TEST(BundleDescriptor, FindsTheOneApplicationOfAnUnpackedArchive)
{
    QTemporaryDir one;
    makeBundle(one.filePath("Payload/A.app"), {"CFBundleIdentifier", "a", "CFBundleExecutable", "A"}, "A", arm64Tool);
    // Lies inside the application. Its absence from the log below shows that the search does not
    // list the contents of an application it has found.
    simtest::writeFile(one.filePath("Payload/A.app/inside.txt"), "x");
    simulatortests::BufferLogger logged;
    EXPECT_EQ(BundleDescriptor::findAppPath(one.path(), logged.logger).identifier, "a");
    EXPECT_FALSE(logged.text().contains("inside.txt"));

    QTemporaryDir two;
    makeBundle(two.filePath("Payload/A.app"), {"CFBundleIdentifier", "a", "CFBundleExecutable", "A"}, "A", arm64Tool);
    makeBundle(two.filePath("Payload/B.app"), {"CFBundleIdentifier", "b", "CFBundleExecutable", "B"}, "B", arm64Tool);
    EXPECT_EQ(messageOf<BundleDescriptorError>([&] { BundleDescriptor::findAppPath(two.path(), nullptr); }),
              "Expected only one Application in IPA, found 2: [A.app, B.app]");

    QTemporaryDir fileOnly;
    // The suffix alone does not make an application, it must also be a folder. The plain file
    // still appears among the present files in the message.
    simtest::writeFile(fileOnly.filePath("A.app"), "not a folder");
    EXPECT_EQ(messageOf<BundleDescriptorError>([&] { BundleDescriptor::findAppPath(fileOnly.path(), nullptr); }),
              "Could not find an Application in IPA, present files [A.app]");
    EXPECT_FALSE(BundleDescriptor::isApplication(fileOnly.filePath("A.app")));
}

TEST(BundleDescriptor, RelocationRewritesXcodeRunPathsThenSigns)
{
    // The part up to Contents/Developer is replaced by the given developer folder and the rest,
    // "/Toolchains/lib", is kept. The path relative to the executable yields no pair at all, so it
    // is not touched.
    EXPECT_EQ(relocatedRunPaths({"/Applications/Xcode-15.app/Contents/Developer/Toolchains/lib", "@executable_path/F"},
                                "/Applications/Xcode.app/Contents/Developer"),
              (std::vector<std::pair<QString, QString>>{{"/Applications/Xcode-15.app/Contents/Developer/Toolchains/lib",
                                                         "/Applications/Xcode.app/Contents/Developer/Toolchains/lib"}}));
    simtest::FakeHostTools tools;
    tools.install("/usr/bin/install_name_tool", "exit 0");
    tools.install("/usr/bin/codesign", "exit 0");
    QTemporaryDir folder;
    const QString path = makeBundle(folder.filePath("R.app"), {"CFBundleIdentifier", "r", "CFBundleExecutable", "R"}, "R", arm64Tool);
    const BundleDescriptor bundle = BundleDescriptor::read(path, false);
    simulatortests::BufferLogger logged;
    const CodesignProvider codesign("Apple Development", logged.logger);
    // Signing has to follow the rewrite, because changing a signed binary invalidates its
    // signature.
    testsupport::runTask(bundle.updatePathsForRelocation(&codesign, "/Applications/Xcode.app/Contents/Developer", logged.logger,
                                                     CancellationToken()));
    // The run path is changed in the executable itself, path + "/R", whereas codesign below is
    // given the bundle's folder.
    EXPECT_EQ(tools.arguments("/usr/bin/install_name_tool"),
              QStringList({"-rpath", "/Applications/Xcode-15.app/Contents/Developer/Toolchains/lib",
                           "/Applications/Xcode.app/Contents/Developer/Toolchains/lib", path + "/R"}));
    EXPECT_EQ(tools.arguments("/usr/bin/codesign"), QStringList({"-s", "Apple Development", "-f", path}));
    EXPECT_TRUE(logged.text().contains("Re-Codesigning after rpath update " + path));
}

TEST(CodesignProvider, SignsReadsTheHashAndReportsTheTool)
{
    simtest::FakeHostTools tools;
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath("B.app/_CodeSignature"));
    const QString resources = simtest::writeFile(folder.filePath("B.app/_CodeSignature/CodeResources"), "x");
    // Takes the owner's write permission away, so that signBundle() has to restore it; the file's
    // state and the log are both checked for this.
    QFile::setPermissions(resources, QFileDevice::ReadOwner);
    simulatortests::BufferLogger logged;
    const CodesignProvider codesign("Identity", logged.logger);
    // The script writes to standard error, so cdHash() has to look there. Of the two CDHash lines
    // the first counts, giving "abc123" and not "second".
    tools.install("/usr/bin/codesign", "echo 'Executable=/x' >&2; echo 'CDHash=abc123' >&2; echo 'CDHash=second' >&2");
    testsupport::runTask(codesign.signBundle(folder.filePath("B.app"), CancellationToken()));
    EXPECT_TRUE(QFileInfo(resources).isWritable());
    EXPECT_TRUE(logged.text().contains("Added user writable permission to code sign file"));
    EXPECT_EQ(testsupport::runTask(codesign.cdHash(folder.filePath("B.app"), CancellationToken())), "abc123");

    // Installing again for the same path replaces the script. The message then joins the exit code
    // 1, the standard output "out" and the standard error "not signed", in that order.
    tools.install("/usr/bin/codesign", "echo out; echo 'not signed' >&2; exit 1");
    EXPECT_EQ(messageOf<CodesignError>([&] { testsupport::runTask(codesign.cdHash(folder.filePath("B.app"), CancellationToken())); }),
              "Checking CDHash of codesign execution failed 1, out\nnot signed");
}

TEST(CodesignProvider, WithoutTheToolTheLaunchFails)
{
    // No script is installed in this test, so the launch goes to the host's own path; the test
    // relies on there being no codesign at that place.
    const CodesignProvider codesign("Identity", nullptr);
    const QString message = messageOf<SubprocessError>([&] { testsupport::runTask(codesign.cdHash("/nowhere.app", CancellationToken())); });
    EXPECT_TRUE(message.startsWith("Failed to launch /usr/bin/codesign: ")) << message.toStdString();
}

TEST(ArchitectureAdapter, ThinsWithLipoAndFindsRunPathsWithOtool)
{
    // The choice of an architecture fails before the binary matters, so "/x" need not exist and no
    // tool scripts are installed yet.
    EXPECT_EQ(messageOf<ArchitectureAdapterError>([] {
                  testsupport::runTask(thinExecutable("/x", {BinaryArchitecture::x86_64()}, {BinaryArchitecture::arm64()}, "/tmp", CancellationToken()));
              }),
              "Could not select an architecture from [x86_64] compatible with [arm64]");
    simtest::FakeHostTools tools;
    QTemporaryDir folder;
    const QString binary = simtest::writeFile(folder.filePath("Tool"), arm64Tool);
    tools.install("/usr/bin/lipo", "exit 0");
    // Prints one run path command in the layout of otool's load command listing; the path is the
    // text between "path " and " (offset". The doubled backslashes leave the \n for the shell's
    // printf to expand.
    tools.install("/usr/bin/otool", "printf 'Load command 9\\n          cmd LC_RPATH\\n      cmdsize 40\\n         path @executable_path/Frameworks (offset 12)\\n'");
    const ThinnedExecutable thinned = testsupport::runTask(
        thinExecutable(binary, {BinaryArchitecture::arm64()}, {BinaryArchitecture::arm64()}, folder.path(), CancellationToken()));
    // Only the two ends of the name are checked: the original name at the start and the
    // architecture at the end. What stands between them is left open.
    EXPECT_TRUE(thinned.path.startsWith(folder.filePath("Tool")));
    EXPECT_TRUE(thinned.path.endsWith(".arm64"));
    // @executable_path stands for the folder that holds the binary, so
    // "@executable_path/Frameworks" becomes the Frameworks folder inside the temporary one.
    EXPECT_EQ(thinned.environment.at("DYLD_LIBRARY_PATH"), folder.path() + "/Frameworks");
    // Compares just the first three arguments, those that ask lipo whether the binary contains the
    // architecture.
    EXPECT_EQ(tools.arguments("/usr/bin/lipo").mid(0, 3), QStringList({binary, "-verify_arch", "arm64"}));

    // A non-zero exit from lipo is taken as the answer that the architecture is absent, hence the
    // message below.
    tools.install("/usr/bin/lipo", "exit 1");
    EXPECT_EQ(messageOf<ArchitectureAdapterError>([&] {
                  testsupport::runTask(thinExecutable(binary, {BinaryArchitecture::arm64()}, {BinaryArchitecture::arm64()}, folder.path(), CancellationToken()));
              }),
              "Desired architecture arm64 not found in " + binary + " binary");
}

TEST(BundledResources, TheOverrideOrTheFolderBesideTheExecutable)
{
    // Has to run before an override is set, since it checks the default: a Resources folder beside
    // the running executable, with symbolic links resolved.
    EXPECT_EQ(BundledResources::directoryPath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + "/Resources");
    BundledResources::setHostDirectoryPath("/nonexistent/resources");
    // The second argument says whether the file must exist. With false the path is merely put
    // together; with true, as on the next line, a file that is not there gives no value.
    EXPECT_EQ(BundledResources::path("libShim.dylib", false), QString("/nonexistent/resources/libShim.dylib"));
    EXPECT_EQ(BundledResources::path("libShim.dylib", true), std::nullopt);
    // The override is shared by the whole process, so it is cleared for the tests that follow. The
    // checks above are EXPECT and do not leave the test, so this runs even after one has failed.
    BundledResources::setHostDirectoryPath(std::nullopt);
}
