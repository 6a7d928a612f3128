/*
 * Pins down what the project tools say and refuse without any chat, project or question being set
 * up: the definitions, the early refusals, the progress lines, the wording of answers, repository
 * names and folder texts. Most tests call one ProjectTools function over a table of cases and
 * compare the whole text, so a changed word there has to be changed here too. Calls are executed
 * just as far as their refusals, which depend on what ToolCallThreads holds for the call's
 * invocation ID. That registry is shared by the process, so a test that registers an ID also
 * removes it. The folder tests read real files in a temporary folder.
 */
#include "Core/ProjectTools/ProjectTools.h"

#include "Core/ToolCalls/ToolCallThreads.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;

// The two refusals that come before the tool's name is looked at. In both cases the outcome is a
// failure carrying exactly this text.
const QString chatNotFound = QStringLiteral("The chat that made this call could not be found, so nothing was done.");
const QString notTheChatsAgent = QStringLiteral("Only the chat's own agent can change which projects it reaches.");

// Searches the shared list in order and returns a reference into it, not a copy, so callers may
// hold on to the result. An unknown name fails the test but still returns, with a null value.
const Json& definitionNamed(const std::string& name)
{
    for (const Json& definition : ProjectTools::toolDefinitions()) {
        if (definition["name"] == name)
            return definition;
    }
    // Static, because the function returns a reference and a local value would be gone by the time
    // the caller reads it. ADD_FAILURE does not stop the test, so something valid has to be
    // returned.
    static const Json none;
    ADD_FAILURE() << "no definition " << name;
    return none;
}

// Needs a property that exists and has a string description; the result is a copy.
std::string propertyDescription(const std::string& tool, const std::string& property)
{
    return definitionNamed(tool)["input_schema"]["properties"][property]["description"].get<std::string>();
}

// The tool use ID is the same for every call here. The invocation ID is what ties a call to a
// chat, so tests that execute a call pass their own, while the progress tests keep the default,
// which is registered nowhere in these tests.
duzudevi::AgentTool toolCall(const QString& name, Json parameters, const QString& invocationID = QStringLiteral("call-1"))
{
    return {name, std::move(parameters), QStringLiteral("use-1"), invocationID};
}

// Runs the coroutine to its end and returns its outcome. Scope and cancellation token are
// default-made, so the calling chat can be found just through the invocation ID registered in
// ToolCallThreads.
PackToolOutcome execute(const duzudevi::AgentTool& call)
{
    return testsupport::runTask(ProjectTools::execute(call, duzudevi::AgentScope(), duzudevi::CancellationToken()));
}

TEST(ProjectToolDefinitions, TheFourToolsComeInOrderWithTheirSchemas)
{
    // A QSet has no order, so this proves which names exist; the list gathered below proves the
    // order in which they are offered.
    EXPECT_EQ(ProjectTools::toolNames(),
              (QSet<QString>{"list_projects", "create_project", "clone_repository", "use_project"}));
    QStringList names;
    for (const Json& definition : ProjectTools::toolDefinitions()) {
        names.append(QString::fromStdString(definition["name"].get<std::string>()));
        EXPECT_EQ(definition["input_schema"]["type"], "object");
        // Runs zero times for list_projects, whose properties are empty. The key is printed
        // because a missing description would otherwise not say where.
        for (const auto& [key, property] : definition["input_schema"]["properties"].items())
            EXPECT_TRUE(property.contains("description")) << key;
    }
    EXPECT_EQ(names, (QStringList{"list_projects", "create_project", "clone_repository", "use_project"}));
    // Built once: every chat shares the same texts.
    EXPECT_EQ(&ProjectTools::toolDefinitions(), &ProjectTools::toolDefinitions());

    // Empty, but present: an empty object and an empty array are not equal to null, so leaving
    // either field out of the schema fails here.
    EXPECT_EQ(definitionNamed("list_projects")["input_schema"]["properties"], Json::object());
    EXPECT_EQ(definitionNamed("list_projects")["input_schema"]["required"], Json::array());
    EXPECT_EQ(definitionNamed("create_project")["input_schema"]["required"], Json::array({"name"}));
    EXPECT_EQ(definitionNamed("clone_repository")["input_schema"]["required"], Json::array({"url"}));
    EXPECT_EQ(definitionNamed("use_project")["input_schema"]["required"], Json::array({"name"}));

    // A reference into the shared definitions, still valid when the clone properties are compared
    // with it further down.
    const Json& create = definitionNamed("create_project")["input_schema"]["properties"];
    EXPECT_EQ(create["template"]["enum"], Json::array({"ios_app", "game"}));
    EXPECT_EQ(create["placement"]["enum"], Json::array({"in_this_project", "separate"}));
    EXPECT_EQ(create["git"]["type"], "boolean");
    for (const char* key : {"name", "template", "placement", "brief", "path"})
        EXPECT_EQ(create[key]["type"], "string") << key;
    const Json& clone = definitionNamed("clone_repository")["input_schema"]["properties"];
    // Five are url and name, which are the tool's own, plus placement, brief and path, which it
    // shares with create_project. A sixth property has to be counted here and given its text in
    // the test below.
    EXPECT_EQ(clone.size(), 5u);
    // The three shared properties are the same objects, texts included.
    for (const char* key : {"placement", "brief", "path"})
        EXPECT_EQ(clone[key], create[key]) << key;
    EXPECT_EQ(definitionNamed("use_project")["input_schema"]["properties"].size(), 1u);
}

// Each row is tool, property and expected text; an empty property stands for the description of
// the tool itself.
TEST(ProjectToolDefinitions, EveryTextIsTheModelsAndSpeaksOfThisComputer)
{
    // clone_repository has property rows for url and name alone, since the test above already
    // holds its placement, brief and path equal to those of create_project. The adjacent literals
    // join into one string, so the space at the end of a piece counts.
    const std::vector<std::tuple<std::string, std::string, std::string>> texts{
        {"list_projects", "",
         "List the projects on this device by name: whether each is a git repository or a plain folder, its repo "
         "type, and whether it is this chat's project or one its project uses. It says nothing about their files. Use "
         "it to find a project the user names before asking for it with use_project."},
        {"create_project", "",
         "Create a project, or a repository inside this chat's project: a git repository unless git is false, made "
         "from a template when one fits. The user is asked only where a new project goes. A chat that is not in a "
         "project moves into the new project. In a project's chat, placement says where it goes: inside this project "
         "(in_this_project), or a project of its own (separate), whose new chat takes over with brief while this chat "
         "stops. Never create one for a question, research or browsing."},
        {"create_project", "name",
         "What the user would call it, in words (Flappy Bird, Recipe Box). It becomes the folder's name and, for the "
         "iOS App template, the Xcode project, the app's name and its bundle id."},
        {"create_project", "template",
         "Left out, an empty repository: the default for anything that is not a game or an iOS app the user asked "
         "for. ios_app only when the user's request asks for an iOS app by name (an iOS, iPhone or iPad app, or a "
         "Swift or SwiftUI app): Tarnwick's SwiftUI app template. An app the user did not call one of those is not "
         "one. game for any game, 2D or 3D: an empty repository you then set up with create_game."},
        {"create_project", "git",
         "Without a template: a git repository (true, the default), or a plain folder (false), for a project that "
         "holds several repositories side by side, or for something that is not code. A template is always a git "
         "repository."},
        {"create_project", "placement",
         "Needed in a chat that is in a project; left out in a chat that is in none, which moves into what is made. "
         "in_this_project when it belongs to this project's work (a package or service its app uses, a related "
         "repository the user wants beside it): it goes inside this project's folder, so they stay one project; in a "
         "project whose folder is a git repository, or part of one, only separate works. separate when it is "
         "unrelated to this project: it becomes a project of its own, and a new chat there takes over with brief."},
        {"create_project", "brief",
         "With placement separate: what the new chat is to do, written as the user's request, with everything it "
         "needs to know, since it sees nothing of this chat."},
        {"create_project", "path",
         "On this computer, the folder the new project goes in (~/Desktop, ~/code), only when the user names a place: "
         "the user is asked first. Left out, it goes where the last new project went, and the first ever asks the "
         "user where. Not with placement in_this_project."},
        {"clone_repository", "",
         "Clone a git repository onto this device, once the user allows it: a bar asks them, and the call waits for "
         "their answer. A chat that is not in a project moves into the clone, a project of its own. In a project's "
         "chat, placement says where it goes: inside this project (in_this_project), or a project of its own "
         "(separate), whose new chat takes over with brief while this chat stops. If the user does not allow it, that "
         "stands until they write again: do not ask again before. Private GitHub repositories need the app's GitHub "
         "sign-in."},
        {"clone_repository", "url",
         "The repository: an HTTPS URL (https://github.com/owner/repo), or owner/repo for GitHub. SSH URLs are not "
         "supported."},
        {"clone_repository", "name",
         "The folder's name. The repository's own when left out; numbered (repo 2) when taken."},
        {"use_project", "",
         "Ask the user to let this chat reach another project on this computer, named as list_projects names it, or "
         "a folder that is not a project yet, by its whole path, which then becomes a project where it is, nothing "
         "moved: a bar asks them, and the call waits for their answer. With Allow, a chat that is not in a project "
         "moves into it; a chat in a project gets its folder as one of its project's folders, reached by its path by "
         "every chat of that project. If they do not allow it, that stands until they write again: do not ask again "
         "before."},
        {"use_project", "name",
         "The project's name, as list_projects gives it, or a folder's whole path: for two projects that share a "
         "name, or a folder on this computer that is not a project yet."},
    };
    for (const auto& [tool, property, text] : texts) {
        // Both branches give a std::string, so a description that is not a string fails at the
        // conversion instead of comparing unequal.
        const std::string actual = property.empty() ? definitionNamed(tool)["description"].get<std::string>()
                                                    : propertyDescription(tool, property);
        EXPECT_EQ(actual, text) << tool << " " << property;
    }
}

// The order of the checks is the point: first that the chat is known, then that the caller is its
// own agent, and the tool's name last. That is why two names outside the four get the same
// refusals as the real ones.
TEST(ProjectToolsExecute, ACallNeedsItsChatAndTheChatsOwnAgentWhateverItsName)
{
    const QStringList names{"list_projects", "create_project", "clone_repository", "use_project",
                            "set_use_without_asking", "xcode_build"};
    // The second and third values differ, run-1 against chat-1, which marks the call as coming
    // from a run inside the chat. When both are chat-1, as in the next test, the call is the
    // chat's own.
    ToolCallThreads::registerCalls({"from-a-run"}, ToolCallContext{std::nullopt, "run-1", "chat-1"});
    for (const QString& name : names) {
        // Holds both a name and a url, so the tools have their required input and a refusal cannot
        // be put down to a missing parameter.
        const Json parameters{{"name", "Garden"}, {"url", "acme/tool"}};
        EXPECT_EQ(execute(toolCall(name, parameters, "never-registered")), PackToolOutcome::failure(chatNotFound))
            << name.toStdString();
        // Nothing is listed, asked or made for a sub-agent's call.
        EXPECT_EQ(execute(toolCall(name, parameters, "from-a-run")), PackToolOutcome::failure(notTheChatsAgent))
            << name.toStdString();
    }
    // The registry outlives the test, so an ID left in it would still be known to later tests in
    // the same process.
    ToolCallThreads::remove({"from-a-run"});
}

// Passes both checks first, with a call whose two IDs are the same, so the answer comes from the
// name alone.
TEST(ProjectToolsExecute, ANameOutsideTheFourIsUnknownAfterTheChecks)
{
    ToolCallThreads::registerCalls({"own"}, ToolCallContext{std::nullopt, "chat-1", "chat-1"});
    EXPECT_EQ(execute(toolCall("set_use_without_asking", Json::object(), "own")),
              PackToolOutcome::failure("Unknown tool set_use_without_asking."));
    EXPECT_EQ(execute(toolCall("bash", Json::object(), "own")), PackToolOutcome::failure("Unknown tool bash."));
    ToolCallThreads::remove({"own"});
}

TEST(ProjectToolsProgress, EachToolHasItsRunningAndFinishedLine)
{
    // A line that is nullopt means the tool is not one of the project tools and gets no progress
    // line from here, which is different from an empty line.
    struct Case {
        QString name;
        Json parameters;
        std::optional<QString> running;
        std::optional<QString> finished;
    };
    // Names are trimmed, so "  Recipe Box \n" reads Recipe Box; a missing, blank or non-string
    // value such as 7 falls back to the general wording. An address on github.com loses its host
    // and its .git, one on gitlab.com keeps the host, and the git@ form is trimmed but otherwise
    // shown as given.
    const std::vector<Case> cases{
        {"list_projects", Json::object(), "Listing projects...", "Listed projects"},
        {"create_project", {{"name", "  Recipe Box \n"}}, "Creating Recipe Box...", "Created Recipe Box"},
        {"create_project", Json::object(), "Creating a project...", "Created a project"},
        {"create_project", {{"name", 7}}, "Creating a project...", "Created a project"},
        {"create_project", {{"name", "   "}}, "Creating a project...", "Created a project"},
        {"clone_repository", Json::object(), "Asking to clone a repository...", "Asked to clone a repository"},
        {"clone_repository", {{"url", " "}}, "Asking to clone a repository...", "Asked to clone a repository"},
        {"clone_repository", {{"url", " git@github.com:acme/tool.git "}}, "Asking to clone git@github.com:acme/tool.git...",
         "Asked to clone git@github.com:acme/tool.git"},
        {"clone_repository", {{"url", "https://github.com/acme/tool.git"}}, "Asking to clone acme/tool...",
         "Asked to clone acme/tool"},
        {"clone_repository", {{"url", "https://GitHub.com/acme/tool/"}}, "Asking to clone acme/tool...",
         "Asked to clone acme/tool"},
        {"clone_repository", {{"url", "acme/tool"}}, "Asking to clone acme/tool...", "Asked to clone acme/tool"},
        {"clone_repository", {{"url", "gitlab.com/group/lib.git"}}, "Asking to clone gitlab.com/group/lib...",
         "Asked to clone gitlab.com/group/lib"},
        {"use_project", {{"name", "Garden"}}, "Asking to use Garden...", "Asked to use Garden"},
        {"use_project", {{"name", false}}, "Asking to use a project...", "Asked to use a project"},
        {"set_use_without_asking", Json::object(), std::nullopt, std::nullopt},
        {"bash", {{"command", "ls"}}, std::nullopt, std::nullopt},
    };
    for (const Case& testCase : cases) {
        const duzudevi::AgentTool call = toolCall(testCase.name, testCase.parameters);
        // The flag says whether the call has finished. The line is built from name and parameters
        // alone: no chat is registered for this call, and none is needed.
        EXPECT_EQ(ProjectTools::progressLine(call, false), testCase.running) << testCase.parameters.dump();
        EXPECT_EQ(ProjectTools::progressLine(call, true), testCase.finished) << testCase.parameters.dump();
    }
}

// answerText returns nullopt when the tool may go on, which holds for both kinds of allowing; any
// text it returns is what the agent reads instead of a result.
TEST(ProjectToolsAnswers, AnAnswerOtherThanAllowIsToldToTheAgent)
{
    // Worded to fit in the middle of a sentence, as in "did not allow using Garden", so it has no
    // capital at the start and no full stop.
    const QString what = QStringLiteral("using Garden");
    const std::vector<std::pair<AccessRequestAnswer, std::optional<QString>>> cases{
        {AccessRequestAnswer::allowed, std::nullopt},
        {AccessRequestAnswer::allowedAlways, std::nullopt},
        {AccessRequestAnswer::declined,
         "The user did not allow using Garden. That stands until they write again: do not ask again before, and carry "
         "on without it or tell them what it was for."},
        {AccessRequestAnswer::unanswered,
         "The user did not answer within ten minutes, so nothing was done about using Garden. Ask again only if the "
         "user wants it."},
        {AccessRequestAnswer::withdrawn, "Stopped."},
        {AccessRequestAnswer::busy,
         "This chat is already waiting for the user to answer another request. Wait for that answer before asking "
         "for anything else."},
        {AccessRequestAnswer::declinedBefore,
         "The user already turned down using Garden in this chat, and that stands until they write again. Do not ask "
         "again; carry on without it."},
    };
    // The answer is printed as a number, which is enough to find the failing row.
    for (const auto& [answer, text] : cases)
        EXPECT_EQ(ProjectTools::answerText(answer, what), text) << int(answer);
    // Two of them never name what was asked.
    EXPECT_EQ(ProjectTools::answerText(AccessRequestAnswer::withdrawn, "cloning x"), "Stopped.");
    // Asked with two different descriptions, the busy answer must come out the same.
    EXPECT_EQ(ProjectTools::answerText(AccessRequestAnswer::busy, "cloning x"),
              ProjectTools::answerText(AccessRequestAnswer::busy, what));
}

// The display name is for reading and keeps the case of the path; the key is for comparing, so
// spellings of one address must end up equal.
TEST(ProjectToolsRepositories, AnAddressHasOneNameAndOneKeyHoweverItIsWritten)
{
    struct Case {
        const char* url;
        QString display;
        QString key;
    };
    const std::vector<Case> cases{
        {"https://github.com/acme/tool", "acme/tool", "https://github.com/acme/tool"},
        {"https://GITHUB.COM/acme/tool.git", "acme/tool", "https://github.com/acme/tool"},
        {"https://github.com/acme/tool/", "acme/tool", "https://github.com/acme/tool"},
        {"https://github.com/Acme/Tool.git/", "Acme/Tool", "https://github.com/acme/tool"},
        {"http://github.com/acme/tool", "acme/tool", "https://github.com/acme/tool"},
        {"https://gitlab.com/Group/Sub/Lib.git", "gitlab.com/Group/Sub/Lib", "https://gitlab.com/group/sub/lib"},
        {"https://Git.Example.org:8443/team/app/", "git.example.org/team/app", "https://git.example.org/team/app"},
        {"https://www.github.com/acme/tool", "www.github.com/acme/tool", "https://www.github.com/acme/tool"},
        {"file:///srv/repos/tool.git", "/srv/repos/tool", "https:///srv/repos/tool"},
    };
    for (const Case& testCase : cases) {
        const QUrl url(QString::fromLatin1(testCase.url));
        EXPECT_EQ(ProjectTools::repositoryDisplayName(url), testCase.display) << testCase.url;
        EXPECT_EQ(ProjectTools::repositoryKey(url), testCase.key) << testCase.url;
    }
}

// The tree text is never empty, since a folder without files still gets a line saying so, while
// the anchor text is empty when there is nothing to quote.
TEST(ProjectToolsFolders, AFolderIsToldAsItsTreeAndItsAnchorFiles)
{
    testsupport::TemporaryFolder temp;
    const QString empty = temp.makeFolder("empty");
    EXPECT_EQ(ProjectTools::fileTreeText(empty), "(no files)\n");
    EXPECT_EQ(ProjectTools::anchorText(empty), "");

    const QString plain = temp.makeFolder("plain");
    temp.writeFile("plain/src/main.c", "int main() {}\n");
    // Lies under node_modules, whose contents must stay out of the tree, so that installed
    // packages do not crowd out the project's own files.
    temp.writeFile("plain/node_modules/left-pad/index.js", "module.exports = 1;\n");
    const QString tree = ProjectTools::fileTreeText(plain);
    EXPECT_TRUE(tree.contains("main.c")) << tree.toStdString();
    EXPECT_FALSE(tree.contains("left-pad")) << tree.toStdString();
    // A source file alone is no anchor: main.c shows up in the tree but is not quoted.
    EXPECT_EQ(ProjectTools::anchorText(plain), "");

    temp.writeFile("plain/README.md", "# Plain\nA small tool.\n");
    // Read again after the README was written, so the empty answer just above must not have been
    // kept. The text begins with a newline, which sets it apart from whatever it is appended to.
    const QString anchors = ProjectTools::anchorText(plain);
    EXPECT_TRUE(anchors.startsWith(u'\n')) << anchors.toStdString();
    EXPECT_TRUE(anchors.contains("A small tool.")) << anchors.toStdString();
}

// The 205 files are numbered 000 to 204. The first 200 end at file-199, file-200 is the first left
// out, and 205 - 200 gives the 5 in the last line.
TEST(ProjectToolsFolders, ATreeShowsAtMostTwoHundredFilesAndSaysHowManyMore)
{
    testsupport::TemporaryFolder temp;
    const QString many = temp.makeFolder("many");
    // The numbers are padded to three digits so that order by name is also order by number;
    // unpadded, file-10 would sort before file-2 and the cut would not fall after 199.
    for (int index = 0; index < 205; ++index)
        temp.writeFile(QStringLiteral("many/file-%1.txt").arg(index, 3, 10, QChar(u'0')), "x\n");
    const QString tree = ProjectTools::fileTreeText(many);
    EXPECT_TRUE(tree.contains("file-199.txt"));
    EXPECT_FALSE(tree.contains("file-200.txt"));
    // Prints just the end of the tree on failure, where the closing line belongs.
    EXPECT_TRUE(tree.endsWith("... 5 more files not shown\n")) << tree.right(200).toStdString();
}

TEST(ProjectToolsOutcomes, TheProjectsUnavailableAnswerIsOneSharedFailure)
{
    EXPECT_EQ(ProjectTools::projectsUnavailable(),
              PackToolOutcome::failure("The app's projects are not available right now; nothing was done."));
    // Compares addresses, not texts: the function must return a reference to one lasting object,
    // so callers can keep it without a copy.
    EXPECT_EQ(&ProjectTools::projectsUnavailable(), &ProjectTools::projectsUnavailable());
}

} // namespace
} // namespace vosk::testing
