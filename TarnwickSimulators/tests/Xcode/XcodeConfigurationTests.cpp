/*
 * Checks how XcodeConfiguration finds the developer folder, against a fake host tree instead of
 * the real machine. Its calls are static, so the fixture resets it around each test and builds
 * fake Xcode folders, the system link and an xcode-select script below the root of m_tools. The
 * tests go through the sources in turn: a folder offered by the caller, the link, then the tool.
 * They also pin the exact error texts and the values left when no folder is found.
 */
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"
#include "RADurerirEdad/Xcode/XcodeDirectoryError.h"

#include "Support/FakeHostTools.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace radureriredad;

namespace {

class DeveloperFolder : public ::testing::Test {
protected:
    // The reset stands on both sides of a test, so a folder found or offered in one can't decide
    // the result of the next. TearDown runs while m_tools still exists.
    void SetUp() override { XcodeConfiguration::resetForTests(2000); }
    void TearDown() override { XcodeConfiguration::resetForTests(); }

    // Builds the least that the tests need of an Xcode: the app's Info.plist with the given
    // version and the simulator platform's own with 17.2. The returned path ends in
    // Contents/Developer, the form in which the link, the tool and an offer name it.
    QString makeXcode(const QString& name, const QString& version)
    {
        const QString contents = m_tools.root() + QStringLiteral("/Applications/") + name + QStringLiteral("/Contents");
        // Creating the deepest folder first also creates Contents and Developer; opening a file
        // for writing makes no missing folders.
        QDir().mkpath(contents + QStringLiteral("/Developer/Platforms/iPhoneSimulator.platform"));
        writePlist(contents + QStringLiteral("/Info.plist"), QStringLiteral("CFBundleShortVersionString"), version);
        writePlist(contents + QStringLiteral("/Developer/Platforms/iPhoneSimulator.platform/Info.plist"),
                   QStringLiteral("Version"), QStringLiteral("17.2"));
        return contents + QStringLiteral("/Developer");
    }

    // QFile::link doesn't replace an existing entry, so a test can set the link once.
    void link(const QString& target)
    {
        QDir().mkpath(m_tools.root() + QStringLiteral("/var/db"));
        QFile::link(target, m_tools.root() + QStringLiteral("/var/db/xcode_select_link"));
    }

    // Key and value go into the XML unescaped, so they must not hold markup characters such as &
    // or <. The file is closed when it goes out of scope, so it is complete on return.
    static void writePlist(const QString& path, const QString& key, const QString& value)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>%1</key><string>%2</string>"
                                  "</dict></plist>")
                       .arg(key, value)
                       .toUtf8());
    }

    simtest::FakeHostTools m_tools;
};

} // namespace

TEST_F(DeveloperFolder, TheSystemLinkWinsAndTheToolIsNeverRun)
{
    const QString developer = makeXcode(QStringLiteral("Xcode.app"), QStringLiteral("15.2"));
    link(developer);
    // The script would print another folder, so a lookup that asked the tool would show in the
    // result as well as in the recorded arguments.
    m_tools.install(QStringLiteral("/usr/bin/xcode-select"), QStringLiteral("echo /elsewhere"));
    EXPECT_EQ(XcodeConfiguration::developerDirectory(), developer);
    EXPECT_TRUE(m_tools.arguments(QStringLiteral("/usr/bin/xcode-select")).isEmpty());
    EXPECT_EQ(XcodeConfiguration::contentsDirectory(), QFileInfo(developer).path());
    // The text 15.2 is read both as a number and as three parts, with the absent third part
    // counted as 0.
    EXPECT_DOUBLE_EQ(XcodeConfiguration::xcodeVersionNumber(), 15.2);
    EXPECT_EQ(XcodeConfiguration::xcodeVersion(), (OperatingSystemVersion{15, 2, 0}));
    EXPECT_EQ(XcodeConfiguration::iosSDKVersion(), "17.2");
}

TEST_F(DeveloperFolder, CommandLineToolsAskTheToolWhoseOutputIsTrimmed)
{
    // The link's target really exists, so it is passed over for being the command line tools and
    // not for being a dangling link.
    QDir().mkpath(m_tools.root() + QStringLiteral("/Library/Developer/CommandLineTools"));
    link(m_tools.root() + QStringLiteral("/Library/Developer/CommandLineTools"));
    const QString developer = makeXcode(QStringLiteral("Beta.app"), QStringLiteral("16.0"));
    // The script ends its output with a line break, while the expected folder has none. The single
    // quotes keep the path one word for the shell.
    m_tools.install(QStringLiteral("/usr/bin/xcode-select"), QStringLiteral("printf '%s\\n' '") + developer + "'");
    EXPECT_EQ(XcodeConfiguration::developerDirectory(), developer);
    EXPECT_EQ(m_tools.arguments(QStringLiteral("/usr/bin/xcode-select")), QStringList{QStringLiteral("--print-path")});
}

// No link is made here, which leaves the tool as the only source. Each script is run twice:
// developerDirectoryFromXcodeSelect must throw the exact text, while developerDirectory must
// swallow the same failure and give an empty text.
TEST_F(DeveloperFolder, EveryRefusalAndATimeOutLeaveTheEmptyText)
{
    struct Case {
        QString body;
        QString error;
    };
    const QString clt = m_tools.root() + QStringLiteral("/Library/Developer/CommandLineTools");
    QDir().mkpath(clt);
    // The tool's error output is quoted with its line end, and output of blanks alone counts as
    // empty. The command line tools are printed with the fake root in front, but the message names
    // them without it. With exec, sleep takes the shell's place, so ending the process ends the
    // sleep too.
    const std::vector<Case> cases = {
        {QStringLiteral("echo broken >&2; exit 3"), QStringLiteral("`xcode-select -p` failed with status 3: broken\n")},
        {QStringLiteral("echo '  ' ; echo why >&2"),
         QStringLiteral("Empty output for xcode directory returned from `xcode-select -p`: why\n")},
        {QStringLiteral("echo /no/such/folder"), QStringLiteral("`xcode-select -p` returned '/no/such/folder' which doesn't exist.")},
        {QStringLiteral("echo ") + clt,
         QStringLiteral("`xcode-select -p` returned '/Library/Developer/CommandLineTools', but dod requires a full Xcode install.")},
        {QStringLiteral("echo /"), QStringLiteral("`xcode-select -p` returned '/' which isn't valid.")},
        {QStringLiteral("exec sleep 30"),
         QStringLiteral("`xcode-select -p` did not return the developer directory within 10 seconds.")},
    };
    for (const Case& test : cases) {
        m_tools.install(QStringLiteral("/usr/bin/xcode-select"), test.body);
        try {
            XcodeConfiguration::developerDirectoryFromXcodeSelect();
            // This records the failure and lets the loop go on, unlike FAIL further down, which
            // leaves the test.
            ADD_FAILURE() << test.body.toStdString();
        } catch (const XcodeDirectoryError& error) {
            EXPECT_EQ(error.message(), test.error);
        }
        // Without this reset the next call could answer from what the first one left behind.
        XcodeConfiguration::resetForTests(2000);
        EXPECT_EQ(XcodeConfiguration::developerDirectory(), "") << test.body.toStdString();
        XcodeConfiguration::resetForTests(2000);
    }
    // The sleeping script is still installed, so these calls find no folder either. NaN equals
    // nothing, not even itself, hence isnan in place of a comparison.
    EXPECT_TRUE(std::isnan(XcodeConfiguration::xcodeVersionNumber()));
    EXPECT_EQ(XcodeConfiguration::xcodeVersion(), (OperatingSystemVersion{0, 0, 0}));
    try {
        XcodeConfiguration::simulatorApp();
        FAIL();
    } catch (const SimulatorAppUnavailableError& error) {
        EXPECT_EQ(error.message(), "Could not load Simulator.app bundle at 'Applications/Simulator.app'");
    }
}

TEST_F(DeveloperFolder, TheAttachsFolderIsPreferredFirstAndAnotherOneLaterIsRefused)
{
    const QString system = makeXcode(QStringLiteral("Xcode.app"), QStringLiteral("15.2"));
    link(system);
    const QString chosen = makeXcode(QStringLiteral("Chosen.app"), QStringLiteral("16.1"));
    // The link to Xcode.app already stands and nothing has read the folder yet, so the next line
    // shows that an offer beats the link.
    XcodeConfiguration::offerDeveloperDirectory(chosen);
    EXPECT_EQ(XcodeConfiguration::developerDirectory(), chosen);
    // Offering the folder already in use is no conflict; only a different one throws, and the
    // message names the folder that stays in force.
    EXPECT_NO_THROW(XcodeConfiguration::offerDeveloperDirectory(chosen));
    try {
        XcodeConfiguration::offerDeveloperDirectory(system);
        FAIL();
    } catch (const DeveloperDirectoryConflictError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The simulator service already runs with the developer folder %1.").arg(chosen));
    }
    // The path climbs from Developer to Contents, so the bundle lands in Contents/Applications. No
    // Simulator.app exists there, and DeviceHub.app is found in its place, with the ".." gone from
    // its path.
    QDir().mkpath(chosen + QStringLiteral("/../Applications/DeviceHub.app/Contents"));
    const BundleDescriptor app = XcodeConfiguration::simulatorApp();
    EXPECT_TRUE(app.path.endsWith("Chosen.app/Contents/Applications/DeviceHub.app"));
    EXPECT_EQ(app.name, "DeviceHub");
}
