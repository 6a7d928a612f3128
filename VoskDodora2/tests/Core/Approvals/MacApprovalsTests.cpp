/*
 * Checks what the app may do on the Mac without asking: reach a folder, run a command in or
 * outside the sandbox, or use the network. A grant can come from a chat's own approvals or from a
 * standing file, one per project and one shared by chats outside projects. The tests place chats
 * in projects, grant or plant files, and then ask isAllowed or load, comparing files byte for
 * byte. The `changes` spy counts the announcements that standing grants make. Path resolution and
 * the short form of home paths are covered as well.
 */
#include "Core/Application/AppNotifications.h"
#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/Approvals/MacApprovals.h"
#include "Configuration/Vidiv.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Json/JsonText.h"

#include "ScopedEnvironmentVariable.h"
#include "Support/ScopedChatProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vosk;
using MacApprovals::Grant;

namespace {

class MacApprovalsTest : public ::testing::Test {
protected:
    // Lays out the folders and links that the path tests rely on: LinkToCode leads to Code,
    // Code/old leads to CodeOld, and Dangling leads nowhere.
    MacApprovalsTest()
    {
        code = environment.temp.makeFolder("Code");
        environment.temp.makeFolder("Code/app/src");
        // The name starts with the text "Code", so a check that compared path texts without
        // minding the separator would wrongly place it inside the granted folder.
        environment.temp.makeFolder("CodeOld");
        QFile::link(code, temp("LinkToCode"));
        // A link inside the granted folder that leads back out of it.
        QFile::link(temp("CodeOld"), temp("Code/old"));
        QFile::link(temp("nowhere"), temp("Dangling"));
        // Two chats share one project and a third has another. Ids that are not placed here, such
        // as "chat-outside", act as chats outside projects.
        chats.place("chat-a", project);
        chats.place("chat-b", project);
        chats.place("chat-other", otherProject);
    }

    QString temp(const QString& relative) const { return environment.temp.filePath(relative); }
    QString projectFile() const { return environment.stateFolder("My App") + "/always-allowed.json"; }
    // Built from the temporary folder and not from the app's settings, so it still names the file
    // after a test has taken the metadata root away.
    QString outsideFile() const { return temp("app/ZRMeta/always-allowed.json"); }
    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList setAsideNames(const QString& folder) const
    {
        // AllEntries lists folders too, which is needed because a folder standing in the file's
        // place is also set aside.
        return QDir(folder).entryList({"always-allowed.unreadable-*"}, QDir::AllEntries | QDir::System);
    }

    // Must stay the first member: the project paths below are initialised from it, and members are
    // initialised in the order of declaration.
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatProjects chats;
    QString project = environment.projectFolder("My App");
    QString otherProject = environment.projectFolder("Other");
    QString code;
    // Each test has its own spy, so counts start at zero although the notifier is shared by the
    // whole process.
    QSignalSpy changes{&AppNotifications::shared(), &AppNotifications::macApprovalsDidChange};
};

} // namespace

TEST_F(MacApprovalsTest, CanonicalFormsResolveLinksThroughTheDeepestExistingFolder)
{
    // Where the end of a path does not exist, the deepest existing folder is resolved and the rest
    // is appended: LinkToCode/not/yet becomes Code/not/yet. A link without a target cannot be
    // resolved and stays as written. Dots and a trailing slash disappear.
    const struct {
        QString path;
        QString canonical;
    } cases[] = {
        {code, code},
        {code + "/./app/../app/src/", code + "/app/src"},
        {temp("LinkToCode"), code},
        {temp("LinkToCode/app/src"), code + "/app/src"},
        {temp("LinkToCode/not/yet"), code + "/not/yet"},
        {temp("Code/old/x"), temp("CodeOld/x")},
        {temp("missing/a/b"), temp("missing/a/b")},
        {temp("Dangling/x"), temp("Dangling/x")},
        {"/", "/"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(MacApprovals::canonicalPath(row.path), row.canonical);
    }
}

TEST_F(MacApprovalsTest, AFolderGrantCoversItselfAndWhatLiesInsideAfterResolvingLinks)
{
    // Both sides are brought to canonical form before they are compared, so a link may stand in
    // the grant, in the question or in both. Coverage runs downwards: Code covers Code/app, but
    // Code/app does not cover Code.
    const struct {
        QString granted;
        QString asked;
        bool covers;
    } cases[] = {
        {code, code, true},
        {code, code + "/app/src", true},
        {code, temp("CodeOld"), false},
        {code + "/", code + "/app", true},
        {code + "/app", code, false},
        {temp("LinkToCode"), code + "/app/src", true},
        {code, temp("LinkToCode/app"), true},
        {code, code + "/not/yet/made", true},
        {temp("LinkToCode/not"), code + "/not/yet", true},
        // The link inside leads to a folder the grant does not cover.
        {code, temp("Code/old"), false},
        {temp("CodeOld"), temp("Code/old/deeper"), true},
        {"/", code, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE((row.granted + " covers " + row.asked).toStdString());
        // The row with CodeOld shows that whole path components count, and the one with "/" that
        // the root covers everything below it.
        EXPECT_EQ(MacApprovals::covers(row.granted, row.asked), row.covers);
    }
}

TEST_F(MacApprovalsTest, AChatsOwnApprovalsHoldForThatChatOnly)
{
    // isAllowed receives just a chat id, so the approvals have to be in the shared store for it to
    // find them.
    IntegrationApprovals::shared().allow("folder:" + temp("Shared"), "chat-a");
    IntegrationApprovals::shared().allow("command:npm test", "chat-a");
    IntegrationApprovals::shared().allow("network", "chat-a");
    // The kind in front of the colon is part of the approval. A command whose text happens to be
    // "integration:weather" gains nothing from this entry.
    IntegrationApprovals::shared().allow("integration:weather", "chat-a");
    IntegrationApprovals::shared().allow("run:npm start", "chat-a");
    // approval() turns the variables into names and a digest, so the later questions match only
    // with the same names and the same values.
    IntegrationApprovals::shared().allow(Grant::runCommand("npm run dev", {{"NODE_ENV", "dev"}}).approval(), "chat-a");

    const struct {
        Grant grant;
        QString chat;
        bool allowed;
    } cases[] = {
        {Grant::folder(temp("Shared/y")), "chat-a", true},
        {Grant::folder(temp("Shared")), "chat-a", true},
        {Grant::folder(temp("SharedOther")), "chat-a", false},
        {Grant::folder(temp("Shared/y")), "chat-b", false},
        {Grant::command("npm test"), "chat-a", true},
        {Grant::command("npm  test"), "chat-a", false},
        {Grant::command("npm test "), "chat-a", false},
        {Grant::command("integration:weather"), "chat-a", false},
        {Grant::runCommand("npm start"), "chat-a", true},
        // Leave to start an app in the sandbox is no leave to run it outside.
        {Grant::command("npm start"), "chat-a", false},
        // Leave to run it outside covers starting it inside.
        {Grant::runCommand("npm test"), "chat-a", true},
        {Grant::runCommand("npm test"), "chat-b", false},
        // A grant of the command alone, outside the sandbox or in it, says
        // nothing of variables; one with variables holds for those alone.
        {Grant::runCommand("npm start", {{"NODE_ENV", "dev"}}), "chat-a", false},
        {Grant::runCommand("npm test", {{"NODE_ENV", "dev"}}), "chat-a", false},
        {Grant::runCommand("npm run dev", {{"NODE_ENV", "dev"}}), "chat-a", true},
        {Grant::runCommand("npm run dev", {{"NODE_ENV", "prod"}}), "chat-a", false},
        {Grant::runCommand("npm run dev", {{"NODE_ENV", "dev"}, {"DEBUG", "1"}}), "chat-a", false},
        {Grant::runCommand("npm run dev"), "chat-a", false},
        {Grant::network(), "chat-a", true},
        {Grant::network(), "chat-b", false},
    };
    // Folders are matched by containment, commands by exact text: "npm test" covers neither a
    // doubled space nor a trailing one.
    for (const auto& row : cases) {
        SCOPED_TRACE((row.grant.approval() + " for " + row.chat).toStdString());
        EXPECT_EQ(MacApprovals::isAllowed(row.grant, row.chat), row.allowed);
    }
    // Approvals of a single chat stay out of the standing files and are not announced as a change
    // to them.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(QFile::exists(projectFile()));
}

TEST_F(MacApprovalsTest, StandingGrantsLieInTheProjectsStateFolderOrOnceForChatsOutsideProjects)
{
    // Three different kinds give three writes and three announcements, all in the project's file
    // although they are granted through a chat.
    MacApprovals::allowAlways(Grant::folder(code), "chat-a");
    MacApprovals::allowAlways(Grant::command("make test"), "chat-a");
    MacApprovals::allowAlways(Grant::network(), "chat-a");
    EXPECT_EQ(changes.count(), 3);
    // There is no "runCommands" key here, since no such grant was made. The keys come out in
    // alphabetical order whatever the order of granting.
    const duzudevi::Json expected{
        {"commands", {"make test"}}, {"folders", {code.toStdString()}}, {"network", true}};
    EXPECT_EQ(read(projectFile()), duzudevi::JsonText::pretty(expected));
    EXPECT_TRUE(read(projectFile()).startsWith("{\n  \"commands\""));

    // Equal grants are not written twice; nothing is announced.
    MacApprovals::allowAlways(Grant::folder(code), "chat-b");
    // chat-b lies in the same project, so the folder is already in the file and the count stays at
    // 3.
    EXPECT_EQ(changes.count(), 3);

    // Never granted to chat-b directly: it holds through the shared project, and the asked path
    // reaches Code through a link.
    EXPECT_TRUE(MacApprovals::isAllowed(Grant::folder(temp("LinkToCode/app")), "chat-b"));
    EXPECT_TRUE(MacApprovals::isAllowed(Grant::network(), "chat-b"));
    EXPECT_FALSE(MacApprovals::isAllowed(Grant::folder(code), "chat-other"));
    EXPECT_FALSE(MacApprovals::isAllowed(Grant::folder(code), "chat-outside"));
    EXPECT_FALSE(QFile::exists(outsideFile()));

    // A chat in no project writes to the common file. That file serves other chats outside
    // projects, but not chat-a, which looks in its project's file.
    MacApprovals::allowAlways(Grant::command("ls"), "chat-outside");
    EXPECT_TRUE(MacApprovals::isAllowed(Grant::command("ls"), "chat-elsewhere"));
    EXPECT_FALSE(MacApprovals::isAllowed(Grant::command("ls"), "chat-a"));
    EXPECT_EQ(MacApprovals::load(std::nullopt), QList<Grant>{Grant::command("ls")});
    // load returns the network first, then folders, then commands, although the network was
    // granted last.
    EXPECT_EQ(MacApprovals::load(project),
              (QList<Grant>{Grant::network(), Grant::folder(code), Grant::command("make test")}));
}

TEST_F(MacApprovalsTest, OnlyAFileWithBothListsOfTextsGivesGrants)
{
    // A file counts as a whole or not at all. "folders" and "commands" must both be lists of
    // texts; the other keys may be missing or null, and unknown keys are ignored. One wrong
    // element empties the result: ["/a", 2] does not even give "/a".
    const struct {
        QByteArray file;
        QList<Grant> grants;
    } cases[] = {
        {R"({"folders": ["/a", "/b"], "commands": ["c"], "network": true})",
         {Grant::network(), Grant::folder("/a"), Grant::folder("/b"), Grant::command("c")}},
        {R"({"commands": ["c"], "folders": [], "network": false})", {Grant::command("c")}},
        {R"({"commands": [], "folders": ["/a"], "network": null, "later": 1})", {Grant::folder("/a")}},
        {R"({"folders": [], "commands": ["c"], "runCommands": ["r", "c"]})",
         {Grant::command("c"), Grant::runCommand("r"), Grant::runCommand("c")}},
        {R"({"folders": [], "commands": ["c"], "runCommands": null})", {Grant::command("c")}},
        {R"({"folders": [], "commands": ["c"], "runCommands": "r"})", {}},
        {R"({"folders": [], "commands": ["c"], "runCommands": [1]})", {}},
        {R"({"folders": [], "commands": [], "runCommands": ["r"],
             "runCommandsWithVariables": [{"command": "r", "variables": {"A": "1", "B": ""}}]})",
         {Grant::runCommand("r"), Grant::runCommand("r", {{"A", "1"}, {"B", ""}})}},
        {R"({"folders": [], "commands": [], "runCommandsWithVariables": [{"command": "r", "variableNames": ["A"],
             "variablesDigest": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}]})",
         {Grant::runCommandWithDigest("r", {"A"}, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")}},
        {R"({"folders": [], "commands": [], "runCommandsWithVariables": [{"command": "r", "variableNames": [],
             "variablesDigest": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}]})", {}},
        {R"({"folders": [], "commands": [], "runCommandsWithVariables": null})", {}},
        {R"({"folders": [], "commands": ["c"], "runCommandsWithVariables": [{"command": "r", "variables": {"A": 1}}]})", {}},
        {R"({"folders": [], "commands": ["c"], "runCommandsWithVariables": [{"command": "r"}]})", {}},
        {R"({"folders": [], "commands": ["c"], "runCommandsWithVariables": ["r"]})", {}},
        {R"({"folders": [], "commands": ["c"], "runCommandsWithVariables": {}})", {}},
        {R"({"folders": ["/a"], "network": true})", {}},
        {R"({"commands": ["c"]})", {}},
        {R"({"folders": ["/a", 2], "commands": []})", {}},
        {R"({"folders": "/a", "commands": []})", {}},
        {R"({"folders": [], "commands": [], "network": "yes"})", {}},
        {R"([])", {}},
        {"{\"folders\": [", {}},
        {"", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file.toStdString());
        // Each row overwrites the same file, so the rows pass only if load reads the disk at every
        // call.
        write(projectFile(), row.file);
        EXPECT_EQ(MacApprovals::load(project), row.grants);
    }
}

TEST_F(MacApprovalsTest, SavingDropsAFalseNetworkAndRemovingWritesEvenWhenNothingWasThere)
{
    write(projectFile(), R"({"commands": ["c"], "folders": ["/a"], "network": false})");
    // The grant is not in the file, yet the file is written and the change announced. The rewrite
    // is also what drops the explicit false.
    MacApprovals::remove(Grant::folder("/elsewhere"), project);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(read(projectFile()), "{\n  \"commands\": [\n    \"c\"\n  ],\n  \"folders\": [\n    \"/a\"\n  ]\n}");

    // Grants are compared as text and not as canonical paths, so "/a" and "/a/" are two grants.
    // Removing "/a" leaves none of its two copies but keeps "/a/".
    MacApprovals::save({Grant::folder("/a"), Grant::folder("/a/"), Grant::folder("/a")}, project);
    MacApprovals::remove(Grant::folder("/a"), project);
    EXPECT_EQ(MacApprovals::load(project), QList<Grant>{Grant::folder("/a/")});
    // One announcement for each of the three calls: remove, save, remove.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(MacApprovalsTest, RunCommandsAreWrittenInAListOfTheirOwnOnlyWhenThereAreAny)
{
    MacApprovals::allowAlways(Grant::command("make"), "chat-a");
    // "folders" is written even when empty, because a file that lacks either of the two lists
    // would be read as unreadable.
    EXPECT_EQ(read(projectFile()), "{\n  \"commands\": [\n    \"make\"\n  ],\n  \"folders\": []\n}");
    MacApprovals::allowAlways(Grant::runCommand("npm start"), "chat-a");
    // The third key appears with the first grant of its kind, so a file without such grants keeps
    // its shorter form.
    EXPECT_EQ(read(projectFile()), "{\n  \"commands\": [\n    \"make\"\n  ],\n  \"folders\": [],\n  \"runCommands\": [\n"
                                   "    \"npm start\"\n  ]\n}");
    EXPECT_EQ(MacApprovals::load(project), (QList<Grant>{Grant::command("make"), Grant::runCommand("npm start")}));
    // The text form used in a chat's approvals must lead back to an equal grant, or an approval
    // given in a chat would not be recognised later.
    EXPECT_EQ(Grant::fromApproval(Grant::runCommand("npm start").approval()), Grant::runCommand("npm start"));
}

TEST_F(MacApprovalsTest, RunCommandsWithVariablesGoInAListOfTheirOwnThatEarlierFilesLackAndReadBack)
{
    // The quotes and slashes in the value put the escaping to the test, and the names are given
    // out of order to show that they are sorted.
    const Grant withVariables = Grant::runCommand("npm start", {{"NODE_ENV", "production"}, {"API", "http://x/\"y\""}});
    MacApprovals::allowAlways(Grant::runCommand("npm start"), "chat-a");
    MacApprovals::allowAlways(withVariables, "chat-a");
    // Names and a digest, never a value: one may hold a token.
    const QString digest = withVariables.variablesDigest;
    // The digest runs over each name and its value in name order, each closed by a zero byte.
    // Without that byte, A=BC and AB=C would both hash "ABC"; with it they are "A", "BC" and "AB",
    // "C" and stay apart.
    QByteArray digested;
    for (const char* part : {"API", "http://x/\"y\"", "NODE_ENV", "production"})
        digested += QByteArray(part) + '\0';
    EXPECT_EQ(digest, QString::fromLatin1(QCryptographicHash::hash(digested, QCryptographicHash::Sha256).toHex()));
    const duzudevi::Json expected{
        {"commands", duzudevi::Json::array()},
        {"folders", duzudevi::Json::array()},
        {"runCommands", {"npm start"}},
        {"runCommandsWithVariables",
         {{{"command", "npm start"}, {"variableNames", {"API", "NODE_ENV"}}, {"variablesDigest", digest.toStdString()}}}}};
    EXPECT_EQ(read(projectFile()), duzudevi::JsonText::pretty(expected));
    EXPECT_FALSE(read(projectFile()).contains("production"));
    // The grant read from the file has no values and still equals the one built from them, so
    // equality rests on command, names and digest.
    EXPECT_EQ(MacApprovals::load(project), (QList<Grant>{Grant::runCommand("npm start"), withVariables}));
    // The same command with and without variables makes two separate grants, and removing one must
    // leave the other.
    MacApprovals::remove(Grant::runCommand("npm start"), project);
    EXPECT_EQ(MacApprovals::load(project), QList<Grant>{withVariables});

    // The per-chat form, which no command text can pass for.
    EXPECT_EQ(withVariables.approval(), "run-with-variables:{\"command\":\"npm start\",\"variableNames\":[\"API\",\"NODE_ENV\"],"
                                        "\"variablesDigest\":\"" + digest + "\"}");
    EXPECT_EQ(Grant::fromApproval(withVariables.approval()), withVariables);
    // mid(4) cuts "run-", leaving "with-variables:{...}" as an ordinary command text behind
    // "run:". The two prefixes differ at their fourth character, so this reads as a plain command
    // and not as a grant with variables.
    EXPECT_EQ(Grant::fromApproval("run:" + withVariables.approval().mid(4)), Grant::runCommand(withVariables.approval().mid(4)));
    // Neither values nor names with a digest are given. Reading it as a grant for the bare command
    // would allow more than was approved, so it yields nothing.
    EXPECT_EQ(Grant::fromApproval("run-with-variables:{\"command\":\"npm start\"}"), std::nullopt);
    // "short" cannot be a SHA-256 digest in hexadecimal, which has 64 digits, and such an entry is
    // refused.
    EXPECT_EQ(Grant::fromApproval("run-with-variables:{\"command\":\"npm start\",\"variableNames\":[\"A\"],"
                                  "\"variablesDigest\":\"short\"}"),
              std::nullopt);
    EXPECT_EQ(Grant::fromApproval("run-with-variables:not json"), std::nullopt);
    // An earlier app's form, with the values, reads as the same grant.
    EXPECT_EQ(Grant::fromApproval("run-with-variables:{\"command\":\"npm start\",\"variables\":{\"API\":\"http://x/\\\"y\\\"\","
                                  "\"NODE_ENV\":\"production\"}}"),
              withVariables);
}

// A file an earlier app wrote with a launch file's values is written again
// at its first reading, with digests, and holds everything else as it did.
TEST_F(MacApprovalsTest, AnEarlierFileWithVariableValuesIsRewrittenWithDigestsAtItsFirstReading)
{
    write(projectFile(), R"({"folders": ["/a"], "commands": ["c"], "network": true, "runCommands": ["r"],
        "runCommandsWithVariables": [{"command": "npm start", "variables": {"TOKEN": "secret-value"}}]})");
    const Grant withToken = Grant::runCommand("npm start", {{"TOKEN", "secret-value"}});
    // This question is the first reading, so it both answers from the old form and causes the
    // rewrite that the next line looks at.
    EXPECT_TRUE(MacApprovals::isAllowed(withToken, "chat-a"));
    EXPECT_FALSE(read(projectFile()).contains("secret-value"));
    // The second reading sees the new form and must still return all five grants.
    EXPECT_EQ(MacApprovals::load(project), (QList<Grant>{Grant::network(), Grant::folder("/a"), Grant::command("c"),
                                                         Grant::runCommand("r"), withToken}));
    // Another value gives another digest, so the approval does not carry over when the token
    // changes.
    EXPECT_FALSE(MacApprovals::isAllowed(Grant::runCommand("npm start", {{"TOKEN", "another"}}), "chat-a"));
}

TEST_F(MacApprovalsTest, WithoutAMetadataRootNothingIsReadOrWritten)
{
    // Planted before the root is taken away, so that a grant does exist on disk and the refusal
    // below cannot come from a missing file.
    write(outsideFile(), R"({"commands": ["ls"], "folders": []})");
    duzudevi::Vidiv::setMetaDirectory(std::nullopt);

    EXPECT_EQ(MacApprovals::fileURL(std::nullopt), std::nullopt);
    EXPECT_EQ(MacApprovals::fileURL(project), std::nullopt);
    EXPECT_FALSE(MacApprovals::isAllowed(Grant::command("ls"), "chat-outside"));
    MacApprovals::allowAlways(Grant::network(), "chat-outside");
    MacApprovals::allowAlways(Grant::network(), "chat-a");
    MacApprovals::remove(Grant::command("ls"), std::nullopt);
    // With no place to store a grant, the calls end without an announcement, unlike a save that is
    // tried and fails.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(read(outsideFile()), R"({"commands": ["ls"], "folders": []})");
    EXPECT_FALSE(QFile::exists(projectFile()));
}

TEST_F(MacApprovalsTest, AnUnreadableFileIsSetAsideBeforeANewOneIsWritten)
{
    // "commands" is missing, so the file is unreadable as a whole and its "network": true grants
    // nothing.
    write(projectFile(), R"({"folders": ["/kept"], "network": true})");
    EXPECT_FALSE(MacApprovals::isAllowed(Grant::network(), "chat-a"));
    MacApprovals::allowAlways(Grant::command("make"), "chat-a");

    const QStringList setAside = setAsideNames(environment.stateFolder("My App"));
    ASSERT_EQ(setAside.size(), 1);
    // The old bytes survive under the new name, so whatever the file held can still be recovered
    // by hand.
    EXPECT_EQ(read(environment.stateFolder("My App") + "/" + setAside.first()),
              R"({"folders": ["/kept"], "network": true})");
    // The new file starts from nothing: the network grant of the file set aside is not carried
    // over.
    EXPECT_EQ(MacApprovals::load(project), QList<Grant>{Grant::command("make")});
    const QList<testsupport::CapturedEvent> logged = environment.logger->eventsWithAction("save_always_allowed");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first().field("file"), setAside.first());

    // One that cannot be read at all (here a folder in its place) goes aside too.
    QFile::remove(outsideFile());
    // mkpath creates a folder under the file's own name, which cannot be opened for reading as a
    // file.
    QDir().mkpath(outsideFile());
    MacApprovals::allowAlways(Grant::network(), "chat-outside");
    EXPECT_EQ(setAsideNames(temp("app/ZRMeta")).size(), 1);
    EXPECT_EQ(MacApprovals::load(std::nullopt), QList<Grant>{Grant::network()});
}

TEST_F(MacApprovalsTest, AnUnreadableFileThatCannotBeSetAsideIsNeverReplaced)
{
    write(projectFile(), "{\"folders\": [");
    // Every name it could be set aside under is taken, for the next few seconds.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The names carry a time stamp in whole seconds and, from the second attempt on, a suffix from
    // -2 to -10. Four seconds with ten names each makes 40 files, so the call below has to come
    // within that span to find every name taken.
    for (int second = 0; second < 4; ++second) {
        const QString stamp = now.addSecs(second).toString("yyyyMMdd-HHmmss");
        write(environment.stateFolder("My App") + "/always-allowed.unreadable-" + stamp + ".json", "taken");
        for (int attempt = 2; attempt <= 10; ++attempt)
            write(environment.stateFolder("My App") + "/always-allowed.unreadable-" + stamp + "-"
                      + QString::number(attempt) + ".json",
                  "taken");
    }
    MacApprovals::allowAlways(Grant::network(), "chat-a");
    // Keeping the unreadable file goes before saving the new grant, so its bytes must be exactly
    // as planted.
    EXPECT_EQ(read(projectFile()), "{\"folders\": [");
    EXPECT_EQ(changes.count(), 1);
    QStringList messages;
    for (const testsupport::CapturedEvent& event : environment.logger->eventsWithAction("save_always_allowed"))
        messages.append(event.message);
    // The order matters: first the reason why the file was kept, then the failed save that follows
    // from it.
    EXPECT_EQ(messages, (QStringList{"An unreadable file could not be set aside, so it was kept",
                                     "Always Allowed could not be saved"}));
}

TEST_F(MacApprovalsTest, AFailedSaveIsLoggedAndStillAnnounced)
{
    // A file where the project's state folder should be.
    write(environment.stateFolder("My App"), "in the way");
    // The state folder cannot be created while a plain file bears its name, so the write fails
    // whatever rights the test has.
    MacApprovals::allowAlways(Grant::network(), "chat-a");
    // Announced although nothing reached the disk, so listeners cannot take the signal as proof of
    // a successful save.
    EXPECT_EQ(changes.count(), 1);
    const QList<testsupport::CapturedEvent> logged = environment.logger->eventsWithAction("save_always_allowed");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first().message, "Always Allowed could not be saved");
    // The event tells a project's file from the common one, and it must carry an error text as
    // well.
    EXPECT_EQ(logged.first().fields.value("in_project"), true);
    EXPECT_FALSE(logged.first().field("error").isEmpty());
    EXPECT_EQ(read(environment.stateFolder("My App")), "in the way");
}

TEST(AbbreviatingHomeTest, ShowsTheHomeFolderAsATilde)
{
    // Replaces HOME for this scope, so the expected texts do not depend on who runs the test.
    const testsupport::ScopedEnvironmentVariable home("HOME", "/home/me");
    // The home folder must match as whole components at the start of the path: "/home/meat" merely
    // shares its letters, and "/srv/home/me" contains it further in. Both stay as they are.
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {"/home/me", "~"},
        {"/home/me/x", "~/x"},
        {"/home/me/Code/app", "~/Code/app"},
        {"/home/meat", "/home/meat"},
        {"/home", "/home"},
        {"/srv/home/me", "/srv/home/me"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(abbreviatingHome(row.path), row.shown) << row.path.toStdString();
}
