/*
 * Runs a ProjectFilesSearchModel over a small project tree on disk and checks which paths it
 * finds, when it starts to load and what it signals. A query goes in through setSearchText, the
 * index is built on a worker thread, and the tests wait for isIndexing to turn false before they
 * compare paths in order. Where a test must count builds, fail the first or hold it,
 * CountingBuilder stands in as the model's index builder and shares its state with the test. The
 * fixture owns the tree and waits for the thread pool before the tree goes.
 */
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"

#include "Core/ProjectFiles/ProjectFileIndex.h"
#include "Core/ProjectFiles/SearchTextFolding.h"
#include "Foundation/Paths.h"
#include "RunTask.h"
#include "Storage/FileSystemError.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "WorkGate.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_files_search_model_tests {
namespace {

QStringList pathsOf(const std::vector<ProjectFileSearchResult>& results)
{
    QStringList paths;
    for (const ProjectFileSearchResult& result : results)
        paths.append(result.relativePath);
    return paths;
}

// Builds the real index; the first build can be held at a gate or made to
// fail, and builds are counted.
struct CountingBuilder {
    // Applies to the first build only; from the second call on the builder simply builds, which
    // lets a test see a failure followed by a success.
    enum class First { runs, waits, fails };

    explicit CountingBuilder(First first = First::runs) : state(std::make_shared<State>()) { state->first = first; }

    ProjectFilesSearchModel::IndexBuilder builder() const
    {
        // Captures the shared pointer by value, so a build still running on a worker keeps the
        // state and its gate alive after the CountingBuilder is gone.
        return [state = state](const QString& root, const duzudevi::CancellationToken& cancellation) {
            // The atomic increment hands out the call's own number, 1 for the first, even if two
            // builds were to overlap.
            const int call = ++state->calls;
            if (call == 1 && state->first == First::fails)
                throw duzudevi::FileSystemError(QStringLiteral("index"), {root}, EIO);
            if (call == 1 && state->first == First::waits)
                state->gate.pass();
            // Catches the cancellation only to note it, then rethrows, so the model meets the same
            // exception as it would without this wrapper.
            try {
                return ProjectFileIndex::build(root, cancellation);
            } catch (const duzudevi::CancelledError&) {
                state->wasCancelled = true;
                throw;
            }
        };
    }

    // The counter and the flag are atomic because a worker writes them while the test reads them.
    // The plain field is set in the constructor, before a build can start.
    struct State {
        First first = First::runs;
        std::atomic<int> calls{0};
        std::atomic<bool> wasCancelled{false};
        tests::WorkGate gate;
    };
    std::shared_ptr<State> state;
};

class ProjectFilesSearchModelTest : public ::testing::Test {
protected:
    ProjectFilesSearchModelTest()
    {
        // The names are picked to collide: two spellings of cafe, a.txt at two depths, and a
        // readme in node_modules that no search may return. They go through fromUtf8 because of
        // the é.
        for (const char* path : {"README.md", "docs/readme-old.txt", "src/app/main.c", "src/app/util.c", "cafe.txt",
                                 "Café.md", "a.txt", "B.txt", "x/a.txt", "node_modules/readme.md"})
            environment.temp.writeFile("projects/app/" + QString::fromUtf8(path), "x");
        // An empty folder whose name also starts with "read": folders are results too.
        environment.temp.makeFolder("projects/app/reader");
    }
    ~ProjectFilesSearchModelTest() override
    {
        // This body runs before the members are destroyed, so a walk that is still going has its
        // files until it ends.
        QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds);
    }

    // False means the wait ran out. Tests assert on it, so a load that hangs ends the test instead
    // of comparing an unfinished result.
    static bool settled(const ProjectFilesSearchModel& model)
    {
        return testsupport::waitUntil([&] { return !model.isIndexing(); });
    }

    tests::ScopedProjectsEnvironment environment;
    // Must stay declared after environment, which its initializer uses. Expected urls are built
    // from it, hence the canonical form.
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("app"));
};

TEST_F(ProjectFilesSearchModelTest, NothingLoadsUntilAQueryHasAWord)
{
    CountingBuilder counting;
    ProjectFilesSearchModel model(root, counting.builder());
    QSignalSpy indexing(&model, &ProjectFilesSearchModel::isIndexingChanged);
    for (const QString& blank : {QString(), QStringLiteral(" "), QStringLiteral(" \t\n")}) {
        model.setSearchText(blank);
        EXPECT_FALSE(model.isIndexing());
        EXPECT_EQ(model.resultCount(), 0u);
    }
    // Checked after all three blank queries, so neither an empty text nor one of spaces, tabs and
    // line breaks has started a build.
    EXPECT_EQ(counting.state->calls, 0);

    model.setSearchText(QStringLiteral("read"));
    EXPECT_TRUE(model.isIndexing());
    EXPECT_EQ(model.resultCount(), 0u);
    ASSERT_TRUE(settled(model));
    // The order follows the entry's name without regard to case, not its path: reader,
    // readme-old.txt, README.md. The readme in node_modules matches the word but is left out.
    EXPECT_EQ(pathsOf(model.results()), (QStringList{"reader", "docs/readme-old.txt", "README.md"}));
    EXPECT_EQ(model.results().front().url, root + "/reader");
    EXPECT_TRUE(model.hasLoadedIndex());
    // One signal for the start and one for the end. The spy was there before the blank queries, so
    // they signalled nothing.
    EXPECT_EQ(indexing.size(), 2);
    EXPECT_EQ(counting.state->calls, 1);
}

TEST_F(ProjectFilesSearchModelTest, EveryWordMatchesFoldedInAnyOrder)
{
    ProjectFilesSearchModel model(root);
    // What this query finds doesn't matter. It gets the index loaded, so that the cases below are
    // answered within setSearchText, with no wait.
    model.setSearchText(QStringLiteral("warm up"));
    ASSERT_TRUE(settled(model));
    struct Case {
        QString query;
        QStringList paths;
    };
    // "CAFE" with a combining accent folds to the same word as "cafe". "app app" asks for no
    // second occurrence, and README.md is not among its answers although the root folder itself is
    // called app, since only the part below the root is searched. Equal names are ordered by path:
    // a.txt, then x/a.txt.
    const QList<Case> cases{
        {QStringLiteral("Café"), {"Café.md", "cafe.txt"}},
        {QStringLiteral("cafe"), {"Café.md", "cafe.txt"}},
        {QStringLiteral("CAFE\u0301"), {"Café.md", "cafe.txt"}},
        {QStringLiteral("src main"), {"src/app/main.c"}},
        {QStringLiteral("main src"), {"src/app/main.c"}},
        {QStringLiteral("app app"), {"src/app", "src/app/main.c", "src/app/util.c"}},
        {QStringLiteral("txt"), {"a.txt", "x/a.txt", "B.txt", "cafe.txt", "docs/readme-old.txt"}},
        {QStringLiteral("modules"), {}},
        {QStringLiteral("zzz"), {}},
    };
    for (const Case& test : cases) {
        model.setSearchText(test.query);
        EXPECT_EQ(pathsOf(model.results()), test.paths) << test.query.toStdString();
        EXPECT_FALSE(model.isIndexing());
    }
}

TEST_F(ProjectFilesSearchModelTest, TypingAndErasingAnswersAsAFreshSearchWould)
{
    const std::vector<ProjectFileSearchResult> index = ProjectFileIndex::build(root);
    // The reference answer: a plain scan of the whole index that knows nothing of the query
    // before, in index order.
    const auto expected = [&](const QString& query) {
        const QStringList tokens = SearchTextFolding::queryTokens(query);
        QStringList paths;
        for (const ProjectFileSearchResult& entry : index) {
            // all_of is true for an empty list, so without the first check a blank query would
            // match everything.
            const bool matches = !tokens.isEmpty() && std::all_of(tokens.begin(), tokens.end(), [&](const QString& token) {
                return entry.normalizedSearchText.contains(token);
            });
            if (matches)
                paths.append(entry.relativePath);
        }
        return paths;
    };
    ProjectFilesSearchModel model(root);
    model.setSearchText(QStringLiteral("a"));
    ASSERT_TRUE(settled(model));
    // Attached after the first answer, so the count starts from the same state as previous does
    // below.
    QSignalSpy results(&model, &ProjectFilesSearchModel::resultsChanged);
    // Goes through longer, shorter, replaced and blank queries. Steps such as "app" to "app "
    // leave the words as they were and must not signal.
    const QStringList typed{"a",  "a.", "a.t", "a.tx", "a.t", "a",   "ap", "app", "app ",     "app m",
                            "app ma", "app m", "app u", "u",  "",  "re", "rea", "read", "read  ", "README"};
    QStringList previous = pathsOf(model.results());
    int changes = 0;
    for (const QString& query : typed) {
        model.setSearchText(query);
        const QStringList paths = pathsOf(model.results());
        EXPECT_EQ(paths, expected(query)) << query.toStdString();
        changes += paths != previous ? 1 : 0;
        previous = paths;
    }
    EXPECT_EQ(results.size(), changes) << "results are announced only when they change";
}

TEST_F(ProjectFilesSearchModelTest, AQueryTypedWhileTheIndexLoadsIsAppliedWhenItArrives)
{
    CountingBuilder counting(CountingBuilder::First::waits);
    ProjectFilesSearchModel model(root, counting.builder());
    model.setSearchText(QStringLiteral("read"));
    // Only once the worker is inside the builder is it certain that the next query arrives during
    // the load.
    ASSERT_TRUE(testsupport::waitUntil([&] { return counting.state->gate.hasArrived(); }));
    model.setSearchText(QStringLiteral("main"));
    EXPECT_TRUE(model.isIndexing());
    EXPECT_EQ(model.resultCount(), 0u);
    counting.state->gate.open();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(pathsOf(model.results()), QStringList{"src/app/main.c"});

    // Cleared and typed again: answered from the kept index, at once.
    model.setSearchText(QString());
    EXPECT_EQ(model.resultCount(), 0u);
    model.setSearchText(QStringLiteral("util"));
    EXPECT_FALSE(model.isIndexing());
    EXPECT_EQ(pathsOf(model.results()), QStringList{"src/app/util.c"});
    // Four queries, one build: changing or clearing the text never started another.
    EXPECT_EQ(counting.state->calls, 1);
}

TEST_F(ProjectFilesSearchModelTest, AFailedLoadIsReportedAndTheNextQueryTriesAgain)
{
    CountingBuilder counting(CountingBuilder::First::fails);
    ProjectFilesSearchModel model(root, counting.builder());
    model.setSearchText(QStringLiteral("read"));
    ASSERT_TRUE(settled(model));
    EXPECT_FALSE(model.hasLoadedIndex());
    EXPECT_EQ(model.resultCount(), 0u);
    ASSERT_TRUE(model.errorMessage().has_value());
    EXPECT_TRUE(model.errorMessage()->contains(root)) << model.errorMessage()->toStdString();
    const auto warnings = environment.logger->eventsWithAction("loadIndexIfNeeded");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first().level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(warnings.first().message, "Failed to load project file search index");
    EXPECT_EQ(warnings.first().field("path"), root);
    EXPECT_EQ(warnings.first().field("error"), *model.errorMessage());

    // A blank query clears the message; the next word loads again.
    model.setSearchText(QStringLiteral(" "));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    model.setSearchText(QStringLiteral("reader"));
    // A failed load leaves no index behind, so this word starts the second build, the one that
    // succeeds.
    EXPECT_TRUE(model.isIndexing());
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(pathsOf(model.results()), QStringList{"reader"});
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_EQ(counting.state->calls, 2);
}

TEST_F(ProjectFilesSearchModelTest, EveryMatchIsReturnedAndAFolderSearchesOnlyBelowItself)
{
    // Enough files to show that the results are not cut off at some round number.
    for (int number = 0; number < 3000; ++number)
        environment.temp.writeFile(QStringLiteral("projects/app/many/file%1.log").arg(number), "");
    ProjectFilesSearchModel model(root);
    model.setSearchText(QStringLiteral("file log"));
    ASSERT_TRUE(settled(model));
    ASSERT_EQ(model.resultCount(), 3000u);
    EXPECT_EQ(model.result(0).relativePath, "many/file0.log");
    // Digits are compared as numbers. By plain text order file1.log would be followed by
    // file10.log and this position would hold another file.
    EXPECT_EQ(model.result(2).relativePath, "many/file2.log");
    EXPECT_EQ(model.result(2999).relativePath, "many/file2999.log");

    ProjectFilesSearchModel below(root + "/src");
    below.setSearchText(QStringLiteral("c"));
    ASSERT_TRUE(settled(below));
    // Paths start below the model's own root. Were "src" still part of them, its "c" would bring
    // in the folder src/app as well.
    EXPECT_EQ(pathsOf(below.results()), (QStringList{"app/main.c", "app/util.c"}));
}

TEST_F(ProjectFilesSearchModelTest, ReleasingTheModelStopsItsWalk)
{
    CountingBuilder counting(CountingBuilder::First::waits);
    auto model = std::make_unique<ProjectFilesSearchModel>(root, counting.builder());
    model->setSearchText(QStringLiteral("read"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return counting.state->gate.hasArrived(); }));
    // The model goes while the build is held. Opening the gate first could let the walk finish
    // before there was anything to cancel.
    model.reset();
    counting.state->gate.open();
    // The flag is set on the worker, so it can be read for certain only after the pool is done.
    QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds);
    EXPECT_TRUE(counting.state->wasCancelled);
    // The condition never holds, so this just waits 100 milliseconds, time for a late answer to
    // log a warning if it were going to.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(environment.logger->eventsWithAction("loadIndexIfNeeded").isEmpty());
}

} // namespace
} // namespace vosk::project_files_search_model_tests
