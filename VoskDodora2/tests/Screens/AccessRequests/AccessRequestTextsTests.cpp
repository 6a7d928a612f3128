/*
 * Compares the words, keys and analytics of access requests with a table of expected values.
 * rows() gives one entry per target and variant, with the texts for a chat in the project Garden
 * and for one outside projects. The main test builds a request from each entry, checks it, clears
 * the project name and checks again. Sentences that several rows share stand as constants at the
 * top. Three smaller tests cover what notifications leave out of a command, what the agent is told
 * for each answer, and when two targets are equal.
 */
#include "Core/AccessRequests/AccessRequest.h"
#include "Core/AccessRequests/AccessRequestAnswer.h"
#include "Core/Approvals/MacApprovalsGrant.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Target = AccessRequestTarget;
using Phase = AccessRequest::Phase;

// Begins with a space so that it can follow a reason or the command text directly.
const QString sandbox =
    QStringLiteral(" It runs outside the sandbox: it can reach the internet and change files anywhere.");
// Has no space in front, unlike the sandbox sentence: a blank reason makes it the whole detail,
// and rows with a reason add the space themselves.
const QString networkSentence = QStringLiteral(
    "Allow lets every command in this chat reach the internet from now on; they still change files only in its folders.");
// For a run command without variables; when the launch file sets some, the next constant takes its
// place.
const QString runEnding = sandbox + QStringLiteral(" Tarnwick asks again if the command changes.");
const QString variablesEnding = sandbox + QStringLiteral(" Tarnwick asks again if the command or its variables change.");
// The folder is named only in the titles, so one detail serves in and outside projects.
const QString folderWriteDetail = QStringLiteral(
    "It is outside this chat's folders. Allow lets the agent change files there, and in every folder inside it, from "
    "now on in this chat.");
// The first line becomes the summary in the title and the notification; the token stands on the
// second line, so only the detail may show it.
const QString tokenCommand =
    QStringLiteral("cd app\ncurl -H 'Authorization: Bearer s3cret' https://api.example.com");
// With 68 characters it is too long for a summary, which keeps the first 57 and puts an ellipsis
// after them.
const QString longCommand = QStringLiteral("npx --yes create-something-rather-long --template typescript --force");

// Two fixed repositories, so a row varies only the destination and the host. The flag picks the
// address and is also what is_github reports; the first string goes into the key, the second into
// the texts.
Target clone(CloneDestination destination, bool isGitHub = true)
{
    if (isGitHub)
        return {Target::Repository{QStringLiteral("https://github.com/acme/tool.git"),
                                   QStringLiteral("github.com/acme/tool"), true, destination}};
    return {Target::Repository{QStringLiteral("https://git.example.org/x/y"), QStringLiteral("git.example.org/x/y"),
                               false, destination}};
}

// What a request shows in a chat of the project "Garden", or in a chat outside projects.
struct Texts {
    QString title;
    QString detail;
    QString notificationTitle;
};

// One case of the table, filled by position, so a new field belongs at the end with a default, or
// every row has to change. The target is the same for both Texts, which differ only through the
// chat's project name.
struct Row {
    const char* name;
    Target target;
    Texts inProject;
    Texts outsideProjects;
    // Names what was asked for, and for commands holds the whole text with its line breaks, even
    // where the title shows a summary: make followed by a line break keeps that break in its key.
    QString key;
    // Compared as a whole, so an extra or missing property fails as well as a wrong one.
    QVariantMap analytics;
    // True in the rows for project, integration tool, folder write, command and network, and false
    // in all the others.
    bool offersAlwaysAllow;
    // Where the notification's body differs from the detail (the same in and outside projects).
    std::optional<QString> notificationBody = std::nullopt;
    // Changes only the title here: the row of the running clone has Cloning in place of the
    // question, with the same detail, notification and key as when asking. That row has to write
    // out the nullopt before it, since fields are filled by position.
    Phase phase = Phase::asking;
};

// Takes the map by value, so adding the entry leaves the caller's shared map as it was.
// kind("network") gives just target_kind, kind("clone", newProject) gives that and two more.
QVariantMap kind(const QString& targetKind, QVariantMap more = {})
{
    more.insert(QStringLiteral("target_kind"), targetKind);
    return more;
}

// The in-project notifications name Garden as the one who asks and the others say Your chat.
// Details change too where the effect does: using Atlas opens it to every chat in Garden, but
// outside projects only this chat moves into it. Details of clones into a project fall back to the
// words "this project".
std::vector<Row> rows()
{
    // becomes_folder is sent only for a clone into the project, where IntoProject's flag also
    // decides the detail: true speaks of a folder holding both repositories, false says the clone
    // goes inside.
    const QVariantMap intoFolder{{"is_github", true}, {"destination", "into_project"}, {"becomes_folder", true}};
    // A place such as ~/Code shows in the title but not in the analytics, so the rows with and
    // without a place share this map.
    const QVariantMap newProject{{"is_github", true}, {"destination", "new_project"}};
    // Differs from a new project in what the chat does: it moves into a new project, while a
    // separate one gets a new chat that takes over.
    const QVariantMap separate{{"is_github", true}, {"destination", "separate_project"}};
    // The key holds the address alone, so each destination of this repository gives the same key
    // although the targets are not equal.
    const QString githubKey = QStringLiteral("repository:https://github.com/acme/tool.git");
    // Reasons are trimmed and closed with a full stop unless they end in a mark of their own: "
    // Installs the packages \n" becomes "Installs the packages.", while "Updates now!" stays. "The
    // command: " follows only when the summary is not the whole command, and a trailing line break
    // is enough for that, as make shows. Variables come sorted by name, API_TOKEN before NODE_ENV
    // although given the other way round, with quotes and line breaks escaped in the detail and
    // names alone in the notification.
    return {
        {"project",
         {Target::Project{"P-1", "Atlas"}},
         {"Let Garden Use Atlas?",
          "Every chat in Garden can read and change Atlas's files. Remove it in Project Details → Workspace.",
          "Garden wants to use Atlas"},
         {"Use Atlas?", "This chat moves into Atlas and can read and change its files.", "Your chat wants to use Atlas"},
         "project:P-1", kind("project"), true},
        {"clone into the project, which becomes a folder",
         clone({CloneDestination::IntoProject{true}}),
         {"Clone github.com/acme/tool into Garden?",
          "Garden becomes a folder holding its own repository and this one, and every chat in Garden can read and "
          "change both.",
          "Garden wants to clone github.com/acme/tool"},
         {"Clone github.com/acme/tool?",
          "this project becomes a folder holding its own repository and this one, and every chat in this project can "
          "read and change both.",
          "Your chat wants to clone github.com/acme/tool"},
         githubKey, kind("clone", intoFolder), false},
        {"clone inside the project",
         clone({CloneDestination::IntoProject{false}}, false),
         {"Clone git.example.org/x/y into Garden?",
          "It goes inside Garden, where every chat in Garden can read and change it.",
          "Garden wants to clone git.example.org/x/y"},
         {"Clone git.example.org/x/y?",
          "It goes inside this project, where every chat in this project can read and change it.",
          "Your chat wants to clone git.example.org/x/y"},
         "repository:https://git.example.org/x/y",
         kind("clone", {{"is_github", false}, {"destination", "into_project"}, {"becomes_folder", false}}), false},
        {"clone as a new project in a place",
         clone({CloneDestination::NewProject{"~/Code"}}),
         {"Clone github.com/acme/tool into ~/Code?", "It becomes a new project, and this chat moves into it.",
          "Garden wants to clone github.com/acme/tool"},
         {"Clone github.com/acme/tool into ~/Code?", "It becomes a new project, and this chat moves into it.",
          "Your chat wants to clone github.com/acme/tool"},
         githubKey, kind("clone", newProject), false},
        {"clone as a new project",
         clone({CloneDestination::NewProject{}}),
         {"Clone github.com/acme/tool?", "It becomes a new project, and this chat moves into it.",
          "Garden wants to clone github.com/acme/tool"},
         {"Clone github.com/acme/tool?", "It becomes a new project, and this chat moves into it.",
          "Your chat wants to clone github.com/acme/tool"},
         githubKey, kind("clone", newProject), false},
        {"clone as a separate project in a place",
         clone({CloneDestination::SeparateProject{"~/Work"}}),
         {"Clone github.com/acme/tool into ~/Work?",
          "It becomes a project of its own, and a new chat there takes over this request.",
          "Garden wants to clone github.com/acme/tool"},
         {"Clone github.com/acme/tool into ~/Work?",
          "It becomes a project of its own, and a new chat there takes over this request.",
          "Your chat wants to clone github.com/acme/tool"},
         githubKey, kind("clone", separate), false},
        {"clone as a separate project",
         clone({CloneDestination::SeparateProject{}}),
         {"Clone github.com/acme/tool?",
          "It becomes a project of its own, and a new chat there takes over this request.",
          "Garden wants to clone github.com/acme/tool"},
         {"Clone github.com/acme/tool?",
          "It becomes a project of its own, and a new chat there takes over this request.",
          "Your chat wants to clone github.com/acme/tool"},
         githubKey, kind("clone", separate), false},
        {"clone that is running",
         clone({CloneDestination::IntoProject{true}}),
         {"Cloning github.com/acme/tool",
          "Garden becomes a folder holding its own repository and this one, and every chat in Garden can read and "
          "change both.",
          "Garden wants to clone github.com/acme/tool"},
         {"Cloning github.com/acme/tool",
          "this project becomes a folder holding its own repository and this one, and every chat in this project can "
          "read and change both.",
          "Your chat wants to clone github.com/acme/tool"},
         githubKey, kind("clone", intoFolder), false, std::nullopt, Phase::working},
        {"integration tool",
         {Target::IntegrationTool{"linear", "Linear", "create_issue", "Create an Issue",
                                  "Creates an issue in the team's backlog."}},
         {"Let Linear Create an Issue?", "Creates an issue in the team's backlog.",
          "Garden wants Linear to create an issue"},
         {"Let Linear Create an Issue?", "Creates an issue in the team's backlog.",
          "Your chat wants Linear to create an issue"},
         "integration:create_issue", kind("integration_tool"), true},
        {"folder write",
         {Target::FolderWrite{"/home/u/notes", "~/notes"}},
         {"Let Tarnwick change files in ~/notes?", folderWriteDetail, "Garden wants to change files in ~/notes"},
         {"Let Tarnwick change files in ~/notes?", folderWriteDetail, "Your chat wants to change files in ~/notes"},
         "folder:/home/u/notes", kind("folder_write"), true},
        {"command on one short line",
         {Target::Command{"npm install", "  Installs the packages \n"}},
         {"Run `npm install` with network access?", "Installs the packages." + sandbox,
          "Garden wants to run npm install"},
         {"Run `npm install` with network access?", "Installs the packages." + sandbox,
          "Your chat wants to run npm install"},
         "command:npm install", kind("command"), true},
        {"command on two lines, with a token on the second",
         {Target::Command{tokenCommand, "Checks the API?"}},
         {"Run `cd app` with network access?", "Checks the API? The command: " + tokenCommand + sandbox,
          "Garden wants to run cd app"},
         {"Run `cd app` with network access?", "Checks the API? The command: " + tokenCommand + sandbox,
          "Your chat wants to run cd app"},
         "command:" + tokenCommand, kind("command"), true, "Checks the API? The command: cd app" + sandbox},
        {"command without a reason",
         {Target::Command{"ls", ""}},
         {"Run `ls` with network access?", sandbox, "Garden wants to run ls"},
         {"Run `ls` with network access?", sandbox, "Your chat wants to run ls"},
         "command:ls", kind("command"), true},
        {"short command that ends with a line break",
         {Target::Command{"make\n", ""}},
         {"Run `make` with network access?", " The command: make" + sandbox, "Garden wants to run make"},
         {"Run `make` with network access?", " The command: make" + sandbox, "Your chat wants to run make"},
         "command:make\n", kind("command"), true},
        {"command longer than its summary",
         {Target::Command{longCommand, "Makes the app."}},
         {"Run `npx --yes create-something-rather-long --template typescr…` with network access?",
          "Makes the app. The command: " + longCommand + sandbox,
          "Garden wants to run npx --yes create-something-rather-long --template typescr…"},
         {"Run `npx --yes create-something-rather-long --template typescr…` with network access?",
          "Makes the app. The command: " + longCommand + sandbox,
          "Your chat wants to run npx --yes create-something-rather-long --template typescr…"},
         "command:" + longCommand, kind("command"), true,
         "Makes the app. The command: npx --yes create-something-rather-long --template typescr…" + sandbox},
        {"network",
         {Target::Network{"  Downloads the docs "}},
         {"Let this chat's commands use the network?", "Downloads the docs. " + networkSentence,
          "Garden wants its commands to use the network"},
         {"Let this chat's commands use the network?", "Downloads the docs. " + networkSentence,
          "Your chat wants its commands to use the network"},
         "network", kind("network"), true},
        {"network with a blank reason",
         {Target::Network{" \n\t "}},
         {"Let this chat's commands use the network?", networkSentence,
          "Garden wants its commands to use the network"},
         {"Let this chat's commands use the network?", networkSentence,
          "Your chat wants its commands to use the network"},
         "network", kind("network"), true},
        {"network with an exclamation",
         {Target::Network{"Updates now!"}},
         {"Let this chat's commands use the network?", "Updates now! " + networkSentence,
          "Garden wants its commands to use the network"},
         {"Let this chat's commands use the network?", "Updates now! " + networkSentence,
          "Your chat wants its commands to use the network"},
         "network", kind("network"), true},
        {"run command",
         {Target::RunCommand{"npm run dev", "the project's run configuration", ""}},
         {"Run `npm run dev`?", "This starts the app, from the project's run configuration." + runEnding,
          "Garden wants to run npm run dev"},
         {"Run `npm run dev`?", "This starts the app, from the project's run configuration." + runEnding,
          "Your chat wants to run npm run dev"},
         "run:npm run dev", kind("run_command"), false},
        {"run command with the page it opens",
         {Target::RunCommand{"npm run dev", ".tarnwick/launch.json", "http://localhost:3000/app"}},
         {"Run `npm run dev`?",
          "This starts the app, from .tarnwick/launch.json. Its page: http://localhost:3000/app." + runEnding,
          "Garden wants to run npm run dev"},
         {"Run `npm run dev`?",
          "This starts the app, from .tarnwick/launch.json. Its page: http://localhost:3000/app." + runEnding,
          "Your chat wants to run npm run dev"},
         "run:npm run dev", kind("run_command"), false},
        {"run command on two lines",
         {Target::RunCommand{"npm ci\nnpm start", "package.json", ""}},
         {"Run `npm ci`?", "This starts the app, from package.json. The command: npm ci\nnpm start." + runEnding,
          "Garden wants to run npm ci"},
         {"Run `npm ci`?", "This starts the app, from package.json. The command: npm ci\nnpm start." + runEnding,
          "Your chat wants to run npm ci"},
         "run:npm ci\nnpm start", kind("run_command"), false,
         "This starts the app, from package.json. The command: npm ci." + runEnding},
        {"run command with its launch file's variables",
         {Target::RunCommand{"npm start", ".tarnwick/launch.json", "", {{"NODE_ENV", "production"}, {"API_TOKEN", "t0k\"n\nx"}}}},
         {"Run `npm start`?",
          "This starts the app, from .tarnwick/launch.json. Its variables: API_TOKEN=\"t0k\\\"n\\nx\" NODE_ENV=\"production\"."
              + variablesEnding,
          "Garden wants to run npm start"},
         {"Run `npm start`?",
          "This starts the app, from .tarnwick/launch.json. Its variables: API_TOKEN=\"t0k\\\"n\\nx\" NODE_ENV=\"production\"."
              + variablesEnding,
          "Your chat wants to run npm start"},
         // The grant's form, which keeps no value (MacApprovalsTests).
         MacApprovals::Grant::runCommand("npm start", {{"NODE_ENV", "production"}, {"API_TOKEN", "t0k\"n\nx"}}).approval(),
         kind("run_command"), false,
         "This starts the app, from .tarnwick/launch.json. Its variables: API_TOKEN, NODE_ENV." + variablesEnding},
        {"project place, separate",
         {Target::ProjectPlace{"Weather", "/home/u/Apps", "~/Apps", true}},
         {"Create Weather in ~/Apps?",
          "It becomes a project of its own in that folder, and a new chat there takes over this request.",
          "Garden wants to create Weather in ~/Apps"},
         {"Create Weather in ~/Apps?",
          "It becomes a project of its own in that folder, and a new chat there takes over this request.",
          "Your chat wants to create Weather in ~/Apps"},
         "place:/home/u/Apps", kind("project_place", {{"destination", "separate_project"}}), false},
        {"project place",
         {Target::ProjectPlace{"Weather", "/home/u/Apps", "~/Apps", false}},
         {"Create Weather in ~/Apps?", "It becomes a new project in that folder, and this chat moves into it.",
          "Garden wants to create Weather in ~/Apps"},
         {"Create Weather in ~/Apps?", "It becomes a new project in that folder, and this chat moves into it.",
          "Your chat wants to create Weather in ~/Apps"},
         "place:/home/u/Apps", kind("project_place", {{"destination", "new_project"}}), false},
        {"projects folder",
         {Target::ProjectsFolder{"Weather"}},
         {"Where should new projects go?",
          "Choose the folder new projects go in, starting with Weather. Tarnwick remembers it for the next ones.",
          "Garden wants to know where to create Weather"},
         {"Where should new projects go?",
          "Choose the folder new projects go in, starting with Weather. Tarnwick remembers it for the next ones.",
          "Your chat wants to know where to create Weather"},
         "projects-folder", kind("projects_folder"), false},
        {"add folder",
         {Target::AddFolder{"site", "/home/u/site", "~/site"}},
         {"Add site as a Project?",
          "~/site stays where it is, and every chat in Garden can read and change its files. Remove it in Project "
          "Details → Workspace.",
          "Garden wants to add site as a project"},
         {"Add site as a Project?",
          "~/site stays where it is, and this chat moves into it and can read and change its files.",
          "Your chat wants to add site as a project"},
         "add-folder:/home/u/site", kind("add_folder"), false},
    };
}

// Without a body of its own the row expects the notification to repeat the detail. A given body
// differs from it in showing the command's summary or the variables' names only.
void expectTexts(const AccessRequest& request, const Texts& texts, const std::optional<QString>& notificationBody)
{
    EXPECT_EQ(request.title(), texts.title);
    EXPECT_EQ(request.detail(), texts.detail);
    EXPECT_EQ(request.notificationTitle(), texts.notificationTitle);
    EXPECT_EQ(request.notificationBody(), notificationBody.value_or(texts.detail));
}

TEST(AccessRequestTextsTests, EveryTextOfEveryTargetInAndOutsideProjects)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // One request serves both halves; only the project name is taken away in between, so a
        // difference in the texts comes from that alone.
        AccessRequest request{QUuid::createUuid(), duzudevi::Date::now(), "chat-1", row.target,
                              QStringLiteral("Garden"), false, row.phase};
        {
            SCOPED_TRACE("in the project Garden");
            expectTexts(request, row.inProject, row.notificationBody);
        }
        request.chatProjectName.reset();
        {
            SCOPED_TRACE("outside projects");
            expectTexts(request, row.outsideProjects, row.notificationBody);
        }
        // These three are asked of the target itself and do not depend on the chat, so once per
        // row is enough.
        EXPECT_EQ(row.target.key(), row.key);
        EXPECT_EQ(row.target.analyticsProperties(), row.analytics);
        EXPECT_EQ(row.target.offersAlwaysAllow(), row.offersAlwaysAllow);
    }
}

// Puts the same secret in three places a summary leaves out: the second line of a command, the
// second line of a run command and the value of a variable.
TEST(AccessRequestTextsTests, NoNotificationShowsMoreOfACommandThanItsSummary)
{
    const QString secret = QStringLiteral("Bearer-0123456789abcdef");
    const Target targets[] = {
        {Target::Command{"echo start\ncurl -H 'Authorization: " + secret + "' https://x", "Checks."}},
        {Target::RunCommand{"npm ci\nAPI_TOKEN=" + secret + " npm start", "package.json", ""}},
        {Target::RunCommand{"npm start", ".tarnwick/launch.json", "", {{"API_TOKEN", secret}}}},
    };
    for (const Target& target : targets) {
        const AccessRequest request{QUuid::createUuid(), duzudevi::Date::now(), "chat-1", target, std::nullopt};
        // Shows that the secret really is in the request; otherwise the two checks below would
        // pass without proving anything.
        EXPECT_TRUE(request.detail().contains(secret)) << "the bar keeps the full command";
        EXPECT_FALSE(request.notificationBody().contains(secret)) << request.notificationBody().toStdString();
        EXPECT_FALSE(request.notificationTitle().contains(secret));
    }
}

// The phrase is set into the middle of a sentence, so it has to be in lower case and without a
// full stop. The withdrawn and busy texts do not use it, and allowed and allowedAlways give the
// same words.
TEST(AccessRequestTextsTests, WhatTheAgentIsToldForEveryAnswer)
{
    const QString phrase = QStringLiteral("changing files in ~/notes");
    struct Case {
        AccessRequestAnswer answer;
        QString text;
    };
    // declined is the answer to this ask, declinedBefore to a later ask for something already
    // turned down; both tell the agent that the refusal stands until the user writes again.
    const Case cases[] = {
        {AccessRequestAnswer::allowed, "Nothing was done about changing files in ~/notes."},
        {AccessRequestAnswer::allowedAlways, "Nothing was done about changing files in ~/notes."},
        {AccessRequestAnswer::declined,
         "The user did not allow changing files in ~/notes. That stands until they write again: do not ask again "
         "before, and carry on without it or tell them what it was for."},
        {AccessRequestAnswer::unanswered,
         "The user did not answer within ten minutes, so nothing was done about changing files in ~/notes. Ask again "
         "only if the user wants it."},
        {AccessRequestAnswer::withdrawn, "Stopped."},
        {AccessRequestAnswer::busy,
         "This chat is already waiting for the user to answer another request. Wait for that answer before asking for "
         "anything else."},
        {AccessRequestAnswer::declinedBefore,
         "The user already turned down changing files in ~/notes in this chat, and that stands until they write "
         "again. Do not ask again; carry on without it."},
    };
    // The answer's number is printed on failure because the cases have no names.
    for (const Case& c : cases)
        EXPECT_EQ(textForAgent(c.answer, phrase), c.text) << static_cast<int>(c.answer);
}

TEST(AccessRequestTextsTests, TargetsAreEqualOnlyWhenCaseAndEveryFieldAre)
{
    // The path is the same in the unequal pair below and only the shown form differs, so equality
    // looks at more than key(), which uses the path alone.
    const Target folder{Target::FolderWrite{"/a", "~/a"}};
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(folder, (Target{Target::FolderWrite{"/a", "~/a"}}));
    EXPECT_NE(folder, (Target{Target::FolderWrite{"/a", "~/b"}}));
    // Both hold ~/x and differ only in which destination it is; the next pair is the same
    // destination with the other flag.
    EXPECT_NE(clone({CloneDestination::NewProject{"~/x"}}), clone({CloneDestination::SeparateProject{"~/x"}}));
    EXPECT_NE(clone({CloneDestination::IntoProject{true}}), clone({CloneDestination::IntoProject{false}}));
}

} // namespace
} // namespace vosk
