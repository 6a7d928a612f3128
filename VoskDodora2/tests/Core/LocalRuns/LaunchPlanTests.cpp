/*
 * Checks how a project folder is turned into a way to run it, from the text readers up to the
 * finished plan. Json5Text reads launch files, CodexEnvironment reads actions, and ShellQuoting
 * joins program and arguments into one command line. LaunchPlan::detect tries the sources in turn
 * and ends in a LaunchCommand, PlainFiles or Unknown. The fixture writes project files into a
 * temporary folder and runs that detection on them. A bad value in a launch file may cost just its
 * own field or the entire file, and several tests pin down which.
 */
#include "Core/LocalRuns/CodexEnvironment.h"
#include "Core/LocalRuns/Json5Text.h"
#include "Core/LocalRuns/LaunchPlan.h"
#include "Core/Shell/ShellQuoting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace vosk {
namespace {

using duzudevi::Json;

// Gives each test an empty project folder of its own, which QTemporaryDir removes afterwards.
class LaunchPlanTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString root() const { return folder.path(); }

    // Creates missing parent folders and replaces a file that is already there, so a test can
    // write the same name again to change the project. A failed assertion here leaves only this
    // method; the test itself goes on.
    void write(const QString& name, const QByteArray& text) const
    {
        const QString path = root() + u'/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Empty when detection ends in PlainFiles or Unknown, so a test should assert the result
    // before reading it.
    std::optional<LaunchCommand> detectedCommand() const
    {
        const LaunchPlan::Value plan = LaunchPlan::detect(root());
        const auto* command = std::get_if<LaunchCommand>(&plan);
        return command ? std::optional(*command) : std::nullopt;
    }

    QTemporaryDir folder;
};

TEST(Json5Text, ReadsWhatJson5AddsAndRefusesWhatItDoesNot)
{
    const std::optional<Json> read = Json5Text::parse(R"({
        // a comment
        unquoted: 'single "quoted"', /* block */ "list": [1, +2, -0x1F, .5, 5., Infinity,],
        'line': 'one \
two', $key_1: "\u00e9\x41\n", nested: {deep: [null, true, false]},
    })");
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["unquoted"], "single \"quoted\"");
    EXPECT_EQ((*read)["list"][0], 1);
    EXPECT_EQ((*read)["list"][1], 2);
    // The sign applies to the hexadecimal number as a whole: 0x1F is 31, so the value is -31.
    EXPECT_EQ((*read)["list"][2], -31);
    EXPECT_EQ((*read)["list"][3], 0.5);
    EXPECT_EQ((*read)["list"][4], 5.0);
    EXPECT_TRUE(std::isinf((*read)["list"][5].get<double>()));
    // A backslash at the end of a line joins it to the next, and the line break is not part of the
    // value.
    EXPECT_EQ((*read)["line"], "one two");
    // The literal is split because a C++ hex escape takes in every hex digit that follows, and the
    // A would become part of it.
    EXPECT_EQ((*read)["$key_1"], "\xc3\xa9" "A\n");
    EXPECT_EQ((*read)["nested"]["deep"], Json::parse("[null, true, false]"));
    for (const char* bad : {"{a: 1", "{a b: 1}", "[1,,2]", "{'a': 01}", "\"open", "{a: 1} x", "/* never closed", "[.]", "-"})
        EXPECT_FALSE(Json5Text::parse(bad)) << bad;
    // The brackets match, so it is the depth of 300 arrays that gets this refused.
    EXPECT_FALSE(Json5Text::parse(QByteArray(300, '[') + QByteArray(300, ']')));
}

// Whole numbers keep an integer type as long as 64 bits can hold them, signed or unsigned, and
// become doubles beyond that. So 18446744073709551615 stays an integer, while 0x10000000000000000,
// one more, is a double.
TEST(Json5Text, ReadsIntegersBeyondSixtyFourBitsAsDoublesNeverAsZero)
{
    const struct {
        const char* text;
        Json value;
    } cases[] = {
        {"9223372036854775807", Json(std::numeric_limits<qint64>::max())},
        {"-9223372036854775808", Json(std::numeric_limits<qint64>::min())},
        {"12345678901234567890", Json(quint64(12345678901234567890ULL))},
        {"18446744073709551615", Json(std::numeric_limits<quint64>::max())},
        {"99999999999999999999", Json(1e20)},
        {"-99999999999999999999", Json(-1e20)},
        {"-9223372036854775809", Json(-9223372036854775809.0)},
        {"-0", Json(0)},
        {"+7", Json(7)},
        {"0x10", Json(16)},
        {"-0x10", Json(-16)},
        {"0xFFFFFFFFFFFFFFFF", Json(std::numeric_limits<quint64>::max())},
        {"-0x8000000000000000", Json(std::numeric_limits<qint64>::min())},
        {"0x10000000000000000", Json(18446744073709551616.0)},
    };
    for (const auto& row : cases) {
        const std::optional<Json> read = Json5Text::parse(row.text);
        ASSERT_TRUE(read) << row.text;
        // The type is compared as well as the value, so an integer that came back as a double
        // would fail here.
        EXPECT_EQ(read->type(), row.value.type()) << row.text;
        EXPECT_EQ(*read, row.value) << row.text;
    }
    EXPECT_FALSE(Json5Text::parse("0x"));
}

// A quote inside a word closes the quoted part, adds an escaped quote and opens a new part, which
// makes it's into 'it'\''s'. An empty word needs '' or the shell would lose the argument.
TEST(ShellQuoting, LeavesPlainWordsBareAndQuotesTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--host=0.0.0.0", "--host=0.0.0.0"},
        {"./dist", "./dist"},
        {"caf\xc3\xa9@1%+,:", "caf\xc3\xa9@1%+,:"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"$HOME", "'$HOME'"},
    };
    for (const auto& [word, quoted] : cases)
        EXPECT_EQ(ShellQuoting::word(QString::fromUtf8(word)), QString::fromUtf8(quoted)) << word;
}

// The first configuration names nothing to run, so the second is used, and the .claude file is not
// needed. Environment values become text: 3 gives "3", true gives "1", and the array D is left
// out.
TEST_F(LaunchPlanTest, BuildsTheCommandOfTheFirstUsableConfiguration)
{
    write(".tarnwick/launch.json", R"({
        // the app's own launch file comes first
        configurations: [
            {name: "nothing to run", port: 1},
            {runtimeExecutable: "npm", runtimeArgs: ["run", "dev", "it's here", ""], port: "3000",
             cwd: "${workspaceFolder}/web", env: {A: "x y", B: 3, C: true, D: [1], E: 2.5}, url: "HTTP://localhost:3000/"},
        ],
    })");
    write(".claude/launch.json", R"({"configurations": [{"program": "server.js"}]})");
    const std::optional<LaunchCommand> command = detectedCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->command, QStringLiteral("npm run dev 'it'\\''s here' ''"));
    EXPECT_EQ(command->directory, root() + QStringLiteral("/web"));
    EXPECT_EQ(command->environment, (QMap<QString, QString>{{"A", "x y"}, {"B", "3"}, {"C", "1"}, {"E", "2.5"}}));
    EXPECT_EQ(command->port, quint16(3000));
    EXPECT_EQ(command->url, QUrl(QStringLiteral("HTTP://localhost:3000/")));
    EXPECT_EQ(command->source, LaunchSource::tarnwick);
}

// The entry that is not an object spoils the whole first file, even though a usable one stands
// before it. In the second file only the port, which is out of range, and the file URL are
// dropped. The command stays, with cwd taken from the project folder.
TEST_F(LaunchPlanTest, PassesOverLaunchFilesThatGiveNothing)
{
    write(".tarnwick/launch.json", R"({"configurations": [{"program": "a.js"}, "not an object"]})");
    write(".claude/launch.json", R"({"configurations": [{"program": "server.js", "cwd": "api", "port": 70000,
        "url": "file:///etc/passwd"}]})");
    const std::optional<LaunchCommand> command = detectedCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, (LaunchCommand{"node server.js", root() + "/api", {}, std::nullopt, std::nullopt, LaunchSource::claude}));
}

// LONG fits in an unsigned 64-bit integer and keeps all its digits. HUGE and BELOW fit no 64-bit
// integer, so they pass through a double: one is written as 1e+20 and the other has its last
// digits rounded.
TEST_F(LaunchPlanTest, LongNumbersReachTheEnvironmentAndThePortAsWritten)
{
    write(".tarnwick/launch.json", R"({configurations: [{program: "a.js", port: 3000.0,
        env: {LONG: 12345678901234567890, HUGE: 99999999999999999999, BELOW: -12345678901234567890, ZERO: -0}}]})");
    const std::optional<LaunchCommand> command = detectedCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->environment, (QMap<QString, QString>{{"LONG", "12345678901234567890"}, {"HUGE", "1e+20"},
                                                             {"BELOW", "-12345678901234567000"}, {"ZERO", "0"}}));
    EXPECT_EQ(command->port, quint16(3000));
    EXPECT_EQ(LaunchPlan::portValue(Json(quint64(18446744073709551615ULL))), std::nullopt);
}

TEST_F(LaunchPlanTest, KeepsOnlyAPageAddressOfThisComputer)
{
    const std::pair<const char*, bool> cases[] = {
        {"HTTP://localhost:3000/", true},
        {"https://127.0.0.1:8443/app", true},
        {"http://127.1.2.3:3000/", true},
        {"http://[::1]:3000/", true},
        {"http://app.localhost:3000/", true},
        {"http://example.com:3000/", false},
        {"https://localhost.example.com/", false},
        {"http://localhost@example.com/", false},
        {"http://me@localhost:3000/", false},
        {"http://192.168.1.10:3000/", false},
        {"http://0.0.0.0:3000/", false},
        {"file:///etc/passwd", false},
        {"localhost:3000", false},
    };
    for (const auto& [url, kept] : cases) {
        // Replaces the launch file on each pass, so every address is tried in the same project.
        write(".tarnwick/launch.json", QByteArray(R"({"configurations": [{"program": "a.js", "url": ")") + url + "\"}]}");
        const std::optional<LaunchCommand> command = detectedCommand();
        ASSERT_TRUE(command) << url;
        EXPECT_EQ(command->url, kept ? std::optional(QUrl(QString::fromUtf8(url))) : std::nullopt) << url;
    }
}

// A number loses its fraction, so 3000.9 gives 3000. Text may have spaces or tabs around it and a
// plus sign, but a line break, an inner space or a hexadecimal form gives no port, and neither
// does 0 or 70000.
TEST(LaunchPlan, ReadsPortsOnlyInTheirRange)
{
    const std::pair<Json, std::optional<quint16>> cases[] = {
        {3000, 3000}, {"3000", 3000}, {" \t+8080\t", 8080}, {3000.9, 3000}, {0, std::nullopt}, {70000, std::nullopt},
        {-1, std::nullopt}, {"30 00", std::nullopt}, {"3000\n", std::nullopt}, {"0x10", std::nullopt},
        {true, std::nullopt}, {Json::array({3000}), std::nullopt},
    };
    for (const auto& [value, port] : cases)
        EXPECT_EQ(LaunchPlan::portValue(value), port) << value.dump();
}

// The Linux action wins over the earlier one that names no platform, so order in the file does not
// decide. The command under [setup] is not an action and is passed over.
TEST_F(LaunchPlanTest, TakesTheRunActionForThisComputerFromTheCodexEnvironment)
{
    write(".codex/environments/environment.toml", R"(version = 1
[setup]
command = "ignored"
[[actions]]
name = "Run"
platform = "windows"
command = "start.bat"
[[actions]]
# the one for any computer
name = 'run'
command = """
npm run \"dev\" \
"""
[[actions]]
name = "run"
platform = "Linux"
command = '''
python3 -m http.server 8000
'''
)");
    std::optional<LaunchCommand> command = detectedCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, (LaunchCommand{"python3 -m http.server 8000", root(), {}, std::nullopt, std::nullopt, LaunchSource::codex}));
    // Read directly to see the text before detection uses it. The doubled backslash stands for one
    // real backslash, so it does not join lines, and the final newline is kept here.
    const std::optional<std::vector<CodexEnvironment::Action>> actions
        = CodexEnvironment::parseActions(QStringLiteral("[[actions]]\nname = \"run\"\ncommand = \"\"\"\nnpm run \\\"dev\\\" \\\\\n\"\"\"\n"));
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->front().command, QStringLiteral("npm run \"dev\" \\\n"));
}

TEST_F(LaunchPlanTest, AnUnclosedStringSpoilsTheCodexEnvironmentAndDetectionGoesOn)
{
    write(".codex/environments/environment.toml", "[[actions]]\nname = \"run\"\ncommand = '''\nnpm start\n");
    write("index.html", "<h1>hi</h1>");
    EXPECT_EQ(LaunchPlan::detect(root()), LaunchPlan::Value(LaunchPlan::PlainFiles{}));
}

// A lint script does not say how the project runs, but a build script or a Dockerfile does. A
// package.json with a comment is not strict JSON, so its build script goes unseen and the folder
// still counts as plain files.
TEST_F(LaunchPlanTest, APlainFolderIsServedUnlessItDeclaresHowItRuns)
{
    EXPECT_EQ(LaunchPlan::detect(root()), LaunchPlan::Value(LaunchPlan::Unknown{}));
    write("index.html", "<h1>hi</h1>");
    write("package.json", R"({"scripts": {"lint": "eslint"}})");
    EXPECT_TRUE(LaunchPlan::isPlainFiles(root()));
    write("package.json", "// not strict JSON\n{\"scripts\": {\"build\": \"vite build\"}}");
    EXPECT_TRUE(LaunchPlan::isPlainFiles(root()));
    write("package.json", R"({"scripts": {"build": "vite build"}})");
    EXPECT_FALSE(LaunchPlan::isPlainFiles(root()));
    write("package.json", "{}");
    write("Dockerfile", "FROM nginx");
    EXPECT_FALSE(LaunchPlan::isPlainFiles(root()));
}

// Only a port given through --port or -p changes. 30000 merely begins with the same digits,
// x-p3000 is a different word and the bare 3000 has no option before it, so all three stay.
TEST(LaunchCommand, ReplacesTheDeclaredPortInEachOfItsForms)
{
    EXPECT_EQ(LaunchCommand::replacingPort(
                  QStringLiteral("serve --port 3000 --port=3000 -p 3000 -p=3000 -p3000 --port 30000 x-p3000 3000"), 3000, 3001),
              QStringLiteral("serve --port 3001 --port=3001 -p 3001 -p=3001 -p3001 --port 30000 x-p3000 3000"));
    // The option may also stand at the very start of the command, with no space before it.
    EXPECT_EQ(LaunchCommand::replacingPort(QStringLiteral("-p 3000"), 3000, 4000), QStringLiteral("-p 4000"));
}

} // namespace
} // namespace vosk
