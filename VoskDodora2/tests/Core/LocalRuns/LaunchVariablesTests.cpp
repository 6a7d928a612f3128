/*
 * Checks how the variables a launch file sets are sorted before a run: ordinary ones reach the
 * command, while loader and C library variables and entries that are no valid name are held back
 * and explained in a note. The first two tests call LaunchVariables::of directly on small maps.
 * The others write a real launch file through the fixture, start it, and answer the question that
 * appears in the shared request store. They keep one order: start, wait for a question or the end,
 * answer, then read the outcome.
 */
#include "Core/LocalRuns/LaunchVariables.h"
#include "Core/LocalRuns/LocalRunsFixture.h"
#include "Core/Shell/ShellQuoting.h"

#include "TestLocations.h"

#include <QFile>

namespace vosk::testing {
namespace {

using Variables = QMap<QString, QString>;

TEST(LaunchVariablesTest, theLoadersVariablesAndWhatIsNoNameAreLeftOutAndTheRunSetsBrowser)
{
    // Both expected lists stand in the key order of the QMap, not in the order written: "A\nB"
    // comes before "A B" because a newline sorts below a space. Names that are no name are
    // expected quoted and escaped, so an empty one still shows as "" and a newline cannot break
    // the note. Matching is case-sensitive, which is why ld_preload passes.
    const struct {
        const char* name;
        Variables written;
        Variables passed;
        QStringList loaderVariables;
        QStringList notNames;
    } cases[] = {
        {"none", {}, {}, {}, {}},
        {"ordinary ones, the run's own and a port", {{"NODE_ENV", "production"}, {"BROWSER", "firefox"}, {"PORT", "4000"}, {"ld_preload", "x"}},
         {{"NODE_ENV", "production"}, {"PORT", "4000"}, {"ld_preload", "x"}}, {}, {}},
        {"every loader and C library variable, but not TMPDIR",
         {{"LD_PRELOAD", "/r/libfast.so"}, {"LD_LIBRARY_PATH", "/r"}, {"LD_AUDIT", "/r/a.so"}, {"GCONV_PATH", "/r"},
          {"GLIBC_TUNABLES", "glibc.malloc.check=3"}, {"MALLOC_TRACE", "/r/t"}, {"MALLOC_CHECK_", "3"}, {"LOCPATH", "/r"},
          {"NLSPATH", "/r"}, {"TZDIR", "/r"}, {"GETCONF_DIR", "/r"}, {"HOSTALIASES", "/r/h"}, {"LOCALDOMAIN", "x"},
          {"RES_OPTIONS", "x"}, {"RESOLV_HOST_CONF", "/r/c"}, {"NIS_PATH", "/r"}, {"TMPDIR", "/r/tmp"}},
         {{"TMPDIR", "/r/tmp"}},
         {"GCONV_PATH", "GETCONF_DIR", "GLIBC_TUNABLES", "HOSTALIASES", "LD_AUDIT", "LD_LIBRARY_PATH", "LD_PRELOAD",
          "LOCALDOMAIN", "LOCPATH", "MALLOC_CHECK_", "MALLOC_TRACE", "NIS_PATH", "NLSPATH", "RESOLV_HOST_CONF",
          "RES_OPTIONS", "TZDIR"},
         {}},
        // The loader would read "LD_PRELOAD=/r/x.so" out of the entry "LD_PRELOAD=/r/x.so=1".
        {"entries that are no name", {{"LD_PRELOAD=/r/x.so", "1"}, {"", "1"}, {"1ABC", "1"}, {"A B", "1"}, {"A\nB", "1"}, {"OK", "1"}},
         {{"OK", "1"}}, {}, {"\"\"", "\"1ABC\"", "\"A\\nB\"", "\"A B\"", "\"LD_PRELOAD=/r/x.so\""}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const LaunchVariables variables = LaunchVariables::of(row.written);
        EXPECT_EQ(variables.passed, row.passed);
        EXPECT_EQ(variables.loaderVariables, row.loaderVariables);
        EXPECT_EQ(variables.notNames, row.notNames);
        // The note is empty exactly when both lists are. BROWSER in the second row is dropped
        // without appearing in either list, so it must cause no note.
        EXPECT_EQ(variables.leftOutNote().isEmpty(), row.loaderVariables.isEmpty() && row.notNames.isEmpty());
    }
}

TEST(LaunchVariablesTest, theNoteSaysWhichWereLeftOutAndWhy)
{
    // Each reason gets its own sentence and line, loader variables first. Several names are joined
    // by commas with "and" before the last, and a single name stands alone, as the second
    // expectation shows.
    EXPECT_EQ(LaunchVariables::of({{"LD_PRELOAD", "/r/libfast.so"}, {"GCONV_PATH", "/r"}, {"MALLOC_TRACE", "/r/t"},
                                   {"A=B", "1"}, {"NODE_ENV", "production"}})
                  .leftOutNote(),
              QStringLiteral("Tarnwick left GCONV_PATH, LD_PRELOAD and MALLOC_TRACE out of the run: the dynamic loader and "
                             "the C library load code and files from such variables, so a launch file may not set them.\n"
                             "Tarnwick left \"A=B\" out of the run: a variable's name is letters, digits and underscores, "
                             "not starting with a digit.\n"));
    EXPECT_EQ(LaunchVariables::of({{"LD_PRELOAD", "/r/libfast.so"}}).leftOutNote(),
              QStringLiteral("Tarnwick left LD_PRELOAD out of the run: the dynamic loader and the C library load code and "
                             "files from such variables, so a launch file may not set them.\n"));
}

// Names the mount namespace of the test process, in the form mnt:[number]. QFile gives the link's
// target as an absolute path, so the part after the last slash is taken.
QString ownMountNamespace()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/ns/mnt")).section(u'/', -1);
}

// Builds the extra configuration entry that launchFile() merges into the launch file.
QJsonObject environmentEntry(const QJsonObject& variables)
{
    return {{QStringLiteral("env"), variables}};
}

// Starts the run and waits for its question, or for its end when it asks none.
StartOutcome askedOrDone(const StartOutcome& started, const std::function<bool()>& asked)
{
    // Waiting for either event keeps a run that asks nothing from using up the whole wait. A
    // timeout is recorded as a failure but does not stop the caller.
    EXPECT_TRUE(testsupport::waitUntil([&] { return started->finished || asked(); }));
    return started;
}

// The probe library writes to a record file as it loads, and the test tells the places apart by
// the mount namespace at the start of each record line.
TEST_F(LocalRunsTest, aLibraryTheLaunchFilePreloadsNeverLoadsOutsideTheSandbox)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const QString record = site.url + QStringLiteral("/loads.txt");
    const QString probe = QStringLiteral(TARNWICK_PRELOAD_PROBE);
    // The command preloads the library itself too, inside the sandbox: the
    // record shows that it loads and records there.
    const QString command = launchFile(
        site, QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("LD_PRELOAD=") + ShellQuoting::quoted(probe)
                                   + QStringLiteral(" /bin/true; echo ran")},
        std::nullopt,
        environmentEntry({{QStringLiteral("LD_PRELOAD"), probe}, {QStringLiteral("TARNWICK_PRELOAD_PROBE_RECORD"), record}}));

    // The answer may be given only once the question is in the store, hence the wait between
    // begin() and answer().
    const StartOutcome started = askedOrDone(begin(site, gardenChat, true), [&] { return question(gardenChat).has_value(); });
    shared->answer(gardenChat, true);
    finished(started);
    ASSERT_TRUE(started->value);
    // Failing is the expected result here: the configuration has no port and bash ends by itself.
    // The failure carries the output, with the note ahead of what the command printed.
    const auto* failed = std::get_if<RunOutcome::Failed>(&started->value->value);
    ASSERT_TRUE(failed) << "the command ends without opening a port";
    EXPECT_TRUE(failed->failure.output.endsWith(QStringLiteral("ran\n"))) << failed->failure.output.toStdString();
    EXPECT_TRUE(failed->failure.output.startsWith(QStringLiteral("Tarnwick left LD_PRELOAD out of the run: ")))
        << failed->failure.output.toStdString();

    const QStringList loads = QString::fromUtf8(read(site, QStringLiteral("loads.txt"))).split(u'\n', Qt::SkipEmptyParts);
    // Without this check an empty record would let the loop below pass without comparing anything.
    ASSERT_FALSE(loads.isEmpty()) << "the library never loaded, not even where the command preloaded it";
    const QString hostNamespace = ownMountNamespace();
    // An empty name would reduce the prefix below to a single space, which no record line would
    // match, and the test would prove nothing.
    ASSERT_FALSE(hostNamespace.isEmpty());
    for (const QString& load : loads)
        EXPECT_FALSE(load.startsWith(hostNamespace + u' ')) << "loaded outside the sandbox: " << load.toStdString();
}

TEST_F(LocalRunsTest, theQuestionShowsTheVariablesAndAChangedOneAsksAgain)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("serve.py"), serveScript);
    const quint16 port = unusedPorts().first;
    const QStringList serve{QStringLiteral("serve.py"), QStringLiteral("--port"), QString::number(port)};
    // Rewrites the launch file with the same command and port, so that only NODE_ENV differs
    // between calls. LD_PRELOAD is set each time to show that a variable held back is not put to
    // the user.
    const auto launchWith = [&](const QString& mode) {
        return launchFile(site, QStringLiteral("python3"), serve, port,
                          environmentEntry({{QStringLiteral("NODE_ENV"), mode},
                                            {QStringLiteral("LD_PRELOAD"), site.url + QStringLiteral("/libfast.so")}}));
    };
    const auto asked = [&] { return question(gardenChat).has_value(); };
    const QString command = launchWith(QStringLiteral("production"));

    const StartOutcome first = askedOrDone(begin(site, gardenChat, true), asked);
    ASSERT_TRUE(shared->request(gardenChat));
    const QString detail = shared->request(gardenChat)->detail();
    EXPECT_TRUE(detail.contains(QStringLiteral(" Its variables: NODE_ENV=\"production\"."))) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("LD_PRELOAD"))) << "it never reaches the command";
    // The value is kept out of the notification, while the full question shows it.
    EXPECT_FALSE(shared->request(gardenChat)->notificationBody().contains(QStringLiteral("production")))
        << "a notification names the variables only";
    shared->answer(gardenChat, true);
    ASSERT_TRUE(finished(first)->value);
    EXPECT_EQ(up(*first->value).url, localhost(port));

    // The same command with the same variables asks nothing.
    const StartOutcome again = askedOrDone(startTask(runs.start(site, gardenChat, true, true)), asked);
    // The wait ended because the start finished, not because of a question. This start calls
    // runs.start itself with restart set, since the first run is still up and begin() passes
    // false.
    EXPECT_EQ(question(gardenChat), std::nullopt);
    ASSERT_TRUE(finished(again)->value);
    EXPECT_EQ(up(*again->value).url, localhost(port));

    // The call also puts the changed variable in place for the next start. The equal command text
    // shows that the variable alone brings the question back.
    EXPECT_EQ(launchWith(QStringLiteral("development")), command);
    const StartOutcome changed = askedOrDone(startTask(runs.start(site, gardenChat, true, true)), asked);
    ASSERT_TRUE(shared->request(gardenChat)) << "a changed variable asks again";
    EXPECT_TRUE(shared->request(gardenChat)->detail().contains(QStringLiteral("NODE_ENV=\"development\"")));
    shared->answer(gardenChat, false);
    ASSERT_TRUE(finished(changed)->value);
    EXPECT_TRUE(std::holds_alternative<RunOutcome::NotAllowed>(changed->value->value));
}

TEST_F(LocalRunsTest, aGrantOfTheCommandAloneAsksAgainOnceItsLaunchFileSetsVariablesAndStays)
{
    // The count gives each round its own folder and its own sleep argument, so the grant stored in
    // one round does not match the command of the other.
    int count = 0;
    for (const bool outsideTheSandbox : {false, true}) {
        SCOPED_TRACE(outsideTheSandbox ? "bash's grant" : "a run's grant from before variables counted");
        const ScopedRepository site = repository(QStringLiteral("site") + QString::number(++count));
        const QString command = launchFile(site, QStringLiteral("sleep"), {QStringLiteral("600"), QString::number(count)},
                                           std::nullopt, environmentEntry({{QStringLiteral("API_URL"), QStringLiteral("http://x")}}));
        // Both kinds of grant cover the command text alone and are stored directly, without
        // passing through a question. Neither may be taken as consent to API_URL.
        const MacApprovals::Grant old
            = outsideTheSandbox ? MacApprovals::Grant::command(command) : MacApprovals::Grant::runCommand(command);
        MacApprovals::allowAlways(old, gardenChat);

        const StartOutcome started = askedOrDone(begin(site, gardenChat, true), [&] { return question(gardenChat).has_value(); });
        EXPECT_TRUE(question(gardenChat).has_value()) << "the old grant said nothing of the variables";
        shared->answer(gardenChat, false);
        finished(started);
        // Declining the new question must not remove the grant that was there before.
        EXPECT_TRUE(MacApprovals::load(gardenFolder).contains(old)) << "the old grant is kept";
        shared->forgetDeclinedTargets(gardenChat);
    }
}

} // namespace
} // namespace vosk::testing
