/*
 * Calls the run_app tool as the agent would and checks the words, the analytics and the loaded
 * page that come back. Each call goes through the registry that ties its invocation to the chat,
 * then through the repository's tag to a start in `runs`, and at last to the page loader, which
 * the fixture replaces with one that fetches nothing. The expected messages are compared word for
 * word, because they are what the agent reads. Two tests need no fixture, since they check static
 * functions on tables of cases.
 */
#include "Core/LocalRuns/LocalRunsFixture.h"
#include "Core/LocalRuns/RunAppTool.h"

#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include <QProcess>

namespace vosk::testing {
namespace {

using duzudevi::Json;

// run_app over the registry and real repositories of "Garden", with a page
// loader that answers as the test says and notes which page it loaded.
class RunAppToolTest : public LocalRunsTest {
protected:
    // The tool finds its chat through this registration, so it must stand before any call. The
    // registry is static and outlives the test, hence the removal in the destructor.
    RunAppToolTest() { ToolCallThreads::registerCalls({invocation}, ToolCallContext{std::nullopt, gardenChat, gardenChat}); }
    ~RunAppToolTest() override { ToolCallThreads::remove({invocation}); }

    // Makes a repository that run_app accepts: a git repository whose type is recorded under the
    // project's folder. Without the tag the tool refuses before it starts anything.
    ScopedRepository tagged(const QString& name, RepoType type)
    {
        const ScopedRepository made = repository(name);
        // EXPECT and not ASSERT, since an ASSERT can be used only in a function that returns void.
        EXPECT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), made.url}), 0);
        RunConfigurationStore::setRepoType(type, name, gardenFolder);
        return made;
    }

    // Blocks until the tool has answered. Anything that must happen during the call, such as an
    // answer or a cancel, has to be queued before it.
    PackToolOutcome call(Json input, duzudevi::CancellationToken cancellation = {})
    {
        duzudevi::AgentTool made;
        made.name = QStringLiteral("run_app");
        made.parameters = std::move(input);
        made.invocationID = invocation;
        return testsupport::runTask(tool.run(made, ChatLookup::scope(gardenChat), cancellation));
    }

    QCoro::Task<RunAppTool::PageRendering> load(QUrl page)
    {
        // Noted before the failure is thrown, so `loaded` counts the attempts, the failed ones
        // included. An unchanged size then means that the loader was not asked at all.
        loaded.append(page);
        // An empty exception_ptr means success. A set one stays for all later loads until the test
        // replaces it, and being thrown inside a coroutine it reaches the tool when the tool
        // awaits the load.
        if (loadFailure)
            std::rethrow_exception(loadFailure);
        // A copy: GCC 12 moves a member named in co_return.
        const RunAppTool::PageRendering answer = rendering;
        co_return answer;
    }

    // Set before the constructor's body runs, which already registers it.
    const QString invocation = QStringLiteral("call-run-app");
    QList<QUrl> loaded;
    // The page's title, whether it painted nothing, and its console output. Tests change this
    // between calls, and the next load answers with the new state.
    RunAppTool::PageRendering rendering{QStringLiteral("Home"), false, QString()};
    std::exception_ptr loadFailure;
    RunAppTool tool{runs, [this](QUrl page, ToolCallContext, duzudevi::CancellationToken) { return load(page); }};
};

// The failures that came from a run carry a reason for the analytics. Refusals made before any
// start are compared with a plain PackToolOutcome::failure instead.
PackToolOutcome withReason(const QString& message, const char* reason)
{
    PackToolOutcome outcome = PackToolOutcome::failure(message);
    outcome.analytics = {{"reason", reason}};
    return outcome;
}

// With the names {"."} there is nothing to choose and no "repository" property. With {".", "web"}
// it is offered but may be left out, meaning the project's own. With {"web", "game"} there is no
// own folder to fall back on, so it is required.
TEST(RunAppDefinitionTest, repositoryIsOfferedAndRequiredOnlyWhereTheProjectsOwnFolderIsNotTheWholeList)
{
    const Json path = {{"type", "string"}, {"description", "The page to load, such as /about. / when omitted."}};
    const Json restart = {{"type", "boolean"},
                          {"description", "Stop the app and start it again, for a change it does not pick up by itself. Default false."}};
    struct Case {
        QStringList names;
        Json properties;
        Json required;
    };
    // The empty lists are written as Json::array(), since empty braces would make a null, which is
    // not equal to the empty "required" list of the schema.
    const Case cases[] = {
        {{"."}, {{"path", path}, {"restart", restart}}, Json::array()},
        {{".", "web"},
         {{"path", path},
          {"restart", restart},
          {"repository",
           {{"type", "string"}, {"enum", {".", "web"}}, {"description", "The web app's, game's or iOS app's repository. Left out, the project's own."}}}},
         Json::array()},
        {{"web", "game"},
         {{"path", path},
          {"restart", restart},
          {"repository", {{"type", "string"}, {"enum", {"web", "game"}}, {"description", "The web app's, game's or iOS app's repository."}}}},
         {"repository"}},
    };
    for (const Case& entry : cases) {
        const std::optional<Json> definition = RunAppTool::definition(entry.names);
        ASSERT_TRUE(definition);
        EXPECT_EQ((*definition)["name"], "run_app");
        EXPECT_EQ((*definition)["input_schema"],
                  (Json{{"type", "object"}, {"properties", entry.properties}, {"required", entry.required}}))
            << entry.names.join(u',').toStdString();
    }
    // Only the beginning is compared, so the rest of the description can change without touching
    // this test.
    EXPECT_TRUE(QString::fromStdString((*RunAppTool::definition({"."}))["description"].get<std::string>())
                    .startsWith(QStringLiteral("Run the web app, game or iOS app on this computer, the way")));
    // With no repository to run there is no definition, so the tool is not offered.
    EXPECT_EQ(RunAppTool::definition({}), std::nullopt);
}

// Three refusals in the order in which the tool meets them: no chat, no tag, no such repository.
// None starts a run or loads a page.
TEST_F(RunAppToolTest, refusalsBeforeAnyStartCarryNoReason)
{
    // Undoes the constructor's registration to get a call that belongs to no chat. It is
    // registered again below, as the later cases must get past this first check.
    ToolCallThreads::remove({invocation});
    EXPECT_EQ(call(Json::object()),
              PackToolOutcome::failure(QStringLiteral("The chat that made this call could not be found, so nothing was run.")));
    ToolCallThreads::registerCalls({invocation}, ToolCallContext{std::nullopt, gardenChat, gardenChat});

    // Made without tagged(), so it is a git repository with no type.
    repository(QStringLiteral("site"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), gardenFolder + "/site"}), 0);
    EXPECT_EQ(call({{"repository", "site"}}),
              PackToolOutcome::failure(QStringLiteral("site is not tagged as a web app, game or iOS app, so run_app has nothing "
                                                      "to run. Tag it with set_repo_type first.")));
    EXPECT_FALSE(call({{"repository", "nowhere"}}).success);
    EXPECT_TRUE(loaded.isEmpty());
}

// One repository for each way a run can end without being up, each with the reason it must give:
// no_command, not_started, not_allowed and needs_xcode.
TEST_F(RunAppToolTest, failedRunsAnswerWithTheirReasons)
{
    const ScopedRepository empty = tagged(QStringLiteral("empty"), RepoType::webApp);
    write(empty, QStringLiteral("notes.md"), "# notes");
    EXPECT_EQ(call({{"repository", "empty"}}), withReason(RunAppTool::needsCommandMessage(QStringLiteral("empty")), "no_command"));
    EXPECT_TRUE(RunAppTool::needsCommandMessage(QStringLiteral("empty"))
                    .startsWith(QStringLiteral("Nothing says how to run empty: it has no .tarnwick/launch.json, no command in "
                                               ".claude/launch.json, no Run action in .codex/environments/environment.toml,")));

    const ScopedRepository broken = tagged(QStringLiteral("broken"), RepoType::game);
    const QString command = launchFile(broken, QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("echo oops; exit 3")},
                                       std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    const RunFailure failure{QStringLiteral("broken"), what(command), QStringLiteral("exited with code 3 before opening a port"),
                             false, QStringLiteral("oops\n"), std::nullopt, std::nullopt};
    // The agent gets the failure's own fix prompt as the message, so it sees the exit code and the
    // output "oops".
    EXPECT_EQ(call({{"repository", "broken"}}), withReason(failure.fixPrompt(), "not_started"));

    const ScopedRepository declined = tagged(QStringLiteral("declined"), RepoType::webApp);
    const QString asked = launchFile(declined, QStringLiteral("npm"), {QStringLiteral("start")}, std::nullopt);
    // call() blocks, so the answer is queued to run in the event loop that turns inside it. It
    // then waits for the question itself, because the timer may fire before the start has asked.
    QTimer::singleShot(0, [this] {
        testsupport::waitUntil([this] { return question(gardenChat).has_value(); });
        shared->answer(gardenChat, false);
    });
    const PackToolOutcome notAllowed = call({{"repository", "declined"}});
    EXPECT_EQ(notAllowed, withReason(QStringLiteral("The user did not allow running `") + asked
                                         + QStringLiteral("`. That stands until they write again: do not ask again before, and "
                                                          "carry on without it or tell them what it was for."),
                                     "not_allowed"));

    tagged(QStringLiteral("phone"), RepoType::iOSApp);
    // The tag alone decides this case: the repository has no files, and yet it does not end in
    // no_command.
    EXPECT_EQ(call({{"repository", "phone"}}), withReason(QStringLiteral("Xcode is not available on this computer, so iOS apps cannot be built or run here. Tell the user."), "needs_xcode"));
    // Holds for all four: a page is loaded only after a run is up.
    EXPECT_TRUE(loaded.isEmpty());
}

// Checks the message for a site without a command: where it is served, that a reload is enough,
// and then what the hidden page showed.
TEST_F(RunAppToolTest, plainFilesAreUpAndTheirPageIsCheckedInAHiddenPage)
{
    const ScopedRepository site = tagged(QStringLiteral("site"), RepoType::webApp);
    write(site, QStringLiteral("index.html"), "<h1>hi</h1>");
    rendering.console = QStringLiteral("error: boom at app.js:3");
    const PackToolOutcome first = call({{"repository", "site"}, {"path", "/about"}});
    ASSERT_EQ(loaded.size(), 1);
    // The app's server has a port that is known only now, so the expected address is taken from
    // the page that was loaded.
    const QString address = loaded[0].resolved(QUrl(QStringLiteral("/"))).toString();
    EXPECT_EQ(loaded[0].toString(), address + QStringLiteral("about"));
    EXPECT_EQ(first.message, QStringLiteral("site is plain files, so the app serves them itself at ") + address
                                 + QStringLiteral(", straight from the disk: a reload shows any change, and nothing needs "
                                                  "restarting. The user's Run opens the same address.\n\nLoaded ")
                                 + address + QStringLiteral("about in a hidden page. Title: Home.\n\nerror: boom at app.js:3"));
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.analytics, (Json{{"was_running", false}, {"served_by_app", true}, {"page_loaded", true}}));

    // A page without a title that painted nothing: the message leaves the title out and says so
    // instead. The blank path counts as none, so the address itself is loaded.
    rendering = {QString(), true, QString()};
    const PackToolOutcome blank = call({{"repository", "site"}, {"path", "  "}});
    EXPECT_EQ(loaded.last().toString(), address);
    EXPECT_TRUE(blank.message.endsWith(QStringLiteral("Loaded ") + address
                                       + QStringLiteral(" in a hidden page. It painted nothing visible.\n\nNo console output or "
                                                        "errors during the load.")));
}

// The app being up is what makes the call a success. Trouble with the page is told in the message
// and in page_loaded, for a slow page, a cancelled load and an address that is refused.
TEST_F(RunAppToolTest, pageThatDoesNotLoadOrMayNotBeOpenedLeavesTheCallSuccessful)
{
    const ScopedRepository site = tagged(QStringLiteral("site"), RepoType::webApp);
    write(site, QStringLiteral("index.html"), "<h1>hi</h1>");
    loadFailure = std::make_exception_ptr(duzudevi::UserFacingError(QStringLiteral("The page took too long"), QStringLiteral("timeout")));
    const PackToolOutcome failed = call({{"repository", "site"}});
    const QString address = loaded.at(0).toString();
    EXPECT_TRUE(failed.success);
    // The description had no full stop, and the message adds one before its next sentence.
    EXPECT_TRUE(failed.message.endsWith(QStringLiteral("\n\nThe app is up, but ") + address
                                        + QStringLiteral(" did not load in a hidden page: The page took too long. Look at the "
                                                         "app's output, or call inspect_website with the address.")))
        << failed.message.toStdString();
    EXPECT_EQ(failed.analytics["page_loaded"], false);
    EXPECT_EQ(failed.analytics["was_running"], false);

    // A description that ends its sentence gives the text one point, not two.
    loadFailure = std::make_exception_ptr(
        duzudevi::UserFacingError(QStringLiteral("No page can be shown on this computer."), QStringLiteral("no_engine")));
    EXPECT_TRUE(call({{"repository", "site"}}).message.endsWith(
        QStringLiteral(" did not load in a hidden page: No page can be shown on this computer. Look at the app's output, "
                       "or call inspect_website with the address.")));

    // A cancelled load is not reported as a page that failed, but with a sentence of its own.
    loadFailure = std::make_exception_ptr(duzudevi::CancelledError());
    EXPECT_TRUE(call({{"repository", "site"}}).message.endsWith(QStringLiteral("\n\nStopped before the page loaded.")));

    // A full address of its own must be one the browser may open.
    const int loads = loaded.size();
    const PackToolOutcome refused = call({{"repository", "site"}, {"path", "file:///etc/passwd"}});
    EXPECT_TRUE(refused.success);
    EXPECT_EQ(refused.analytics["page_loaded"], false);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("\n\nThe app is up, but file:///etc/passwd was not loaded in a hidden page: ")))
        << refused.message.toStdString();
    // The address was refused before the loader was asked; loadFailure is still set and plays no
    // part.
    EXPECT_EQ(loaded.size(), loads);
}

// Three calls on one run: a first start, a report that leaves it running, and a restart.
TEST_F(RunAppToolTest, commandRunIsReportedWithWhatItPrintedAndRestartedOnlyWhenAskedTrue)
{
    const ScopedRepository site = tagged(QStringLiteral("site"), RepoType::webApp);
    const quint16 port = unusedPorts().first;
    // The shell prints "ready" and two blank lines before the server's own line, to show that
    // blank lines within the output are kept.
    const QString command = allowedServer(site, port, {}, QStringLiteral("printf 'ready\\n\\n\\n'; "));
    const QString address = localhost(port).toString();

    // "yes" is not a boolean, and the call goes through all the same.
    const PackToolOutcome started = call({{"repository", "site"}, {"restart", "yes"}});
    EXPECT_EQ(started.message, what(command) + QStringLiteral(" started and is up at ") + address
                                   + QStringLiteral(". It stays up after this call, and the user's Run opens the same address."
                                                    "\n\nWhat it printed:\n\nready\n\n\nARG=%1 PORT=%1 BROWSER=none\n\nLoaded ")
                                         .arg(port)
                                   + address + QStringLiteral(" in a hidden page. Title: Home.\n\nNo console output or errors during the load."));

    const PackToolOutcome again = call({{"repository", "site"}});
    EXPECT_EQ(again.message, what(command) + QStringLiteral(" was already running at ") + address
                                 + QStringLiteral(", so nothing restarted; call again with restart true if your change needs a "
                                                  "new start. It stays up after this call, and the user's Run opens the same "
                                                  "address.\n\nLoaded ")
                                 + address + QStringLiteral(" in a hidden page. Title: Home.\n\nNo console output or errors during the load."))
        << again.message.toStdString();
    EXPECT_EQ(again.analytics, (Json{{"was_running", true}, {"served_by_app", false}, {"page_loaded", true}}));

    // Notes that the chat waits for this repository's page, keyed by path. The next successful
    // call must turn that into an open request and clear the note.
    runs.setWaitingToOpen(gardenChat, site.url);
    // The text is trimmed and read without regard to case, so " TRUE " restarts the run;
    // was_running false shows that it did.
    const PackToolOutcome restarted = call({{"repository", "site"}, {"restart", " TRUE "}});
    EXPECT_EQ(restarted.analytics["was_running"], false);
    // The fields are compared one by one because the request also has an id that the test cannot
    // know.
    ASSERT_TRUE(runs.openRequest());
    EXPECT_EQ(runs.openRequest()->chatID, gardenChat);
    EXPECT_EQ(runs.openRequest()->url, localhost(port));
    EXPECT_EQ(runs.openRequest()->type, RepoType::webApp);
    EXPECT_TRUE(runs.waitingToOpen().empty());
}

// A launch file may name any address as its page. The run uses it only when it points to where the
// run itself serves, and otherwise falls back to the plain local address, both for the hidden page
// and for the request to open it.
TEST_F(RunAppToolTest, aLaunchFilesPageElsewhereIsNeitherLoadedNorOpened)
{
    const ScopedRepository site = tagged(QStringLiteral("site"), RepoType::webApp);
    write(site, QStringLiteral("serve.py"), serveScript);
    const quint16 port = unusedPorts().first;
    const QString number = QString::number(port);
    const QUrl ownPage(QStringLiteral("http://127.0.0.1:") + number + QStringLiteral("/app"));
    // Each row has the declared page and the page that must be used. The first differs in the
    // host, the second in the port, and the third, with /app on the run's own port, is kept.
    const struct {
        QString url;
        QUrl page;
    } cases[] = {
        {QStringLiteral("http://example.com:") + number + u'/', localhost(port)},
        // This computer's, but not where the run serves.
        {QStringLiteral("http://127.0.0.1:1/"), localhost(port)},
        {ownPage.toString(), ownPage},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url.toStdString());
        // Overwrites the launch file of the row before, which is why the call below asks for a
        // restart: a run that stayed up would still answer with the earlier page.
        const QString command = launchFile(site, QStringLiteral("python3"), {QStringLiteral("serve.py"), QStringLiteral("--port"), number},
                                           port, {{QStringLiteral("url"), row.url}});
        MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
        runs.setWaitingToOpen(gardenChat, site.url);
        const PackToolOutcome outcome = call({{"repository", "site"}, {"restart", true}});
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        ASSERT_FALSE(loaded.isEmpty());
        EXPECT_EQ(loaded.last(), row.page);
        ASSERT_TRUE(runs.openRequest());
        EXPECT_EQ(runs.openRequest()->url, row.page);
        // Cleared so that the next row cannot pass on this row's request.
        runs.setOpenRequest(std::nullopt);
    }

    // A path that names a host of its own goes only where the browser may.
    const qsizetype loads = loaded.size();
    const PackToolOutcome elsewhere = call({{"repository", "site"}, {"path", "//192.168.1.1/admin"}});
    EXPECT_TRUE(elsewhere.message.endsWith(
        QStringLiteral("\n\nThe app is up, but //192.168.1.1/admin was not loaded in a hidden page: 192.168.1.1 is a local or "
                       "private network address, which the browser refuses.")))
        << elsewhere.message.toStdString();
    EXPECT_EQ(loaded.size(), loads);
}

// pageURL() gives either the page to load or the sentence that says why not, hence the variant. No
// process is needed, as the function works on addresses alone.
TEST(RunAppTool, loadsOnlyTheRunsOwnPagesOfThisComputerOrWhereTheBrowserMayGo)
{
    const QUrl run(QStringLiteral("http://localhost:3000/"));
    const QUrl elsewhere(QStringLiteral("http://example.com:3000/"));
    const QString notThisComputers =
        QStringLiteral("The app is up, but http://example.com:3000/ was not loaded in a hidden page: it is not an address of "
                       "this computer.");
    // A path beginning with one slash stays on the run's own port. One beginning with two slashes
    // gets https, although the run is http. When the run's address is not this computer's, a path
    // does not help, and the sentence names the run's address without the path.
    const struct {
        QUrl run;
        std::optional<QString> path;
        std::variant<QUrl, QString> page;
    } cases[] = {
        {run, std::nullopt, run},
        {run, QStringLiteral("/about"), QUrl(QStringLiteral("http://localhost:3000/about"))},
        {run, QStringLiteral("https://example.org/docs"), QUrl(QStringLiteral("https://example.org/docs"))},
        {run, QStringLiteral("//example.org/docs"), QUrl(QStringLiteral("https://example.org/docs"))},
        {elsewhere, std::nullopt, notThisComputers},
        {elsewhere, QStringLiteral("/about"), notThisComputers},
    };
    for (const auto& row : cases) {
        // Names the row in a failure; "none" stands for a path that was left out.
        SCOPED_TRACE(row.run.toString().toStdString() + " " + row.path.value_or(QStringLiteral("none")).toStdString());
        EXPECT_EQ(RunAppTool::pageURL(row.run, row.path), row.page);
    }
}

// The command never opens a port, so only the cancel can end this call before the start's time
// runs out.
TEST_F(RunAppToolTest, cancelledCallStopsTheStartAndAnswersStopped)
{
    const ScopedRepository site = tagged(QStringLiteral("site"), RepoType::webApp);
    const QString command = launchFile(site, QStringLiteral("sleep"), {QStringLiteral("600")}, std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    duzudevi::CancellationToken cancellation;
    // Runs inside the blocking call below. It waits for the run to exist, so that the cancel meets
    // a start that is under way and not a call that has yet to begin.
    QTimer::singleShot(0, [&] {
        testsupport::waitUntil([&] { return runs.hasRun(site.url); });
        cancellation.cancel();
    });
    EXPECT_EQ(call({{"repository", "site"}}, cancellation), withReason(QStringLiteral("Stopped."), "cancelled"));
    // Checked without a wait: when the call answers, the start must be gone already.
    EXPECT_FALSE(runs.hasRun(site.url));
}

} // namespace
} // namespace vosk::testing
