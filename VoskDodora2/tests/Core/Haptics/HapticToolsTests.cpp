/*
 * Tests the agent tools for haptics from the outside: a tool name and JSON parameters go in, and
 * the outcome is compared word for word with what the agent would read. The fixture builds a
 * project of differently tagged repositories, because the tag decides whether a repository's
 * manifest may be touched at all. After calls that save, remove or are refused, the manifest is
 * read back from disk to confirm that the file agrees with the message. The tests at the end need
 * no project: they check the tool definitions and the status lines.
 */
#include "GitCommandLine.h"
#include "Core/Haptics/HapticTools.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::AgentTool;
using duzudevi::Json;

// A project folder holding a web app, a game made from the template, an
// iOS app and an untagged repository.
class HapticToolsTest : public ::testing::Test {
protected:
    // Site starts without a manifest and Game with an untouched template, so tests can tell a file
    // that was created from one that was left alone. Notes gets no type and is expected to be
    // refused just like the iOS app.
    void SetUp() override
    {
        root = environment.projectFolder(QStringLiteral("Arcade"));
        for (const char* name : {"Site", "Game", "App", "Notes"})
            testsupport::initRepository(environment.temp, QStringLiteral("projects/Arcade/") + name);
        // Each of these files holds a lone x, so only their presence can matter; game.json and the
        // manifest get real content below.
        for (const char* file : {"vendor/phaser.min.js", "index.html", "src/main.js", "src/icons.js", "vendor/symbols.js"})
            write(QStringLiteral("Game/") + file, "x");
        write(QStringLiteral("Game/game.json"), R"({"engine": "phaser"})");
        write(QStringLiteral("Game/src/haptics.js"), manifestTemplate().toUtf8());
        RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("Site"), root);
        RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("Game"), root);
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("App"), root);
    }

    // Paths start with the repository's name, as in Game/src/haptics.js, since they are taken from
    // the Arcade folder.
    void write(const QString& relativePath, const QByteArray& contents) const
    {
        environment.temp.writeFile(QStringLiteral("projects/Arcade/") + relativePath, contents);
    }
    QByteArray read(const QString& relativePath) const
    {
        return environment.temp.readFile(QStringLiteral("projects/Arcade/") + relativePath);
    }

    // The scope is the Arcade folder, which is not a repository itself, so calls have to name one
    // in their parameters. Malformed JSON makes the parse throw, which fails the test before any
    // tool runs.
    PackToolOutcome call(const QString& name, const char* parameters) const
    {
        return run(AgentTool{name, Json::parse(parameters), QStringLiteral("use-1"), QStringLiteral("inv-1")},
                   duzudevi::AgentScope(root));
    }

    // The outcome expected when the manifest was changed. The path is relative to the project
    // folder and so includes the repository, for example Site/src/haptics.js. Outcomes built with
    // plain carry no such path, and comparing whole outcomes catches a path reported for a mere
    // listing.
    static PackToolOutcome changed(const QString& message, const QString& path)
    {
        PackToolOutcome outcome = PackToolOutcome::plain(true, message);
        outcome.affectedFilePath = path;
        return outcome;
    }

    tests::ScopedProjectsEnvironment environment;
    // Path of the Arcade folder, filled in by SetUp before each test.
    QString root;
};

TEST_F(HapticToolsTest, SavesListsAndRemovesEffectsInTheManifest)
{
    EXPECT_EQ(call("list_haptics", R"({"repository":"Site"})"),
              PackToolOutcome::plain(true, "The game has no haptics yet. Add one with set_haptic."));
    // Listing only reads: a web app without a manifest is told it has no haptics, and no file
    // appears.
    EXPECT_FALSE(environment.temp.exists(QStringLiteral("projects/Arcade/Site/src/haptics.js")));

    // The spaces around the name are trimmed before saving, so the entry and both mentions in the
    // message say coin.
    EXPECT_EQ(call("set_haptic", R"({"repository":"Site","name":" coin ","events":[{"type":"transient","time":0,"intensity":0.6,"sharpness":0.9}]})"),
              changed("Saved 'coin'. Play it with haptic('coin') imported from src/haptics.js. The game now has: coin.",
                      "Site/src/haptics.js"));
    EXPECT_EQ(call("list_haptics", R"({"repository":"Site"})").message,
              "1 haptic:\ncoin: { events: [{ intensity: 0.6, sharpness: 0.9, time: 0, type: 'transient' }] }"
              "\n\nPlay one from a scene with haptic('<name>') from src/haptics.js.");
    // The unknown key note is dropped without an error, and loop given as true is stored as 1. The
    // file text checked next shows both.
    EXPECT_EQ(call("set_haptic", R"({"repository":"Site","name":"jump-pad","loop":true,"events":[{"type":"continuous","time":0,"intensity":1,"duration":0.3}],"note":"dropped"})")
                  .message,
              "Saved 'jump-pad'. Play it with haptic('jump-pad') imported from src/haptics.js. The game now has: coin, jump-pad.");
    // The name jump-pad is quoted because a hyphen cannot stand in a bare JavaScript key, while
    // coin needs no quotes. Entries are separated by a comma and a blank line.
    EXPECT_TRUE(QString::fromUtf8(read(QStringLiteral("Site/src/haptics.js")))
                    .contains("export const HAPTICS = {\n"
                              "  coin: { events: [{ intensity: 0.6, sharpness: 0.9, time: 0, type: 'transient' }] },\n\n"
                              "  'jump-pad': { events: [{ duration: 0.3, intensity: 1, time: 0, type: 'continuous' }], loop: 1 }\n"
                              "};"));
    EXPECT_TRUE(call("list_haptics", R"({"repository":"Site"})").message.startsWith("2 haptics:\ncoin: "));

    // The refusal lists the names that do exist, so the agent can correct itself without another
    // listing.
    EXPECT_EQ(call("remove_haptic", R"({"repository":"Site","name":"boom"})"),
              PackToolOutcome::failure("No haptic named 'boom'. The game has: coin, jump-pad."));
    EXPECT_EQ(call("remove_haptic", R"({"repository":"Site","name":"coin"})"),
              changed("Removed 'coin'. Nothing may call haptic('coin') now.", "Site/src/haptics.js"));
    EXPECT_EQ(call("remove_haptic", R"({"repository":"Site","name":"jump-pad"})").success, true);
    // With nothing left the list of names is empty, which leaves only the full stop after the
    // colon.
    EXPECT_EQ(call("remove_haptic", R"({"repository":"Site","name":"jump-pad"})"),
              PackToolOutcome::failure("No haptic named 'jump-pad'. The game has: ."));
    // Site began without a manifest, yet after the last removal the file stays, as the bare
    // template.
    EXPECT_EQ(read(QStringLiteral("Site/src/haptics.js")), manifestTemplate().toUtf8());
}

TEST_F(HapticToolsTest, RefusalsAndTheirTexts)
{
    const QString notTagged = QStringLiteral(" is not tagged as a web app or a game made from the Game template, so its "
                                             "haptics file is not written here.");
    // The rows also fix the order of the checks. The first has a bad name and bad events too, but
    // App's type is what gets reported. The unknown play_haptic is named as unknown for Game,
    // while for App the tag is again reported first. Blanks alone and the number 7 both count as
    // no name at all. Names are checked before they are saved, so 1up fails on its leading digit
    // and a b on its space.
    const std::vector<std::tuple<const char*, const char*, PackToolOutcome>> cases{
        {"set_haptic", R"({"repository":"App","name":"9lives","events":"x"})", PackToolOutcome::failure("App" + notTagged)},
        {"list_haptics", R"({"repository":"Notes"})", PackToolOutcome::failure("Notes" + notTagged)},
        {"set_haptic", R"({"name":"coin","events":[{"time":0}]})",
         PackToolOutcome::failure("The project's folder is not a repository itself: pass repository, one of the "
                                  "repositories this chat reaches (App, Game, Notes, Site). A plain folder cannot be a game.")},
        {"set_haptic", R"({"repository":"Nope"})",
         PackToolOutcome::failure("Nope is not one of the repositories this chat reaches (App, Game, Notes, Site).")},
        {"set_haptic", R"({"repository":"Game","name":"  "})", PackToolOutcome::failure("name is required.")},
        {"set_haptic", R"({"repository":"Game","name":"1up","events":[{"time":0}]})",
         PackToolOutcome::failure("'1up' is not a usable haptic name. Use letters, digits, - or _, starting with a letter.")},
        {"set_haptic", R"({"repository":"Game","name":"a b","events":[{"time":0}]})",
         PackToolOutcome::failure("'a b' is not a usable haptic name. Use letters, digits, - or _, starting with a letter.")},
        {"set_haptic", R"({"repository":"Game","name":"coin","events":"buzz"})",
         PackToolOutcome::failure("Not saved: An effect needs an 'events' array describing what to play.")},
        {"set_haptic", R"({"repository":"Game","name":"coin","events":[{"time":0}],"loopEnd":2})",
         PackToolOutcome::failure("Not saved: 'loopEnd' only applies when 'loop' is true.")},
        {"remove_haptic", R"({"repository":"Game","name":7})", PackToolOutcome::failure("name is required.")},
        {"play_haptic", R"({"repository":"Game"})", PackToolOutcome::failure("Unknown tool play_haptic.")},
        {"play_haptic", R"({"repository":"App"})", PackToolOutcome::failure("App" + notTagged)},
    };
    // The tool and its parameters are printed on a mismatch, since the rows share one assertion.
    for (const auto& [name, parameters, expected] : cases)
        EXPECT_EQ(call(name, parameters), expected) << name << " " << parameters;
    // Checked once after all rows: no refusal may have left a trace in Game's manifest.
    EXPECT_EQ(read(QStringLiteral("Game/src/haptics.js")), manifestTemplate().toUtf8());
}

// A name that is there but cannot be taken out is a write failure, not an absence.
TEST_F(HapticToolsTest, RemovalThatCannotBeWrittenSaysSo)
{
    // The map can be parsed and coin is in it, but the line after it is a syntax error, so any
    // rendered result is refused.
    const QByteArray text = "export const HAPTICS = {\n  coin: { events: [{ time: 0 }] }\n};\nconst broken = [;\n";
    write(QStringLiteral("Site/src/haptics.js"), text);
    EXPECT_EQ(call("remove_haptic", R"({"repository":"Site","name":"coin"})"),
              PackToolOutcome::failure("Could not write src/haptics.js. It is missing or no longer exports a map named HAPTICS."));
    // Adding fails with the same text as removing, because both stop at the same point, when the
    // new manifest is to be written.
    EXPECT_EQ(call("set_haptic", R"({"repository":"Site","name":"hit","events":[{"time":0}]})"),
              PackToolOutcome::failure("Could not write src/haptics.js. It is missing or no longer exports a map named HAPTICS."));
    EXPECT_EQ(read(QStringLiteral("Site/src/haptics.js")), text);
}

TEST(HapticToolDefinitionsTests, RepositoryPropertyFollowsTheKeys)
{
    // The key "." stands for the project's own repository. When it is the only one there is
    // nothing to choose, so no tool gets a repository property.
    const std::vector<Json> projectOnly = definitions({QStringLiteral(".")});
    ASSERT_EQ(projectOnly.size(), 3u);
    EXPECT_EQ(projectOnly[0]["name"], "list_haptics");
    EXPECT_EQ(projectOnly[1]["name"], "set_haptic");
    // Compared as a whole, so an extra property or a changed word in this definition fails too.
    EXPECT_EQ(projectOnly[2], Json::parse(R"({
        "name": "remove_haptic",
        "description": "Remove one of the game's haptic effects by name, as listed by list_haptics. Check no scene still calls haptic('<name>') first.",
        "input_schema": {"type": "object", "properties": {"name": {"type": "string", "description": "The haptic name to remove."}}, "required": ["name"]}
    })"));
    EXPECT_EQ(projectOnly[1]["input_schema"]["required"], Json::parse(R"(["name", "events"])"));
    EXPECT_EQ(projectOnly[0]["input_schema"], Json::parse(R"({"type": "object", "properties": {}, "required": []})"));

    // With "." among several keys, repository is offered as an enum but stays optional, since
    // leaving it out means the project's own.
    const std::vector<Json> withProject = definitions({QStringLiteral("."), QStringLiteral("Game")});
    EXPECT_EQ(withProject[1]["input_schema"]["properties"]["repository"],
              Json::parse(R"({"type": "string", "enum": [".", "Game"], "description": "The game's or app's repository. Left out, the project's own."})"));
    EXPECT_EQ(withProject[1]["input_schema"]["required"], Json::parse(R"(["name", "events"])"));

    // Without "." there is no default to fall back on, so repository becomes required, and its
    // description loses the sentence about leaving it out.
    const std::vector<Json> others = definitions({QStringLiteral("Game"), QStringLiteral("Game")});
    // Listing takes no other argument, so repository is its whole required list.
    EXPECT_EQ(others[0]["input_schema"]["required"], Json::parse(R"(["repository"])"));
    EXPECT_EQ(others[2]["input_schema"]["properties"]["repository"]["description"], "The game's or app's repository.");

    const QString description = QString::fromStdString(projectOnly[1]["description"].get<std::string>());
    // Three blank lines make four paragraphs. Together with the checks on the first and last
    // words, this catches a paragraph that is lost or a stray line end without repeating the full
    // text.
    EXPECT_EQ(description.count(QStringLiteral("\n\n")), 3);
    EXPECT_FALSE(description.endsWith(u'\n'));
    EXPECT_TRUE(description.startsWith(QStringLiteral("Add or replace a named haptic. It is written into src/haptics.js")));
    EXPECT_TRUE(description.endsWith(QStringLiteral("never tell the user they will feel it there.")));
    const Json event = projectOnly[1]["input_schema"]["properties"]["events"]["items"];
    EXPECT_EQ(event["required"], Json::parse(R"(["type", "time"])"));
    EXPECT_EQ(event["properties"].size(), 9u);
    EXPECT_EQ(projectOnly[1]["input_schema"]["properties"]["curves"]["items"]["properties"]["points"]["items"]["required"],
              Json::parse(R"(["time", "value"])"));
}

TEST(HapticToolDefinitionsTests, StatusLines)
{
    // Status lines depend only on the tool's name, its parameters and whether it has finished, so
    // no repository is set up.
    const auto line = [](const char* name, const char* parameters, bool finished) {
        return statusLine(AgentTool{name, Json::parse(parameters), std::nullopt, QStringLiteral("i")}, finished);
    };
    EXPECT_EQ(line("list_haptics", "{}", false), QStringLiteral("Listing the haptics..."));
    EXPECT_EQ(line("list_haptics", "{}", true), QStringLiteral("Listed the haptics"));
    // The name is shown as it was passed, leading space included, hence the two spaces; trimming
    // happens when the effect is saved.
    EXPECT_EQ(line("set_haptic", R"({"name":" coin"})", false), QStringLiteral("Saving the  coin haptic..."));
    EXPECT_EQ(line("set_haptic", R"({"name":"coin"})", true), QStringLiteral("Saved the coin haptic"));
    // A name that is not a string is replaced by the words "a haptic", which then stand where the
    // name would.
    EXPECT_EQ(line("remove_haptic", R"({"name":3})", false), QStringLiteral("Removing the a haptic haptic..."));
    EXPECT_EQ(line("remove_haptic", R"({"name":"hit"})", true), QStringLiteral("Removed the hit haptic"));
    // A tool from elsewhere gets no line at all rather than a general one.
    EXPECT_EQ(line("run_app", "{}", true), std::nullopt);
    EXPECT_EQ(toolNames(), (QSet<QString>{"list_haptics", "set_haptic", "remove_haptic"}));
}

} // namespace
} // namespace vosk::GameHapticLibrary
