#include "CapturingLogger.h"
#include "Json/JsonText.h"
#include "ScopedEnvironmentVariable.h"
#include "Settings/UserDefaults.h"
#include "Settings/UserDefaultsChanges.h"
#include "TemporaryFolder.h"
#include "ScopedHangGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <sys/file.h>
#include <cstdio>
#include <thread>

using namespace duzudevi;

namespace {

const char* const childPathVariable = "TARNWICK_USER_DEFAULTS_CHILD_PATH";

const QVariantMap nestedMap{{"name", "Ada"}, {"count", qint64(3)}, {"tags", QStringList{"x", "y"}}, {"on", true}};

// One value of every kind the file holds.
void writeEveryKind(UserDefaults& defaults)
{
    ASSERT_TRUE(defaults.setValue("flag", true));
    ASSERT_TRUE(defaults.setValue("count", 42));
    ASSERT_TRUE(defaults.setValue("big", qint64(9'007'199'254'740'993)));
    ASSERT_TRUE(defaults.setValue("ratio", 2.5));
    ASSERT_TRUE(defaults.setValue("whole", 3.0));
    ASSERT_TRUE(defaults.setValue("text", QStringLiteral("true")));
    ASSERT_TRUE(defaults.setValue("digits", QStringLiteral("42")));
    ASSERT_TRUE(defaults.setValue("names", QStringList{"a", "b"}));
    ASSERT_TRUE(defaults.setValue("none", QStringList{}));
    ASSERT_TRUE(defaults.setValue("map", nestedMap));
}

// Each value comes back as the kind it was written as, never as text.
void expectEveryKind(const UserDefaults& defaults)
{
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(defaults.integer("count"), 42);
    EXPECT_EQ(defaults.integer("big"), qint64(9'007'199'254'740'993));
    EXPECT_EQ(defaults.number("ratio"), 2.5);
    EXPECT_EQ(defaults.number("whole"), 3.0);
    EXPECT_EQ(defaults.integer("whole"), std::nullopt);
    EXPECT_EQ(defaults.string("text"), QStringLiteral("true"));
    EXPECT_EQ(defaults.boolean("text"), std::nullopt);
    EXPECT_EQ(defaults.string("digits"), QStringLiteral("42"));
    EXPECT_EQ(defaults.integer("digits"), std::nullopt);
    EXPECT_EQ(defaults.stringList("names"), (QStringList{"a", "b"}));
    EXPECT_EQ(defaults.stringList("none"), QStringList{});
    EXPECT_EQ(defaults.map("map"), nestedMap);
    EXPECT_EQ(defaults.value("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(defaults.value("flag").typeId(), QMetaType::Bool);
}

class UserDefaultsTest : public ::testing::Test {
protected:
    QString settingsPath(const QString& name = QStringLiteral("Tarnwick.json")) const
    {
        return folder.filePath(QStringLiteral("config/Tarnwick/") + name);
    }

    testsupport::TemporaryFolder folder;
    testsupport::ScopedCapturingLogger logger;
};

} // namespace

TEST(UserDefaultsChild, DISABLED_ReadsWhatTheParentWrote)
{
    const QString path = qEnvironmentVariable(childPathVariable);
    ASSERT_FALSE(path.isEmpty());
    expectEveryKind(UserDefaults(path));
}

// Holds the lock file at the path, as a save in progress holds the settings'
// write lock, until it is killed.
TEST(UserDefaultsChild, DISABLED_HoldsTheWriteLockUntilKilled)
{
    QLockFile lock(qEnvironmentVariable(childPathVariable));
    ASSERT_TRUE(lock.tryLock(0));
    std::puts("locked");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

// A child process holding the lock file at the path, until it is killed.
class LockHoldingChild {
public:
    explicit LockHoldingChild(const QString& lockPath)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(childPathVariable, lockPath);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=UserDefaultsChild.DISABLED_HoldsTheWriteLockUntilKilled"});
        QByteArray output;
        while (!output.contains("locked\n") && m_process.waitForReadyRead(testsupport::hangLimitInMilliseconds))
            output += m_process.readAllStandardOutput();
        EXPECT_TRUE(output.contains("locked\n")) << output.toStdString();
    }

    void kill()
    {
        m_process.kill();
        EXPECT_TRUE(m_process.waitForFinished(testsupport::hangLimitInMilliseconds));
    }

private:
    QProcess m_process;
};

TEST_F(UserDefaultsTest, TheWriteLockOfASaveThatWasKilledIsRemovedAndALiveOneKept)
{
    UserDefaults defaults(settingsPath());
    ASSERT_TRUE(defaults.setValue("flag", true));
    const QString lockPath = settingsPath() + QStringLiteral(".lock");
    LockHoldingChild saving(lockPath);

    defaults.removeStaleWriteLock();
    EXPECT_TRUE(QFileInfo::exists(lockPath)) << "the lock of a live save stays";

    saving.kill();
    ASSERT_TRUE(QFileInfo::exists(lockPath)) << "a killed save leaves its lock";
    defaults.removeStaleWriteLock();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    EXPECT_EQ(UserDefaults(settingsPath()).boolean("flag"), true);
}

// A save killed between making its lock and writing its process into it
// leaves the lock empty; a launch killed while it removed a stale lock
// leaves QLockFile's lock of that removal, empty or naming the dead launch.
TEST_F(UserDefaultsTest, TheLocksAKilledSaveOrAKilledRemovalLeaveAreRemovedWithOrWithoutAnOwner)
{
    UserDefaults defaults(settingsPath());
    ASSERT_TRUE(defaults.setValue("flag", true));
    const QString lockPath = settingsPath() + QStringLiteral(".lock");
    const QString removalLockPath = lockPath + QStringLiteral(".rmlock");
    const auto writeEmpty = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    {
        SCOPED_TRACE("an empty write lock");
        writeEmpty(lockPath);
        defaults.removeStaleWriteLock();
        EXPECT_FALSE(QFileInfo::exists(lockPath));
    }
    {
        SCOPED_TRACE("an empty lock of the removal beside a killed save's write lock");
        LockHoldingChild saving(lockPath);
        saving.kill();
        writeEmpty(removalLockPath);
        defaults.removeStaleWriteLock();
        EXPECT_FALSE(QFileInfo::exists(removalLockPath));
        EXPECT_FALSE(QFileInfo::exists(lockPath));
    }
    {
        SCOPED_TRACE("the lock of a killed removal alone");
        LockHoldingChild removing(removalLockPath);
        removing.kill();
        defaults.removeStaleWriteLock();
        EXPECT_FALSE(QFileInfo::exists(removalLockPath));
    }
    EXPECT_EQ(UserDefaults(settingsPath()).boolean("flag"), true);
}

// A write lock that names a live process of the app's name (this one) but
// that no process holds locked, as a pid taken again by another copy leaves
// it, is stale at once: QLockFile would take it for live until it is old.
TEST_F(UserDefaultsTest, AWriteLockNamingALiveProcessThatDoesNotHoldItIsRemoved)
{
    UserDefaults defaults(settingsPath());
    ASSERT_TRUE(defaults.setValue("flag", true));
    const QString lockPath = settingsPath() + QStringLiteral(".lock");
    {
        QLockFile held(settingsPath(QStringLiteral("held.lock")));
        ASSERT_TRUE(held.tryLock(0));
        QFile named(settingsPath(QStringLiteral("held.lock")));
        ASSERT_TRUE(named.open(QIODevice::ReadOnly));
        folder.writeFile(QStringLiteral("config/Tarnwick/Tarnwick.json.lock"), named.readAll());
    }
    qint64 owner = 0;
    QString host;
    QString application;
    ASSERT_TRUE(QLockFile(lockPath).getLockInfo(&owner, &host, &application));
    ASSERT_EQ(owner, QCoreApplication::applicationPid());

    defaults.removeStaleWriteLock();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    EXPECT_EQ(UserDefaults(settingsPath()).boolean("flag"), true);
}

// An empty lock a process holds locked is one it has just made and is about to write itself into.
TEST_F(UserDefaultsTest, AnEmptyWriteLockThatAProcessHoldsLockedIsKept)
{
    UserDefaults defaults(settingsPath());
    ASSERT_TRUE(defaults.setValue("flag", true));
    const QString lockPath = settingsPath() + QStringLiteral(".lock");
    QFile made(lockPath);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(made.handle(), LOCK_EX | LOCK_NB), 0);
    defaults.removeStaleWriteLock();
    EXPECT_TRUE(QFileInfo::exists(lockPath));
}

TEST_F(UserDefaultsTest, ValuesKeepTheirKindAcrossARestart)
{
    {
        UserDefaults defaults(settingsPath());
        writeEveryKind(defaults);
        expectEveryKind(defaults);
    }
    expectEveryKind(UserDefaults(settingsPath()));

    // The file is plain JSON a person can read.
    const Json file = JsonText::parse(folder.readFile("config/Tarnwick/Tarnwick.json"));
    EXPECT_EQ(file["flag"], Json(true));
    EXPECT_EQ(file["digits"], Json("42"));
    EXPECT_EQ(file["map"]["tags"], Json::array({"x", "y"}));

    // Another process reads the same kinds from the file.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childPathVariable, settingsPath());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=UserDefaultsChild.DISABLED_ReadsWhatTheParentWrote"});
    ASSERT_TRUE(child.waitForFinished(testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(UserDefaultsTest, ValuesTheFileCannotHoldAreRefusedAndLogged)
{
    UserDefaults defaults(settingsPath());
    ASSERT_TRUE(defaults.setValue("kept", 1));

    for (const QVariant& value : {QVariant(QByteArray("bytes")), QVariant(std::nan("")), QVariant(INFINITY),
                                  QVariant(QDateTime::currentDateTimeUtc()),
                                  QVariant(QVariantMap{{"inner", QByteArray("x")}}), QVariant()}) {
        SCOPED_TRACE(value.typeName() ? value.typeName() : "invalid");
        EXPECT_FALSE(defaults.setValue("kept", value));
        EXPECT_EQ(defaults.integer("kept"), 1);
    }
    const auto events = logger->eventsWithAction("write_user_defaults");
    ASSERT_EQ(events.size(), 6);
    EXPECT_EQ(events.first().field("key"), QStringLiteral("kept"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsFillInForMissingValuesOnly)
{
    UserDefaults defaults(settingsPath());
    defaults.registerDefaults({{"provider", "freeModels"}, {"limit", 5}});

    EXPECT_EQ(defaults.string("provider"), QStringLiteral("freeModels"));
    EXPECT_EQ(defaults.integer("limit"), 5);
    EXPECT_FALSE(defaults.contains("provider"));

    ASSERT_TRUE(defaults.setValue("provider", QStringLiteral("openAI")));
    EXPECT_EQ(defaults.string("provider"), QStringLiteral("openAI"));
    ASSERT_TRUE(defaults.remove("provider"));
    EXPECT_EQ(defaults.string("provider"), QStringLiteral("freeModels"));

    // Registered values are never written.
    EXPECT_EQ(UserDefaults(settingsPath()).value("limit"), QVariant());
    EXPECT_FALSE(JsonText::parse(folder.readFile("config/Tarnwick/Tarnwick.json")).contains("provider"));
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsReportedAndNeverReplaced)
{
    const QList<QByteArray> damagedFiles{"{\"flag\": tru", "[1, 2]", "\xff\xfe{}"};
    for (qsizetype index = 0; index < damagedFiles.size(); ++index) {
        const QByteArray damaged = damagedFiles[index];
        SCOPED_TRACE(damaged.toStdString());
        logger->clear();
        const QString name = QStringLiteral("damaged-%1.json").arg(index);
        const QString path = folder.writeFile(name, damaged);

        UserDefaults defaults(path);
        EXPECT_EQ(defaults.value("flag"), QVariant());
        EXPECT_FALSE(defaults.setValue("flag", true));
        EXPECT_FALSE(UserDefaults(path).setValue("other", 1));
        EXPECT_EQ(folder.readFile(name), damaged);

        const auto reports = logger->eventsWithAction("read_user_defaults");
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports.first().level, VidivLogLevel::error);
        EXPECT_EQ(reports.first().field("path"), path);
        EXPECT_EQ(logger->eventsWithAction("write_user_defaults").size(), 2);

        // Once the file is mended, it is read and written again.
        folder.writeFile(name, R"({"kept": "by the person", "padding": "so the size changes"})");
        EXPECT_TRUE(defaults.setValue("flag", true));
        const Json mended = JsonText::parse(folder.readFile(name));
        EXPECT_EQ(mended["kept"], Json("by the person"));
        EXPECT_EQ(mended["flag"], Json(true));
    }
}

TEST_F(UserDefaultsTest, AFileThatCannotBeOpenedIsReportedOnceWithItsReasonAndNeverReplaced)
{
    // A folder where the file belongs cannot be read, even by root; a file
    // without read permission is the same to a person's account (the
    // application's own tests start it that way).
    const QString path = folder.makeFolder("config/Tarnwick/Tarnwick.json");
    folder.writeFile("config/Tarnwick/Tarnwick.json/inside", "kept");
    const QStringList before = QDir(folder.filePath("config/Tarnwick")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    UserDefaults defaults(path);
    EXPECT_EQ(defaults.value("flag"), QVariant());
    EXPECT_FALSE(defaults.contains("flag"));
    EXPECT_FALSE(defaults.setValue("flag", true));
    EXPECT_FALSE(defaults.remove("other"));

    const auto reports = logger->eventsWithAction("read_user_defaults");
    ASSERT_EQ(reports.size(), 1) << "once, not at every read";
    EXPECT_EQ(reports.first().message, "Settings file could not be read; keeping it unchanged");
    EXPECT_EQ(reports.first().field("error"), "Is a directory");
    EXPECT_EQ(reports.first().field("path"), path);
    const auto refusals = logger->eventsWithAction("write_user_defaults");
    ASSERT_EQ(refusals.size(), 2);
    for (const auto& refusal : refusals)
        EXPECT_EQ(refusal.field("error"), "the settings file could not be read (Is a directory), so it is left as it is");

    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(folder.readFile("config/Tarnwick/Tarnwick.json/inside"), "kept");
    EXPECT_EQ(QDir(folder.filePath("config/Tarnwick")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "no lock, no temporary file left beside it";

    // Once the folder is gone, the file is written.
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_TRUE(defaults.setValue("flag", true));
    EXPECT_EQ(UserDefaults(path).boolean("flag"), true);
}

TEST_F(UserDefaultsTest, WritesFromManyThreadsAllArrive)
{
    UserDefaults defaults(settingsPath());
    constexpr int threadCount = 6;
    constexpr int keysPerThread = 15;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&defaults, thread] {
            for (int key = 0; key < keysPerThread; ++key)
                defaults.setValue(QStringLiteral("key-%1-%2").arg(thread).arg(key), thread * 100 + key);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const Json file = JsonText::parse(folder.readFile("config/Tarnwick/Tarnwick.json"));
    EXPECT_EQ(file.size(), size_t(threadCount * keysPerThread));
    EXPECT_EQ(UserDefaults(settingsPath()).integer("key-5-14"), 514);
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(UserDefaultsTest, TheFileLivesInTheConfigFolderUnlessTheEnvironmentNamesAnother)
{
    {
        testsupport::ScopedEnvironmentVariable noOverride(UserDefaults::pathVariable, {});
        testsupport::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", folder.filePath("xdg").toUtf8());
        EXPECT_EQ(UserDefaults::defaultFilePath(), folder.filePath("xdg/Tarnwick/Tarnwick.json"));
    }
    testsupport::ScopedEnvironmentVariable overridden(UserDefaults::pathVariable, settingsPath("other.json").toUtf8());
    EXPECT_EQ(UserDefaults().filePath(), settingsPath("other.json"));
}

TEST_F(UserDefaultsTest, EveryStoredWriteIsAnnouncedOnTheApplicationThread)
{
    // Notices of earlier tests' writes from other threads arrive first.
    QCoreApplication::processEvents();
    QStringList announced;
    QList<bool> onApplicationThread;
    const QMetaObject::Connection connection = QObject::connect(
        &UserDefaultsChanges::shared(), &UserDefaultsChanges::changed, [&](const QString& key) {
            announced.append(key);
            onApplicationThread.append(QThread::currentThread() == QCoreApplication::instance()->thread());
        });

    UserDefaults defaults(settingsPath());
    ASSERT_TRUE(defaults.setValue("here", 1));
    EXPECT_EQ(announced, QStringList{"here"}) << "a write on the application thread is announced at once";

    std::thread([&defaults] { defaults.setValue("there", 2); }).join();
    EXPECT_EQ(announced.size(), 1) << "a write elsewhere waits for the application thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, (QStringList{"here", "there"}));

    ASSERT_TRUE(defaults.remove("here"));
    EXPECT_FALSE(defaults.setValue("refused", QByteArray("bytes")));
    const QString damaged = folder.writeFile(QStringLiteral("damaged.json"), "{\"flag\": tru");
    EXPECT_FALSE(UserDefaults(damaged).setValue("unkept", true));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, (QStringList{"here", "there", "here"})) << "only writes that took effect are announced";
    EXPECT_EQ(onApplicationThread, (QList<bool>{true, true, true}));
    QObject::disconnect(connection);
}
