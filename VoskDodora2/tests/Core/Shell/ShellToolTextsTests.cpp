/*
 * Pins down the exact wording and the argument reading of the shell tools. The tests call plain
 * functions with hand-made values, so no process is started: timeouts come in as Json, endings and
 * Reports are filled in directly, and times are passed as arguments. The texts build on each
 * other, as a start text contains the ports text and the exit text, so a change of wording in one
 * can break several expectations.
 */
#include "Core/Shell/BackgroundCommands.h"
#include "Core/Shell/ForegroundCommand.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/SandboxNote.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Core/Shell/ShellSessions.h"

#include <gtest/gtest.h>

namespace vosk::ShellSessions {
namespace {

using duzudevi::Json;

TEST(ShellToolTextsTests, readsTheTimeout)
{
    // Numbers are cut to whole seconds and held between 1 and 600, so 2.9 gives 2, 0 gives 1 and
    // 601 gives 600. Text is trimmed and must be a whole number, so "2.9" is refused although the
    // number 2.9 is not. No value stands for an argument that cannot be read.
    const std::pair<Json, std::optional<int>> timeouts[] = {
        {Json(30), 30},  {Json("30"), 30}, {Json(" +30 "), 30}, {Json(0), 1},       {Json(-5), 1},
        {Json(601), 600}, {Json(2.9), 2},  {Json(), 120},       {Json("2.9"), std::nullopt},
        {Json("abc"), std::nullopt}, {Json(""), std::nullopt}, {Json::array(), std::nullopt}};
    for (const auto& [value, seconds] : timeouts)
        EXPECT_EQ(timeoutArgument(&value), seconds) << value.dump();
    // A missing argument gives the same default as a Json null.
    EXPECT_EQ(timeoutArgument(nullptr), 120);
}

TEST(ShellToolTextsTests, endingTexts)
{
    EXPECT_EQ(endingText(ShellProcessEnding::exited(0), false, 120), QStringLiteral("Exit code 0."));
    EXPECT_EQ(endingText(ShellProcessEnding::signaled(9), false, 120), QStringLiteral("Ended by signal 9 (SIGKILL)."));
    // A signal without a known name still gets its number, which then appears twice.
    EXPECT_EQ(endingText(ShellProcessEnding::signaled(30), false, 120), QStringLiteral("Ended by signal 30 (signal 30)."));
    // The time limit goes before the exit code, and only this text shows the number of seconds.
    EXPECT_EQ(endingText(ShellProcessEnding::exited(0), true, 5),
              QStringLiteral("Timed out after 5 s and was stopped, with everything it started."));
    EXPECT_EQ(endingText(ShellProcessEnding::unreadable(), false, 5), QStringLiteral("Its exit status could not be read."));
    // A signal becomes 128 plus its number, as shells report it: 128 + 11 = 139.
    EXPECT_EQ(exitCode(ShellProcessEnding::signaled(11)), 139);
    EXPECT_EQ(exitCode(ShellProcessEnding::exited(3)), 3);
}

TEST(ShellToolTextsTests, sandboxHintsIncludeThisSystemsTexts)
{
    // The hints are found inside longer messages as well as on their own.
    for (const char* output : {"touch: cannot touch 'x': Read-only file system", "curl: (7) Couldn't connect to server",
                               "Operation not permitted", "curl: (6) Could not resolve host: example.com", "EPERM"})
        EXPECT_TRUE(mentionsSandboxBlock(QString::fromUtf8(output))) << output;
    EXPECT_FALSE(mentionsSandboxBlock(QStringLiteral("all good")));
    // Output that looks like a block is not enough: a false first argument or an unconfined run
    // gives no note.
    EXPECT_FALSE(sandboxNoteFor(false, Confinement::confined, QStringLiteral("Operation not permitted")));
    EXPECT_FALSE(sandboxNoteFor(true, Confinement::unconfined, QStringLiteral("Operation not permitted")));
    EXPECT_EQ(sandboxNoteFor(true, Confinement::network, QStringLiteral("Read-only file system")), sandboxNote(Confinement::network));
    EXPECT_TRUE(sandboxNote(Confinement::confined).startsWith(QStringLiteral("It ran confined: reads anywhere")));
}

TEST(ShellToolTextsTests, statusLines)
{
    // Builds a tool call with just a name and parameters. The flag chooses between the text for a
    // running call and the one for a finished call.
    const auto line = [](const char* name, Json parameters, bool finished) {
        duzudevi::AgentTool call;
        call.name = QString::fromUtf8(name);
        call.parameters = std::move(parameters);
        return statusLine(call, finished);
    };
    // The command is trimmed, so its line break does not end up inside the quoted text.
    EXPECT_EQ(line("bash", {{"command", " npm install\n"}}, false), QStringLiteral("Running `npm install`..."));
    EXPECT_EQ(line("bash", {{"command", "npm test"}}, true), QStringLiteral("Ran `npm test`"));
    // The background flag counts both as the text "true" and as a real boolean.
    EXPECT_EQ(line("bash", {{"command", "npm run dev"}, {"run_in_background", "true"}}, false),
              QStringLiteral("Starting `npm run dev` in the background..."));
    EXPECT_EQ(line("bash", {{"command", "npm run dev"}, {"run_in_background", true}}, true),
              QStringLiteral("Started `npm run dev` in the background"));
    EXPECT_EQ(line("background_process", {{"action", "stop"}, {"id", 2}}, true), QStringLiteral("Stopped process 2"));
    // The action must match exactly: "Stop" is not "stop" and reads as a check. The id may be text
    // or a number.
    EXPECT_EQ(line("background_process", {{"action", "Stop"}, {"id", "2"}}, false), QStringLiteral("Checking process 2..."));
    // Without an id the line speaks of a process in general.
    EXPECT_EQ(line("background_process", {{"action", "output"}}, true), QStringLiteral("Checked a process"));
    // Tools other than these have no status line here.
    EXPECT_EQ(line("read_file", {}, true), std::nullopt);
}

TEST(ShellToolTextsTests, backgroundTexts)
{
    // One report is changed step by step below, so each expectation depends on the assignments
    // before it.
    Report report;
    report.id = 1;
    report.command = QStringLiteral("npm run dev");
    report.started = Clock::now() - std::chrono::seconds(2);
    report.ports = {3000, 3001};
    report.output = QStringLiteral("ready\n\n");
    EXPECT_EQ(portsText({3000}), QStringLiteral("It listens on port 3000, at http://localhost:3000. inspect_website can open it there."));
    // The current time is passed in, so the elapsed time in a text does not depend on how fast the
    // test runs. With several ports all are listed, but the address uses the first.
    EXPECT_EQ(startText(report, false, report.started + std::chrono::seconds(2)),
              QStringLiteral("Started in the background as process 1.\n"
                             "It listens on ports 3000, 3001, at http://localhost:3000. inspect_website can open it there.\n\n"
                             "What it printed so far:\n\nready\n\n"
                             "background_process with id 1 shows what it prints next (output) or stops it (stop)."));
    // Without ports and output the text says so in words instead of leaving the parts out.
    report.ports.clear();
    report.output.clear();
    EXPECT_EQ(startText(report, true, report.started + std::chrono::seconds(15)),
              QStringLiteral("This call had already started process 1, which has been running in the background for 15 s.\n"
                             "After 15 s it runs and does not listen on a port yet.\n\nIt has printed nothing yet.\n\n"
                             "background_process with id 1 shows what it prints next (output) or stops it (stop)."));
    // 61 seconds read as "1 min 1 s". A later report says that nothing is new since the last
    // check, where the start text says that nothing was printed yet.
    EXPECT_EQ(reportText(report, report.started + std::chrono::seconds(61)),
              QStringLiteral("Process 1, `npm run dev`, has been running for 1 min 1 s.\n\nNothing printed since the last check."));
    // With an end time set, the duration runs from start to end, here 0 s, and the later current
    // time passed in no longer counts.
    report.ended = report.started;
    report.ending = ShellProcessEnding::exited(1);
    EXPECT_EQ(startText(report, false, Clock::now()),
              QStringLiteral("Process 1 ended within 0 s. It exited with code 1. Nothing of it runs in the background.\n\n"
                             "It has printed nothing yet."));
    report.ending = ShellProcessEnding::signaled(15);
    EXPECT_EQ(exitText(report), QStringLiteral("It was ended by SIGTERM."));
    // An ended process may have no known ending, and the text then claims neither a code nor a
    // signal.
    report.ending.reset();
    EXPECT_EQ(exitText(report), QStringLiteral("It ended."));
    // The note stands where the exit text would otherwise be.
    report.endNote = QStringLiteral("It was stopped, with everything it started.");
    EXPECT_EQ(reportText(report, Clock::now()),
              QStringLiteral("Process 1, `npm run dev`, ran for 0 s. It was stopped, with everything it started.\n\n"
                             "Nothing printed since the last check."));
}

TEST(ShellToolTextsTests, definitionsSpeakOfThisComputer)
{
    const Json bash = bashDefinition();
    const std::string description = bash["description"];
    EXPECT_EQ(bash["name"], "bash");
    EXPECT_NE(description.find("Run a command on this computer with bash"), std::string::npos);
    EXPECT_NE(description.find("(Read-only file system or Operation not permitted)"), std::string::npos);
    // These names belong to another system and must not turn up in a description meant for this
    // one.
    EXPECT_EQ(description.find("Mac"), std::string::npos);
    EXPECT_EQ(description.find("Xcode"), std::string::npos);
    EXPECT_EQ(description.find("Homebrew"), std::string::npos);
    // Only the command has to be given. The other five properties are optional.
    EXPECT_EQ(bash["input_schema"]["required"], Json::array({"command"}));
    EXPECT_EQ(bash["input_schema"]["properties"].size(), 6u);
    const Json background = backgroundProcessDefinition();
    // The same lower-case words that the status line compares the action with.
    EXPECT_EQ(background["input_schema"]["properties"]["action"]["enum"], Json::array({"output", "stop"}));
    EXPECT_EQ(background["input_schema"]["required"], Json::array({"action", "id"}));
}

} // namespace
} // namespace vosk::ShellSessions
