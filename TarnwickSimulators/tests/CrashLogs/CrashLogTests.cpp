/*
 * Checks how crash reports are parsed, matched, stored and waited for. CrashLogInfo turns report
 * text in JSON or plain form into fields, CrashLogPredicate selects among such infos, and
 * CrashLogStore keeps them by file name and hands new ones to listeners. CrashLogNotifier adds
 * scanning of the reports folder under HOME and feeds its own store. Two fixture reports, demo.ips
 * and legacy.crash, run through the tests, so their process identifiers, bundle identifiers and
 * names recur in the expectations.
 */
#include "RADurerirEdad/CrashLogs/CrashLogError.h"
#include "RADurerirEdad/CrashLogs/CrashLogInfo.h"
#include "RADurerirEdad/CrashLogs/CrashLogPredicate.h"
#include "RADurerirEdad/CrashLogs/CrashLogStore.h"
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"

#include "Support/FakeHostTools.h"
#include "Support/MachOBuilder.h"
#include "RunTask.h"
#include "Support/BufferLogger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

// The fixture folder is fixed at build time by a macro. A name that cannot be opened yields empty
// data, which then fails to parse in the test that asked for it.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TARNWICK_SIMULATOR_FIXTURES "/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Parses the text under a fixed path and gives the error message, or a null string when parsing
// succeeds. A test that expects a message therefore also fails if the report is accepted.
QString missingFieldOf(const QByteArray& text)
{
    try {
        CrashLogInfo::makeCrashLogInfo(QString::fromUtf8(text), "/x");
    } catch (const CrashLogError& error) {
        return error.message();
    }
    return {};
}

// Holds the five fields whose absence the tests below show to be an error, and nothing else, so it
// is a complete report at its smallest.
const char* const validJson = R"({"procName":"P","procPath":"/bin/P","pid":1,"parentProc":"launchd","parentPid":0})";

} // namespace

TEST(CrashLogInfo, ReadsTheJsonForm)
{
    const CrashLogInfo info = CrashLogInfo::fromCrashLogData(fixture("demo.ips"), "/reports/demo.ips");
    EXPECT_EQ(info.identifier, "com.example.demo");
    EXPECT_EQ(info.processName, "Demo");
    EXPECT_EQ(info.processIdentifier, 4242);
    EXPECT_EQ(info.parentProcessName, "launchd_sim");
    EXPECT_EQ(info.parentProcessIdentifier, 4000);
    EXPECT_EQ(info.processType, CrashLogInfoProcessType::application);
    EXPECT_EQ(info.exceptionDescription, QString("EXC_BAD_ACCESS SIGSEGV KERN_INVALID_ADDRESS at 0x0"));
    // The second image has no name, so index 2 points past the two names.
    EXPECT_EQ(info.crashedThreadDescription, QString("Demo                          \tcrash()\nnothing\nDemo                          \tmain"));
    // The date keeps its milliseconds, but description() prints whole seconds with a numeric
    // offset, as the check on the text below shows.
    EXPECT_EQ(info.date, QDateTime(QDate(2024, 3, 5), QTime(11, 37, 9, 123), Qt::UTC));
    // name() is the last component of the report's path, not the process name, which is "Demo"
    // here.
    EXPECT_EQ(info.name(), "demo.ips");
    EXPECT_TRUE(info.description().startsWith("Identifier com.example.demo | Executable Path /Users/"));
    EXPECT_TRUE(info.description().contains(" | Date 2024-03-05 11:37:09 +0000 | Path /reports/demo.ips | Exception: EXC_BAD_ACCESS"));
}

TEST(CrashLogInfo, ReadsThePlainTextFormAndKeepsSpacesInThePath)
{
    const CrashLogInfo info = CrashLogInfo::fromCrashLogData(fixture("legacy.crash"), "/reports/legacy.crash");
    // Both the process name and two folders in its path contain spaces, so neither value can be
    // read by stopping at the first blank.
    EXPECT_EQ(info.processName, "My App");
    EXPECT_EQ(info.processIdentifier, 812);
    EXPECT_EQ(info.identifier, "com.example.myapp");
    EXPECT_EQ(info.executablePath, "/Users/someone/Library/Developer/My Apps/My App.app/My App");
    EXPECT_EQ(info.processType, CrashLogInfoProcessType::application);
    EXPECT_EQ(info.parentProcessName, "launchd_sim");
    EXPECT_EQ(info.date, QDateTime(QDate(2024, 3, 5), QTime(12, 37, 9, 500), Qt::UTC));
    EXPECT_FALSE(info.exceptionDescription);
}

TEST(CrashLogInfo, ValidationAndFileErrors)
{
    // Each of these four reports leaves out one field, and the message names that field.
    EXPECT_EQ(missingFieldOf(R"({"procPath":"/x","pid":1,"parentProc":"p","parentPid":2})"), "Missing process name in crash log");
    EXPECT_EQ(missingFieldOf(R"({"procName":"P","procPath":"/x","pid":1,"parentPid":2})"), "Missing parent process name in crash log");
    EXPECT_EQ(missingFieldOf(R"({"procName":"P","pid":1,"parentProc":"p","parentPid":2})"), "Missing executable path in crash log");
    EXPECT_EQ(missingFieldOf(R"({"procName":"P","procPath":"/x","parentProc":"p","parentPid":2})"), "Missing process identifier in crash log");
    // An object that is never closed is reported as a missing process name, while the closed but
    // invalid one on the next line is a parse error that quotes the text.
    EXPECT_EQ(missingFieldOf(R"({"procName":"P")"), "Missing process name in crash log");
    EXPECT_TRUE(missingFieldOf(R"({"procName":}")").startsWith("Could not parse crash string "));
    // One leading space is enough to keep otherwise valid JSON from being read as JSON, so its
    // fields are not found.
    EXPECT_EQ(missingFieldOf(QByteArray(" ") + validJson), "Missing process name in crash log");
    // Twenty empty lines push the Process line beyond the part of the text that is searched, so
    // the name counts as missing although it is there.
    QByteArray late = QByteArray("\n").repeated(20) + "Process: Late [1]\n";
    EXPECT_EQ(missingFieldOf(late), "Missing process name in crash log");
    // The simulator platform folder in the path makes this a system process even though the path
    // also has an .app folder. The exception has a signal but no type, which leaves the joining
    // space in front: " SIGKILL". With no bundle identifier in the report, the process name "S"
    // serves as the identifier.
    const CrashLogInfo simulator = CrashLogInfo::makeCrashLogInfo(
        R"({"procName":"S","procPath":"/x/Platforms/iPhoneSimulator.platform/y.app/S","pid":1,"parentProc":"p","parentPid":2,"exception":{"signal":"SIGKILL"}})", {});
    EXPECT_EQ(simulator.processType, CrashLogInfoProcessType::system);
    EXPECT_EQ(simulator.exceptionDescription, QString(" SIGKILL"));
    EXPECT_EQ(simulator.identifier, "S");

    QTemporaryDir folder;
    // Does for a path on disk what missingFieldOf does for text, so failures to find, read or
    // decode the file can be told apart.
    const auto messageOf = [](const QString& path) {
        try {
            CrashLogInfo::fromCrashLog(path);
        } catch (const CrashLogError& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(messageOf(folder.filePath("none.ips")), "File does not exist at given crash path: " + folder.filePath("none.ips"));
    EXPECT_EQ(messageOf(simtest::writeFile(folder.filePath("empty.ips"), "")), "Crash file at " + folder.filePath("empty.ips") + " is empty");
    // These two bytes are not valid UTF-8, so the file fails at decoding, before any field is
    // looked for.
    EXPECT_EQ(messageOf(simtest::writeFile(folder.filePath("bad.ips"), "\xff\xfe")), "Could not extract string from " + folder.filePath("bad.ips"));
    EXPECT_THROW(testsupport::runTask(CrashLogInfo::readCrashLog(folder.filePath("none.ips"))), CrashLogError);
    EXPECT_TRUE(CrashLogInfo::isParsableCrashLog(validJson));
    EXPECT_FALSE(CrashLogInfo::isParsableCrashLog("hello"));
}

TEST(CrashLogInfo, AProcessIdentifierPast32BitsIsMissingAndAnImageIndexPastAnyIntegerNamesNone)
{
    // Pastes the numbers into the JSON as raw text, so fractions, exponents and values past 64
    // bits reach the parser exactly as written.
    const auto report = [](const char* pid, const char* parentPid) {
        return QByteArray(R"({"procName":"P","procPath":"/bin/P","pid":)") + pid + R"(,"parentProc":"p","parentPid":)" + parentPid
            + "}";
    };
    // Each case has either a value to read or a message to expect. Fractions are cut off, so
    // 2147483647.9 still fits as 2147483647, whereas 2147483648 is one past the largest 32-bit
    // value and counts as missing. Plain narrowing would wrap 4294967296 to 0 and let a wrong
    // process identifier through.
    const struct {
        const char* pid;
        const char* parentPid;
        std::optional<qint32> read;
        const char* missing;
    } cases[] = {
        {"2147483647", "1", 2147483647, nullptr},
        {"2147483647.9", "1", 2147483647, nullptr},
        {"-2147483648", "1", -2147483648, nullptr},
        {"4242.7", "1", 4242, nullptr},
        {"2147483648", "1", std::nullopt, "Missing process identifier in crash log"},
        {"4294967296", "1", std::nullopt, "Missing process identifier in crash log"},
        {"-2147483649", "1", std::nullopt, "Missing process identifier in crash log"},
        {"1e300", "1", std::nullopt, "Missing process identifier in crash log"},
        {"1", "9223372036854775807", std::nullopt, "Missing parent process identifier in crash log"},
        {"1", "-1e300", std::nullopt, "Missing parent process identifier in crash log"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pid + std::string(" ") + each.parentPid);
        if (each.missing) {
            EXPECT_EQ(missingFieldOf(report(each.pid, each.parentPid)), each.missing);
            continue;
        }
        EXPECT_EQ(CrashLogInfo::makeCrashLogInfo(QString::fromUtf8(report(each.pid, each.parentPid)), "/x").processIdentifier,
                  *each.read);
    }

    // There is a single image, at index 0. An index of 1e300 names no image, so the frame shows
    // its symbol alone; -1e300 and an absent index both end up at image 0 and show "P", padded,
    // before the symbol.
    const QByteArray frames = R"({"procName":"P","procPath":"/bin/P","pid":1,"parentProc":"p","parentPid":2,
        "usedImages":[{"name":"P"}],"threads":[{"triggered":true,"frames":[
        {"imageIndex":1e300,"symbol":"past"},{"imageIndex":-1e300,"symbol":"first"},{"symbol":"none"}]}]})";
    EXPECT_EQ(CrashLogInfo::makeCrashLogInfo(QString::fromUtf8(frames), "/x").crashedThreadDescription,
              QString("past\nP                             \tfirst\nP                             \tnone"));
}

TEST(CrashLogPredicate, DescriptionsAndTests)
{
    const CrashLogInfo info = CrashLogInfo::fromCrashLogData(fixture("demo.ips"), "/reports/demo.ips");
    const CrashLogPredicate a = CrashLogPredicate::processIdentifier(4242);
    const CrashLogPredicate b = CrashLogPredicate::identifier("com.example.demo");
    const CrashLogPredicate c = CrashLogPredicate::name("demo.ips");
    // Joining no predicates matches everything and is described as "all". A single one keeps its
    // own description, and parentheses appear once there are several.
    EXPECT_EQ(CrashLogPredicate::allOf({}).description, "all");
    EXPECT_EQ(CrashLogPredicate::allOf({a}).description, "processIdentifier == 4242");
    EXPECT_EQ(CrashLogPredicate::allOf({a, b, c}).description, "(processIdentifier == 4242 && identifier == com.example.demo && name == demo.ips)");
    EXPECT_TRUE((a && b).matches(info));
    EXPECT_FALSE(CrashLogPredicate::name("Demo").matches(info));
    // At exactly the report's own date, older() matches and newer() does not, so an equal date
    // counts as older.
    EXPECT_TRUE(CrashLogPredicate::older(info.date).matches(info));
    EXPECT_FALSE(CrashLogPredicate::newer(info.date).matches(info));
    EXPECT_EQ((!CrashLogPredicate::all()).description, "!(all)");
    EXPECT_TRUE(CrashLogPredicate::simulatorUDID("5E7A1B2C-0000-4000-8000-000000000001").matches(info));
    // The simulator's identifier can be found in the executable path or in the coalition name.
    // Changing the path leaves the coalition as the one remaining source, and clearing that too
    // ends the match.
    CrashLogInfo coalitionOnly = info;
    coalitionOnly.executablePath = "/elsewhere";
    EXPECT_TRUE(CrashLogPredicate::simulatorUDID("5E7A1B2C-0000-4000-8000-000000000001").matches(coalitionOnly));
    coalitionOnly.coalitionName.reset();
    EXPECT_FALSE(CrashLogPredicate::simulatorUDID("5E7A1B2C-0000-4000-8000-000000000001").matches(coalitionOnly));
}

TEST(CrashLogStore, IngestsOnceQueriesPrunesAndRefusesNamesOutsideItsFolders)
{
    QTemporaryDir folder;
    const QString reports = folder.filePath("reports");
    QDir().mkpath(reports);
    simtest::writeFile(reports + "/demo.ips", fixture("demo.ips"));
    simtest::writeFile(reports + "/notes.txt", "not a report");
    simulatortests::BufferLogger logged;
    CrashLogStore store({reports}, logged.logger);
    // The folder holds two files, but notes.txt does not parse; it is logged and skipped without
    // stopping the scan. The second scan returns nothing, because demo.ips is already known.
    EXPECT_EQ(store.ingestAllExistingInDirectory().size(), 1);
    EXPECT_TRUE(logged.text().contains("Could not obtain crash info for " + reports + "/notes.txt"));
    EXPECT_TRUE(store.ingestAllExistingInDirectory().isEmpty());
    EXPECT_TRUE(store.ingestedCrashLog("demo.ips"));

    // A name that would climb out of the store's folder is refused even though its content is a
    // valid report, and nothing is written.
    EXPECT_FALSE(store.ingestCrashLogData(fixture("legacy.crash"), "../escape.crash"));
    EXPECT_FALSE(QFile::exists(folder.filePath("escape.crash")));
    // Content is judged before it is saved: text that is no report leaves no file behind.
    EXPECT_FALSE(store.ingestCrashLogData("no report", "plain.crash"));
    EXPECT_FALSE(QFile::exists(reports + "/plain.crash"));
    // Neither level of this folder exists yet; the store has to create both when it saves its
    // first report.
    const QString created = folder.filePath("new/folder");
    CrashLogStore writing({created}, logged.logger);
    ASSERT_TRUE(writing.ingestCrashLogData(fixture("legacy.crash"), "legacy.crash"));
    EXPECT_TRUE(QFile::exists(created + "/legacy.crash"));
    // The name is already taken in this store, so a second report under it is turned down.
    EXPECT_FALSE(writing.ingestCrashLogData(fixture("legacy.crash"), "legacy.crash"));

    EXPECT_EQ(store.ingestedCrashLogs(CrashLogPredicate::identifier("com.example.demo")).size(), 1);
    // Pruning returns the entries it forgets, so a second call has none left to return. The report
    // file itself stays on disk.
    EXPECT_EQ(store.pruneCrashLogs(CrashLogPredicate::all()).size(), 1);
    EXPECT_TRUE(store.pruneCrashLogs(CrashLogPredicate::all()).isEmpty());
    EXPECT_TRUE(QFile::exists(reports + "/demo.ips"));
}

TEST(CrashLogStore, AListenerFiresOnceAndACancelledOneEnds)
{
    QTemporaryDir folder;
    CrashLogStore store({folder.path()}, std::make_shared<ConsumerLogger>(std::make_shared<AccumulatingBuffer>()));
    // Registered before any report arrives. demo.ips has another identifier and is passed over,
    // first.crash matches, and second.crash comes too late. The match is kept, so next() can be
    // called after all three and still gives first.crash.
    const std::shared_ptr<CrashLogListener> listener = store.listenForNextCrashLog(CrashLogPredicate::identifier("com.example.myapp"));
    store.ingestCrashLogData(fixture("demo.ips"), "demo.ips");
    store.ingestCrashLogData(fixture("legacy.crash"), "first.crash");
    store.ingestCrashLogData(fixture("legacy.crash"), "second.crash");
    EXPECT_EQ(testsupport::runTask(listener->next(CancellationToken())).name(), "first.crash");

    CancellationToken token;
    // Fires while runTask is waiting. No report ever arrives in this wait, so cancelling through
    // the copied token is what ends it.
    QTimer::singleShot(20, [token] { token.cancel(); });
    EXPECT_THROW(testsupport::runTask(store.nextCrashLog(CrashLogPredicate::all(), token)), duzudevi::CancelledError);
}

TEST(CrashLogNotifier, SeesANewReportButNotAnOldOne)
{
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    // HOME has to point at the temporary folder before the shared notifier is used, as it looks
    // for reports beneath the home folder.
    qputenv("HOME", home.path().toLocal8Bit());
    simtest::FakeHostTools root;
    const QString reports = home.filePath("Library/Logs/DiagnosticReports");
    QDir().mkpath(reports);
    const QString old = simtest::writeFile(reports + "/old.ips", fixture("demo.ips"));
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadWrite));
    // Both reports come from the same fixture and so match process 4242. Setting this one back a
    // minute leaves its age as the difference that rules it out.
    ASSERT_TRUE(oldFile.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    oldFile.close();
    CrashLogNotifier& notifier = CrashLogNotifier::sharedInstance();
    // Written 150 ms later, while the wait below is already running, so the notifier must pick it
    // up as a new arrival.
    QTimer::singleShot(150, [&] { simtest::writeFile(reports + "/fresh.ips", fixture("demo.ips")); });
    EXPECT_EQ(testsupport::runTask(notifier.nextCrashLog(CrashLogPredicate::processIdentifier(4242), CancellationToken())).name(), "fresh.ips");
    EXPECT_TRUE(notifier.store().ingestedCrashLog("fresh.ips"));

    // A report that changes after a scan read it is read again.
    const QString changing = simtest::writeFile(reports + "/changing.crash", "not yet a report");
    EXPECT_FALSE(testsupport::runTask(notifier.scanOnce(CrashLogPredicate::identifier("com.example.myapp"))));
    // The name stays the same while the content becomes a valid report, so remembering scanned
    // files by name alone would keep skipping it.
    simtest::writeFile(changing, fixture("legacy.crash"));
    const std::optional<CrashLogInfo> changed = testsupport::runTask(notifier.scanOnce(CrashLogPredicate::identifier("com.example.myapp")));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->name(), "changing.crash");
    qputenv("HOME", previousHome);
}
