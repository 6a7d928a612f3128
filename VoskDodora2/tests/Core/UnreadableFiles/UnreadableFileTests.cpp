#include "Core/UnreadableFiles/UnreadableFile.h"

#include "Support/SetAsideStamps.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

const char* childFileVariable = "TARNWICK_TEST_SET_ASIDE_FILE";

// The name with one of the stamps in place of "STAMP", or nothing.
bool matchesOneStamp(const QString& name, const QString& pattern, const QStringList& stamps)
{
    return std::any_of(stamps.begin(), stamps.end(),
                       [&](const QString& stamp) { return name == QString(pattern).replace("STAMP", stamp); });
}

} // namespace

TEST(UnreadableFileTest, TheNewNameCarriesTheStampBeforeTheLastExtension)
{
    const struct {
        QString name;
        QString setAside;
    } cases[] = {
        {"integrations.json", "integrations.unreadable-STAMP.json"},
        {"run-config.v2.json", "run-config.v2.unreadable-STAMP.json"},
        {"LOCK", "LOCK.unreadable-STAMP"},
        {".bashrc", ".bashrc.unreadable-STAMP"},
        {"notes.", "notes..unreadable-STAMP"},
    };
    testsupport::TemporaryFolder temp;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        const QString path = temp.writeFile("state/" + row.name, row.name.toUtf8());
        const QStringList stamps = vosk::testing::setAsideStampsFromNow();
        const std::optional<QString> moved = setAsideUnreadableFile(path);
        ASSERT_TRUE(moved);
        EXPECT_EQ(QFileInfo(*moved).absolutePath(), temp.filePath("state"));
        EXPECT_TRUE(matchesOneStamp(QFileInfo(*moved).fileName(), row.setAside, stamps)) << moved->toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(temp.readFile("state/" + QFileInfo(*moved).fileName()), row.name.toUtf8());
    }
}

TEST(UnreadableFileTest, TakenNamesAreSkippedAndNeverReplaced)
{
    testsupport::TemporaryFolder temp;
    const QString path = temp.writeFile("state/integrations.json", "damaged");
    const QStringList stamps = vosk::testing::setAsideStampsFromNow();
    for (const QString& stamp : stamps) {
        temp.writeFile("state/integrations.unreadable-" + stamp + ".json", "first");
        // A link to nothing is taken too.
        QFile::link(temp.filePath("nowhere"), temp.filePath("state/integrations.unreadable-" + stamp + "-2.json"));
    }
    const std::optional<QString> moved = setAsideUnreadableFile(path);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(matchesOneStamp(QFileInfo(*moved).fileName(), "integrations.unreadable-STAMP-3.json", stamps));
    EXPECT_EQ(temp.readFile("state/" + QFileInfo(*moved).fileName()), "damaged");
    for (const QString& stamp : stamps)
        EXPECT_EQ(temp.readFile("state/integrations.unreadable-" + stamp + ".json"), "first");
}

TEST(UnreadableFileTest, TenTakenNamesOrAFailedMoveLeaveTheFileWhereItWas)
{
    testsupport::TemporaryFolder temp;
    const QString path = temp.writeFile("state/LOCK", "damaged");
    const QStringList stamps = vosk::testing::setAsideStampsFromNow();
    for (const QString& stamp : stamps) {
        temp.writeFile("state/LOCK.unreadable-" + stamp, "taken");
        for (int attempt = 2; attempt <= 10; ++attempt)
            temp.writeFile("state/LOCK.unreadable-" + stamp + "-" + QString::number(attempt), "taken");
    }
    EXPECT_EQ(setAsideUnreadableFile(path), std::nullopt);
    EXPECT_EQ(temp.readFile("state/LOCK"), "damaged");
    EXPECT_EQ(QDir(temp.filePath("state")).entryList(QDir::Files).size(), 1 + stamps.size() * 10);

    EXPECT_EQ(setAsideUnreadableFile(temp.filePath("state/missing.json")), std::nullopt);
    EXPECT_EQ(setAsideUnreadableFile(temp.filePath("no-such-folder/file.json")), std::nullopt);
}

// Sets aside the file a parent test names, in the time zone and language the
// parent gave this process, and writes where it went beside it.
TEST(UnreadableFileInOtherLocale, SetsAsideTheNamedFile)
{
    const QString path = qEnvironmentVariable(childFileVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of StampIsUtcWithWesternDigitsWhateverTheZoneAndLanguage";
    // The setting took: this process's clock and digits are not the parent's.
    EXPECT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 14 * 3600);
    EXPECT_NE(QLocale::system().zeroDigit(), QStringLiteral("0"));
    const std::optional<QString> moved = setAsideUnreadableFile(path);
    ASSERT_TRUE(moved);
    QFile result(path + ".moved-to");
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write(moved->toUtf8());
}

TEST(UnreadableFileTest, StampIsUtcWithWesternDigitsWhateverTheZoneAndLanguage)
{
    testsupport::TemporaryFolder temp;
    const QString path = temp.writeFile("integrations.json", "damaged");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childFileVariable, path);
    environment.insert("TZ", "Pacific/Kiritimati");
    environment.insert("LANG", "ar_EG.UTF-8");
    environment.insert("LC_ALL", "ar_EG.UTF-8");
    environment.insert("LANGUAGE", "ar");
    QProcess child;
    child.setProcessEnvironment(environment);
    const QStringList stamps = vosk::testing::setAsideStampsFromNow();
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=UnreadableFileInOtherLocale.SetsAsideTheNamedFile"});
    ASSERT_TRUE(child.waitForFinished(testsupport::hangLimitInMilliseconds));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    const QString moved = QString::fromUtf8(temp.readFile("integrations.json.moved-to"));
    EXPECT_TRUE(matchesOneStamp(QFileInfo(moved).fileName(), "integrations.unreadable-STAMP.json", stamps))
        << moved.toStdString();
}
