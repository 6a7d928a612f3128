/*
 * Sends one batch of tool calls to the engine, turns its callbacks into a plain blocking call, and
 * converts between JSON, calls and printable text. The callbacks and the waiting function share
 * one heap object holding the reported positions, the finished run and the event loop. The
 * completion fills in the run and quits the loop, after which the waiting function adds the
 * positions and returns.
 */
#include "ToolBatchRunner.h"

#include <QEventLoop>
#include <QFuture>
#include <QThread>
#include <QTimer>
#include <stdexcept>

using namespace duzudevi;

namespace testsupport {

ToolBatchRun runToolBatch(VidivToolManager& engine, std::vector<AgentTool> calls, AgentScope scope,
                          std::chrono::milliseconds timeout)
{
    // Shared with the callbacks: a completion after a timeout still has somewhere to go.
    struct Shared {
        std::mutex mutex;
        std::vector<int> reported;
        std::optional<ToolBatchRun> run;
        QEventLoop loop;
    };
    auto shared = std::make_shared<Shared>();
    QThread* callingThread = QThread::currentThread();

    IncrementalToolManagerProtocol::ToolCompletionReport report = [shared](int position, ToolExecutionResult) {
        std::lock_guard lock(shared->mutex);
        shared->reported.push_back(position);
        return QtFuture::makeReadyFuture();
    };
    ToolManagerProtocol::BatchCompletion completion = [shared, callingThread](ToolBatchOutcome outcome) {
        ToolBatchRun finished;
        finished.results = std::get<std::vector<ToolExecutionResult>>(std::move(outcome));
        finished.completedOnCallingThread = QThread::currentThread() == callingThread;
        shared->run = std::move(finished);
        shared->loop.quit();
    };
    engine.executeTools(std::move(calls), std::move(scope), std::move(report), std::move(completion));
    // A completion that came during executeTools has already called quit, which does nothing to a
    // loop not yet running; entering it now would wait out the whole timeout.
    if (!shared->run) {
        QTimer::singleShot(timeout, &shared->loop, &QEventLoop::quit);
        shared->loop.exec();
    }
    if (!shared->run)
        throw std::runtime_error("The tool batch did not complete in time");
    std::lock_guard lock(shared->mutex);
    // Copied rather than moved, so a report that arrives later still appends to an intact list.
    shared->run->reportedPositions = shared->reported;
    return std::move(*shared->run);
}

std::vector<AgentTool> toolCallsFromJson(const Json& calls)
{
    if (!calls.is_array())
        throw std::runtime_error("The calls must be a JSON array");
    std::vector<AgentTool> tools;
    for (const Json& entry : calls) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            throw std::runtime_error("Each call needs a \"name\" string");
        AgentTool call;
        call.name = QString::fromStdString(entry["name"].get<std::string>());
        call.parameters = entry.value("parameters", Json::object());
        if (entry.contains("toolUseId"))
            call.toolUseId = QString::fromStdString(entry["toolUseId"].get<std::string>());
        // The number is the count of calls already parsed, so the third entry becomes "call-2"
        // even when the first two brought their own ids.
        call.invocationID = entry.contains("invocationID")
            ? QString::fromStdString(entry["invocationID"].get<std::string>())
            : QStringLiteral("call-%1").arg(tools.size());
        tools.push_back(std::move(call));
    }
    return tools;
}

QString describeResults(const std::vector<ToolExecutionResult>& results)
{
    QString text;
    for (size_t position = 0; position < results.size(); ++position) {
        const ToolExecutionResult& result = results[position];
        // The last three values go in with one arg call, so a message that itself contains "%3" is
        // printed as it is.
        text += QStringLiteral("[%1] %2 success=%3\n%4\n")
                    .arg(position)
                    .arg(result.toolName, result.success ? QStringLiteral("true") : QStringLiteral("false"),
                         result.message);
    }
    return text;
}

} // namespace testsupport
