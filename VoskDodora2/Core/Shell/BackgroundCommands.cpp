/*
 * Starts commands that go on running after their tool call has answered, and later reports on them
 * or stops them. A start builds the command line, registers the process under its chat, polls
 * until the process ends, listens on a port or the wait runs out, and then takes a report for the
 * answer. A later call finds the process again by chat and id in the shared Registry, which
 * carries the state between calls. The text functions only turn a Report into wording; where a
 * duration is needed the caller passes the current time.
 */
#include "Core/Shell/BackgroundCommands.h"

#include "Foundation/CancellableSleep.h"
#include "Core/Shell/CommandEnvironment.h"
#include "Core/Shell/CommandLine.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/ListeningPorts.h"
#include "Core/Shell/SandboxNote.h"
#include "Core/Shell/ShellSessions.h"
#include "Core/Shell/ShellArguments.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Core/Shell/ShellToolTexts.h"
#include "Core/Shell/ShellTexts.h"
#include "Core/Shell/SpawnError.h"

#include <QCoroFuture>

namespace vosk::ShellSessions {

namespace {

// The first check comes at once and the later ones 250 ms apart, so at most 60 checks fit into the
// 15 seconds. The tool descriptions state the 15 seconds in words and have to change with this
// value.
constexpr auto startWait = std::chrono::seconds(15);
constexpr auto startPoll = std::chrono::milliseconds(250);

// The duration stops growing at the end: a process that started at second 10 and ended at second
// 14 ran for 4 seconds, however late the report is taken.
double runningSeconds(const Report& report, Clock::time_point now)
{
    return std::chrono::duration<double>(report.ended.value_or(now) - report.started).count();
}

QString printedText(const QString& output, const QString& header, const QString& nothing)
{
    if (output.isEmpty())
        return nothing;
    return header + QStringLiteral("\n\n") + trimmingTrailingLineBreaks(output);
}

// Whether the start has something to tell: the process is gone, ended, or listens.
bool startIsSettled(const QString& chatID, int id)
{
    Registry& registry = Registry::shared();
    const std::shared_ptr<Registry::Background> background = registry.background(chatID, id);
    if (!background)
        return true;
    if (!registry.isRunning(*background))
        return true;
    // With no process object there is no pid to look up ports for, so the start counts as
    // unsettled and the wait goes on.
    const std::shared_ptr<ShellProcess> process = background->process;
    return process && !listeningPorts(process->pid()).empty();
}

// Taken by value because the coroutine suspends between polls and needs its own copies for as long
// as it runs. It returns nothing about why it stopped waiting, so the caller checks the token and
// takes a report itself.
QCoro::Task<> waitForTheStart(QString chatID, int id, duzudevi::CancellationToken cancellation)
{
    const auto deadline = Clock::now() + startWait;
    while (Clock::now() < deadline && !cancellation.isCancelled() && !startIsSettled(chatID, id)) {
        try {
            co_await duzudevi::sleepFor(startPoll, cancellation);
        } catch (const duzudevi::CancelledError&) {
            // A cancel during the sleep ends the wait like a deadline does; the exception does not
            // reach the caller.
            co_return;
        }
    }
}

// Stops a running background and waits for its group to end.
QCoro::Task<> stopBackground(std::shared_ptr<Registry::Background> background)
{
    Registry& registry = Registry::shared();
    // A process that has already ended is left alone, so asking to stop it does not mark it as
    // stopped and its report still tells how it really ended.
    if (!background || !background->process || !registry.isRunning(*background))
        co_return;
    background->process->terminate();
    // The ending is awaited before markStopped, so the registry records the stop together with the
    // actual ending, and a report taken after this coroutine shows the process as ended.
    QFuture<ShellProcessEnding> ended = background->process->ending();
    const ShellProcessEnding ending = co_await ended;
    registry.markStopped(*background, ending);
}

PackToolOutcome startAnswer(const Report& report, bool reused, Confinement confinement)
{
    PackToolOutcome outcome;
    outcome.message = startText(report, reused, Clock::now());
    const bool ended = report.ended.has_value();
    // Still running counts as success, and so does a clean exit within the wait. An unclean exit,
    // or an end without a recorded ending, counts as failure.
    outcome.success = !ended || (report.ending && report.ending->isCleanExit());
    const std::optional<QString> note = sandboxNoteFor(!outcome.success, confinement, report.output);
    if (note)
        outcome.message += QStringLiteral("\n\n") + *note;
    outcome.analytics = {{"background", true},
                         {"unconfined", confinement == Confinement::unconfined},
                         {"network", confinement == Confinement::network},
                         {"listening", !report.ports.empty()},
                         {"ended", ended},
                         {"sandbox_hint", note.has_value()}};
    return outcome;
}

// Trims and ignores case, so " Stop " is read as stop. Anything else, including a value that is
// not a string, gives nothing and the caller answers with the allowed values.
std::optional<QString> actionArgument(const duzudevi::Json& parameters)
{
    const duzudevi::Json* action = argument(parameters, "action");
    if (!action || !action->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(action->get<std::string>()).trimmed().toLower();
    if (text != u"output" && text != u"stop")
        return std::nullopt;
    return text;
}

} // namespace

QCoro::Task<PackToolOutcome> startInBackground(QString command, QString folder, duzudevi::AgentScope scope,
                                               Confinement confinement, QString chatID, QString callID,
                                               duzudevi::CancellationToken cancellation)
{
    // The environment comes first because the command line is built from it.
    const ShellProcess::Environment environment = co_await commandEnvironment();
    std::variant<CommandLine, QString> line = commandLine(command, folder, scope, confinement, environment);
    // The variant holds either a refusal text or a command line; past this check std::get cannot
    // throw.
    if (const QString* refusal = std::get_if<QString>(&line))
        co_return PackToolOutcome::failure(*refusal);
    CommandLine& program = std::get<CommandLine>(line);

    Registry& registry = Registry::shared();
    Registry::Started started;
    try {
        // The options carry raw descriptor numbers whose owners sit in program.inherited, so those
        // owners must live until this call has returned.
        started = registry.startBackground(chatID, command, callID, program.executable, program.arguments,
                                           program.environment, std::move(program.options));
    } catch (const SpawnError& error) {
        co_return PackToolOutcome::failure(couldNotStartPrefix + error.message());
    }
    // The spawn is over, so the app gives up its own ends of the descriptors meant for the child.
    program.inherited.clear();
    // Also when the chat's processes were ended while it started: it may still run a while.
    if (started.process)
        program.keepUntilEnd(*started.process);
    // The process holds its folders from here on; a start that reused another's holds none.
    program.writeRootsHold.reset();
    // The process is registered by now, so the wait looks it up by chat and id and notices when it
    // is gone from the registry.
    co_await waitForTheStart(chatID, started.id, cancellation);
    // Checked before any answer is built, as the wait returns the same way for a cancel and for a
    // settled start. The stop goes by id, so it also ends a process that this call merely reused.
    if (cancellation.isCancelled()) {
        co_await stopBackground(registry.background(chatID, started.id));
        registry.backgroundReport(chatID, started.id);
        co_return PackToolOutcome::failure(stoppedText);
    }
    // Taken after the wait, so the answer includes what was printed and which ports were opened
    // during it.
    const std::optional<Report> report = registry.backgroundReport(chatID, started.id);
    if (!report)
        co_return PackToolOutcome::failure(QStringLiteral("The command started, but could not be checked on."));
    // Ended before the sandbox got to start it: nothing ran.
    if (report->ended && !started.reused && !program.commandRan())
        co_return PackToolOutcome::failure(sandboxRefusalFromOutput(report->output));
    // A start that reused another's process skips the sandbox check above, since this call's own
    // command line was not the one that ran.
    co_return startAnswer(*report, started.reused, confinement);
}

QCoro::Task<PackToolOutcome> backgroundProcess(duzudevi::Json parameters, QString chatID,
                                               duzudevi::CancellationToken)
{
    const std::optional<QString> action = actionArgument(parameters);
    // Both arguments are checked before the registry is touched, so a malformed call stops
    // nothing.
    if (!action)
        co_return PackToolOutcome::failure(QStringLiteral("action must be output or stop."));
    const std::optional<qint64> number = intArgument(argument(parameters, "id"));
    // The range is checked before narrowing: 4294967297 would otherwise turn into 1 and could
    // reach a different process of the chat.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        co_return PackToolOutcome::failure(QStringLiteral("id must be the process id that bash's run_in_background call returned."));
    const int id = static_cast<int>(*number);
    Registry& registry = Registry::shared();
    // A stop waits for the group's end, whoever cancels the call.
    if (*action == u"stop")
        co_await stopBackground(registry.background(chatID, id));
    // Taken after a possible stop, so one call both stops the process and returns its last output
    // and its ending.
    const std::optional<Report> report = registry.backgroundReport(chatID, id);
    if (!report) {
        co_return PackToolOutcome::failure(QStringLiteral("This chat has no background process ") + QString::number(*number)
                                           + QStringLiteral(" since the app last started: background processes end when the app quits."));
    }
    // The outcome is about the check, not the process: a process that exited with code 1 is still
    // reported with success true, and the text tells the code.
    PackToolOutcome outcome = PackToolOutcome::plain(true, reportText(*report, Clock::now()));
    outcome.analytics = {{"action", action->toStdString()}, {"running", !report->ended}, {"listening", !report->ports.empty()}};
    co_return outcome;
}

// The list must not be empty, because the first port is used for the address; both callers check
// that. With 3000 and 3001 the text says "ports 3000, 3001" and the address uses 3000.
QString portsText(const std::vector<quint16>& ports)
{
    QStringList numbers;
    for (const quint16 port : ports)
        numbers.append(QString::number(port));
    return QStringLiteral("It listens on port") + (ports.size() > 1 ? QStringLiteral("s") : QString()) + ' '
        + numbers.join(QStringLiteral(", ")) + QStringLiteral(", at http://localhost:") + numbers.first()
        + QStringLiteral(". inspect_website can open it there.");
}

// A note about the end takes precedence over the recorded ending, even when both are there.
// Without either, the text says only that the process ended.
QString exitText(const Report& report)
{
    if (report.endNote)
        return *report.endNote;
    if (!report.ending)
        return QStringLiteral("It ended.");
    switch (report.ending->kind) {
    case ShellProcessEnding::Kind::signaled:
        return QStringLiteral("It was ended by ") + signalName(report.ending->number) + '.';
    case ShellProcessEnding::Kind::exited:
        return QStringLiteral("It exited with code ") + QString::number(report.ending->number) + '.';
    case ShellProcessEnding::Kind::unreadable:
        // Leaves the switch for the shared text below, which also serves a kind that has no case
        // here.
        break;
    }
    return unreadableEndingText;
}

// An ended process gets the same wording whether it was reused or not; the reused flag matters
// only while it runs. The output follows in both cases, but the hint about background_process is
// added only while there is something left to check or stop.
QString startText(const Report& report, bool reused, Clock::time_point now)
{
    const QString number = QString::number(report.id);
    const QString duration = durationText(runningSeconds(report, now));
    QStringList lines;
    if (report.ended) {
        lines << QStringLiteral("Process ") + number + QStringLiteral(" ended within ") + duration + QStringLiteral(". ")
                + exitText(report) + QStringLiteral(" Nothing of it runs in the background.");
    } else {
        lines << (reused ? QStringLiteral("This call had already started process ") + number
                          + QStringLiteral(", which has been running in the background for ") + duration + '.'
                         : QStringLiteral("Started in the background as process ") + number + '.');
        lines << (report.ports.empty()
                      ? QStringLiteral("After ") + duration + QStringLiteral(" it runs and does not listen on a port yet.")
                      : portsText(report.ports));
    }
    // The empty entry becomes a blank line when the lines are joined.
    lines << QString()
          << printedText(report.output, QStringLiteral("What it printed so far:"), QStringLiteral("It has printed nothing yet."));
    if (!report.ended) {
        lines << QString()
              << QStringLiteral("background_process with id ") + number
                + QStringLiteral(" shows what it prints next (output) or stops it (stop).");
    }
    return lines.join('\n');
}

// Unlike the start's text this one quotes the command, since the check may come long after the
// start. Ports are mentioned only while the process runs, and having none is passed over in
// silence.
QString reportText(const Report& report, Clock::time_point now)
{
    const QString head = QStringLiteral("Process ") + QString::number(report.id) + QStringLiteral(", `") + report.command + '`';
    const QString duration = durationText(runningSeconds(report, now));
    QStringList lines;
    if (report.ended) {
        lines << head + QStringLiteral(", ran for ") + duration + QStringLiteral(". ") + exitText(report);
    } else {
        lines << head + QStringLiteral(", has been running for ") + duration + '.';
        if (!report.ports.empty())
            lines << portsText(report.ports);
    }
    lines << QString()
          << printedText(report.output, QStringLiteral("Printed since the last check:"),
                         QStringLiteral("Nothing printed since the last check."));
    return lines.join('\n');
}

// The two action values must stay the ones actionArgument accepts, and both required members are
// checked again in backgroundProcess. In these braces a list of pairs that each begin with a
// string becomes an object, while the plain strings under enum and required become arrays.
duzudevi::Json backgroundProcessDefinition()
{
    return {{"name", "background_process"},
            {"description",
             "Check on or stop a command that bash started with run_in_background, by the process id its call returned. "
             "output: what it printed since the last check (past 30,000 characters, its start and its end), whether it is "
             "still running or how it ended, and the ports it listens on. stop: stops it, with everything it started. A "
             "process belongs to its chat, and ends when the chat is deleted or the app quits, which output then says."},
            {"input_schema",
             {{"type", "object"},
              {"properties",
               {{"action",
                 {{"type", "string"},
                  {"enum", {"output", "stop"}},
                  {"description", "output to see what it printed and whether it runs; stop to stop it."}}},
                {"id", {{"type", "integer"}, {"description", "The process id that bash's run_in_background call returned."}}}}},
              {"required", {"action", "id"}}}}};
}

} // namespace vosk::ShellSessions
