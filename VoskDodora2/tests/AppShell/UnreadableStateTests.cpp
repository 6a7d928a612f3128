#include "RunTask.h"
#include "TestLocations.h"
#include "TemporaryFolder.h"
#include "Support/ApplicationProcessEnvironment.h"
#include "Support/FolderSnapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using testsupport::waitUntil;
using vosk::testing::applicationProcessEnvironment;
using vosk::testing::folderSnapshot;

namespace {

// Why the file cannot be read.
enum class Unreadable {
    // Its mode lets nobody but its owner read it, and the application runs
    // as another user (root reads anything).
    permissionDenied,
    // A folder stands where the file belongs.
    folderInItsPlace,
};

struct UnreadableCase {
    const char* name;
    // The file, in the data folder or the settings folder.
    bool inSettings;
    QString file;
    Unreadable how;
    // What the application says, in one line with the reason.
    QString report;
    QString reason;
};

// Failures name the case, not its bytes.
void PrintTo(const UnreadableCase& tested, std::ostream* out)
{
    *out << tested.name;
}

const QString projectList = QStringLiteral("Tarnwick/ZRMeta/project-locations.json");
const QString settings = QStringLiteral("Tarnwick/Tarnwick.json");
const QString projectListReport = QStringLiteral("The project list could not be read");
const QString settingsReport = QStringLiteral("Settings file could not be read; keeping it unchanged");
const QString permissionDenied = QStringLiteral("Permission denied");
const QString isAFolder = QStringLiteral("Is a directory");

// The nobody user of Debian.
constexpr int unprivilegedUser = 65534;

// A first start that finds the project list or the settings unreadable. The
// application runs as an unprivileged user, as a person would, and without a
// session bus, which belongs to another user then.
class UnreadableStateTest : public ::testing::TestWithParam<UnreadableCase> {
protected:
    void SetUp() override
    {
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            GTEST_SKIP() << "setpriv (util-linux) is needed to start the application as another user";
        // Two project folders that the application would adopt.
        for (const char* folder : {"Tarnwick/UserProjects/Alpha", "Tarnwick/UserProjects/Beta", "Tarnwick/ZRMeta", "Tarnwick/ZRChats"})
            data.makeFolder(QString::fromLatin1(folder));
        config.makeFolder(QStringLiteral("Tarnwick"));
        if (GetParam().how == Unreadable::folderInItsPlace) {
            home().makeFolder(GetParam().file);
        } else {
            const QString path = home().writeFile(GetParam().file, R"({"locations": [], "kept": "as it is"})");
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        openToEveryone(data.path());
        openToEveryone(config.path());
        // The test's own runtime folder is root's: without one of its own, Qt
        // would make one in the temporary folder and leave it there.
        if (::geteuid() == 0)
            ASSERT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), unprivilegedUser, unprivilegedUser), 0);
    }

    const testsupport::TemporaryFolder& home() const { return GetParam().inSettings ? config : data; }

    // What the unreadable file stands for: the settings folder, or the
    // project folders and their state folders.
    QStringList affectedItems() const
    {
        if (GetParam().inSettings)
            return folderSnapshot(config.path());
        return folderSnapshot(data.filePath(QStringLiteral("Tarnwick/ZRMeta")))
            + folderSnapshot(data.filePath(QStringLiteral("Tarnwick/UserProjects")));
    }

    // The application's run as the other user may write what it is allowed to.
    static void openToEveryone(const QString& folder)
    {
        const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QFile::setPermissions(folder, everyone);
        for (const QString& item : folderSnapshot(folder)) {
            const QString path = folder + u'/' + item.section(QStringLiteral(" mode "), 0, 0);
            if (QFileInfo(path).isDir())
                QFile::setPermissions(path, everyone);
        }
    }

    // One start up to its event loop and a quit; what it printed.
    QString startAndQuit()
    {
        QProcessEnvironment environment = applicationProcessEnvironment(data.path(), config.path(), {});
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), data.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess application;
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::MergedChannels);
        if (::geteuid() == 0) {
            const QString user = QString::number(unprivilegedUser);
            application.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                                                           QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                                           QStringLiteral(TARNWICK_APP_BINARY)});
        } else {
            application.start(QStringLiteral(TARNWICK_APP_BINARY), QStringList());
        }
        EXPECT_TRUE(application.waitForStarted());
        QString output;
        // Everything up to the event loop has run once the first line is out:
        // the quit is handled there.
        EXPECT_TRUE(waitUntil(
            [&] {
                output += QString::fromUtf8(application.readAll());
                return output.contains(QStringLiteral("Crash reporting: start skipped"));
            },
            std::chrono::seconds(60)))
            << output.toStdString();
        application.terminate();
        EXPECT_TRUE(application.waitForFinished(60000));
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
        return output + QString::fromUtf8(application.readAll());
    }

    testsupport::TemporaryFolder data;
    testsupport::TemporaryFolder config;
    testsupport::TemporaryFolder runtime;
};

} // namespace

TEST_P(UnreadableStateTest, IsReportedWithItsReasonAndNothingOnDiskChangesAtAnyStart)
{
    const UnreadableCase& unreadable = GetParam();
    const QStringList before = affectedItems();

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const QString output = startAndQuit();
        const QStringList lines = output.split(u'\n');
        const auto reported = std::find_if(lines.cbegin(), lines.cend(),
                                           [&unreadable](const QString& line) { return line.contains(unreadable.report); });
        ASSERT_NE(reported, lines.cend()) << output.toStdString();
        EXPECT_TRUE(reported->contains(unreadable.reason)) << reported->toStdString();
        EXPECT_TRUE(reported->contains(home().filePath(unreadable.file))) << reported->toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("could not be written"))) << "a refused write says why\n" << output.toStdString();
        EXPECT_EQ(affectedItems(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableStateTest,
    ::testing::Values(UnreadableCase{"ProjectListPermissionDenied", false, projectList, Unreadable::permissionDenied, projectListReport, permissionDenied},
                      UnreadableCase{"ProjectListFolderInItsPlace", false, projectList, Unreadable::folderInItsPlace, projectListReport, isAFolder},
                      UnreadableCase{"SettingsPermissionDenied", true, settings, Unreadable::permissionDenied, settingsReport, permissionDenied},
                      UnreadableCase{"SettingsFolderInItsPlace", true, settings, Unreadable::folderInItsPlace, settingsReport, isAFolder}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });
