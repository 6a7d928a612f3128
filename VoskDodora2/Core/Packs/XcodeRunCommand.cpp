/*
 * Runs one shell command on the project's build machine and turns the result into text for the
 * model plus analytics events. The call's parameters are read first, and a ToolFailure thrown
 * there becomes the outcome before anything is sent or logged. After that a started event goes
 * out, the project snapshot is taken if wanted, the job runs, and exactly one succeeded or failed
 * event closes it. A job without an exit code counts as not run, which is reported differently
 * from a command that ran and exited with an error.
 */
#include "Core/Packs/XcodeRunCommand.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Build/BuildLayout.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/BuildMachines/UploadedSettingsNotice.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/XcodeBuild/XcodeBuildArgumentsCheck.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>

namespace vosk::XcodeRunCommand {

namespace {

using duzudevi::Json;

constexpr int logTailLines = 200;

// Gives a pointer into the passed object, so it is valid only while that object lives unchanged. A
// missing key and parameters that are not an object both give null, which lets the callers treat
// them alike.
const Json* member(const Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return nullptr;
    const auto found = parameters.find(key);
    return found == parameters.end() ? nullptr : &*found;
}

// A missing or non-numeric value gives 600 seconds, so a badly typed argument does not stop the
// command.
int timeoutSeconds(const Json& parameters)
{
    const Json* value = member(parameters, "timeout_seconds");
    if (!value || !value->is_number())
        return 600;
    // Clamping happens on the double, before the cast, because converting a double too large for
    // int is undefined. So 1e12 becomes 3600, 0 becomes 1, and 90.7 is cut to 90.
    return int(std::clamp(value->get<double>(), 1.0, 3600.0));
}

// Only a real boolean false turns sending off. A missing value, or the string "false", still sends
// the files.
bool sendsSnapshot(const Json& parameters)
{
    const Json* value = member(parameters, "sync");
    return !value || !value->is_boolean() || value->get<bool>();
}

// The command's folder below the layout's top folder.
QString workingDirectory(const Json& parameters, const duzudevi::AgentScope& scope, const BuildLayout& layout)
{
    // A cwd that is missing or not a string falls back to the project root.
    const Json* cwd = member(parameters, "cwd");
    const QString given = cwd && cwd->is_string() ? QString::fromStdString(cwd->get<std::string>()) : QStringLiteral(".");
    QString relative = ScopedRepository::relativePath(given, scope, false);
    if (relative.isEmpty())
        relative = QStringLiteral(".");
    // The build machine's paths start at the layout's top folder, while cwd is relative to the
    // project root, so the root's own place below the top folder is put in front.
    return BuildLayout::normalizePath(BuildLayout::relativePath(layout.root, layout) + u'/' + relative);
}

QString outputTail(const QStringList& lines)
{
    return lines.isEmpty() ? QStringLiteral("(no output)") : BuildJobOutcome::logTail(lines, logTailLines);
}

// Builds the outcome for a job without an exit code and adds the reason to the caller's event, so
// the caller must send the event after this call. Cancellation takes precedence over the job's own
// reason, and "not_run" is used when neither is there.
PackToolOutcome notRunOutcome(const BuildJobOutcome& job, QVariantMap& event, bool cancelled)
{
    QString message = "The command did not run: "
        + job.failureMessage.value_or(QStringLiteral(
            "Could not establish connection to build machine. Code correctness could not be verified. Do not attempt to "
            "build again during this conversation."));
    if (!job.lines.isEmpty())
        message += "\n\nOutput:\n" + BuildJobOutcome::logTail(job.lines, logTailLines);
    event.insert(QStringLiteral("reason"),
                 cancelled ? QStringLiteral("cancelled") : job.notRunReason.value_or(QStringLiteral("not_run")));
    return PackToolOutcome::failure(message);
}

} // namespace

Json definition()
{
    // The schema states types and limits to the model, but the helpers above do not rely on them:
    // they apply their own defaults and the same 1 to 3600 range. A change to a default or limit
    // has to be made in both places.
    return {{"name", name},
            {"description",
             "Run one shell command on the project's build machine, where Xcode is (this computer has none): xcodebuild, "
             "xcrun, swift and the like. The project's files are sent there first unless sync is false, its .env, .env.* "
             "and .xcconfig files included even where git ignores them. The result gives the exit code and the end of "
             "the output."},
            {"input_schema",
             {{"type", "object"},
              {"properties",
               {{"command", {{"type", "string"}, {"description", "The command line to run."}}},
                {"cwd", {{"type", "string"}, {"description", "The folder to run it in, relative to the project root. The root unless given."}}},
                {"env", {{"type", "array"}, {"items", {{"type", "string"}}}, {"description", "KEY=VALUE environment variables."}}},
                {"timeout_seconds", {{"type", "integer"}, {"minimum", 1}, {"maximum", 3600}, {"description", "600 unless given."}}},
                {"sync", {{"type", "boolean"}, {"description", "Send the project's files first. True unless given."}}}}},
              {"required", {"command"}}}}};
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope, std::optional<QString> chatThreadID,
                                 duzudevi::CancellationToken cancellation)
{
    // Declared outside the try block because the rest of the coroutine uses them after the
    // parameters have been accepted.
    ProjectBuildMachines::Command command;
    std::optional<BuildLayout> layout;
    try {
        const Json* commandLine = member(call.parameters, "command");
        // Trimming serves only this check for a blank command; the line is passed on below with
        // its whitespace intact.
        if (!commandLine || !commandLine->is_string() || QString::fromStdString(commandLine->get<std::string>()).trimmed().isEmpty())
            throw ToolFailure(QStringLiteral("command is required."));
        command.commandLine = QString::fromStdString(commandLine->get<std::string>());
        layout = BuildLayout::make(scope);
        if (!layout)
            throw ToolFailure(noProjectText);
        command.workingDirectory = workingDirectory(call.parameters, scope, *layout);
        command.environment = XcodeBuildTool::parseEnvironment(member(call.parameters, "env")).value_or(QStringList());
    } catch (const ToolFailure& refusal) {
        co_return refusal.outcome();
    }
    command.timeoutSeconds = timeoutSeconds(call.parameters);
    const bool sync = sendsSnapshot(call.parameters);

    // The clock starts before the snapshot, so latency_ms covers gathering the files as well as
    // the command itself.
    const auto start = std::chrono::steady_clock::now();
    const QVariantMap started{{QStringLiteral("sync"), sync}};
    ChatAnalytics::captureLater(AnalyticsEvent::xcodeCommandStarted, started, chatThreadID);
    std::optional<ProjectSnapshot> snapshot;
    if (sync)
        snapshot = co_await ProjectBuildMachines::snapshotOf(*layout);
    const BuildJobOutcome job = co_await ProjectBuildMachines::runCommand(*layout, command, snapshot, cancellation);
    // The notice concerns uploaded settings files, so it is looked up only when a snapshot was
    // taken.
    const std::optional<QString> notice =
        snapshot ? UploadedSettingsNotice::firstFor(chatThreadID.value_or(QString()), *snapshot) : std::nullopt;
    QVariantMap event{
        {QStringLiteral("latency_ms"),
         qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count())},
        {QStringLiteral("sync"), sync}};
    // Read once after the job has ended, so both failure paths below report the same cancellation
    // state.
    const bool cancelled = cancellation.isCancelled();
    if (!job.exitCode) {
        PackToolOutcome outcome = notRunOutcome(job, event, cancelled);
        ChatAnalytics::captureLater(AnalyticsEvent::xcodeCommandFailed, event, chatThreadID);
        co_return outcome;
    }
    const bool succeeded = *job.exitCode == 0;
    if (!succeeded) {
        // A non-zero exit after cancellation is logged as "cancelled", yet exit_code is still
        // recorded. An exit code of 0 counts as success even if cancellation was requested
        // meanwhile.
        event.insert(QStringLiteral("reason"), cancelled ? QStringLiteral("cancelled") : QStringLiteral("exit_code"));
        event.insert(QStringLiteral("exit_code"), *job.exitCode);
    }
    ChatAnalytics::captureLater(succeeded ? AnalyticsEvent::xcodeCommandSucceeded : AnalyticsEvent::xcodeCommandFailed,
                                event, chatThreadID);
    // The exit code comes first and the output tail after it, for failures too, since the model
    // needs the build errors to act on them.
    QString text = QStringLiteral("Exit code %1.\n\n").arg(*job.exitCode) + outputTail(job.lines);
    if (notice)
        text += QStringLiteral("\n\n") + *notice;
    co_return PackToolOutcome::plain(succeeded, text);
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    const Json* command = member(call.parameters, "command");
    QString line;
    if (command && command->is_string()) {
        // Splits at vertical tab, form feed and the Unicode line separators as well as \n and \r.
        // The pair \r\n yields an empty piece, which the loop skips, so "\n\r\nswift build\nls"
        // shows "swift build".
        static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
        for (const QString& candidate : QString::fromStdString(command->get<std::string>()).split(lineBreak)) {
            if (!candidate.isEmpty()) {
                line = candidate;
                break;
            }
        }
    }
    // A line of exactly 40 stays whole; one of 41 keeps its first 40 and gains the ellipsis.
    if (line.size() > 40)
        line = line.left(40) + QStringLiteral("…");
    return finished ? "Ran `" + line + "`" : "Running `" + line + "`...";
}

} // namespace vosk::XcodeRunCommand
