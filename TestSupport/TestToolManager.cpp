/*
 * Runs each batch on its own thread, which waits while batches are held, answers the calls in
 * order and then calls the completion. The mutex guards the records and the hold flags; the public
 * fields, such as answer, are read without it, so a test sets them before a batch starts.
 */
#include "TestToolManager.h"

namespace testsupport {

ToolManagerScript::ToolManagerScript()
    : definitions{readFileDefinition()}
{
}

ToolManagerScript::~ToolManagerScript()
{
    // Must come before the joins: a batch still held would never finish, and join() would wait for
    // ever.
    releaseBatches();
    for (std::thread& thread : m_threads)
        thread.join();
}

duzudevi::Json ToolManagerScript::readFileDefinition()
{
    return {{"name", "read_file"},
            {"description", "Reads a file."},
            {"input_schema",
             {{"type", "object"},
              {"properties", {{"file_path", {{"type", "string"}}}}},
              {"required", Json::array({"file_path"})}}}};
}

void ToolManagerScript::holdBatches()
{
    std::scoped_lock lock(m_mutex);
    m_holding = true;
}

void ToolManagerScript::releaseBatches()
{
    {
        std::scoped_lock lock(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

bool ToolManagerScript::isBatchWaiting() const
{
    std::scoped_lock lock(m_mutex);
    return m_waiting;
}

std::vector<std::vector<duzudevi::AgentTool>> ToolManagerScript::executedBatches() const
{
    std::scoped_lock lock(m_mutex);
    return m_executed;
}

std::vector<std::vector<duzudevi::AgentTool>> ToolManagerScript::cancelledCalls() const
{
    std::scoped_lock lock(m_mutex);
    return m_cancelled;
}

void ToolManagerScript::runBatch(std::vector<AgentTool> tools, Report report,
                                 duzudevi::ToolManagerProtocol::BatchCompletion completion)
{
    // Held until this function returns, so the new thread, which needs the same mutex first,
    // cannot report or complete before the batch is recorded.
    std::scoped_lock lock(m_mutex);
    // Copies the calls before the next statement moves them into the thread.
    m_executed.push_back(tools);
    m_threads.emplace_back([this, tools = std::move(tools), report = std::move(report),
                            completion = std::move(completion)] {
        {
            // This scope ends before any callback runs, so answer, report and completion may call
            // back into the script without deadlocking on the mutex.
            std::unique_lock wait(m_mutex);
            m_waiting = m_holding;
            m_released.wait(wait, [this] { return !m_holding; });
            m_waiting = false;
        }
        std::vector<ToolExecutionResult> results;
        for (size_t position = 0; position < tools.size(); ++position) {
            results.push_back(answerFor(tools[position]));
            // Runs on the batch's thread, so a report that blocks delays the next call's answer.
            if (report)
                report(int(position), results.back());
        }
        // An empty batch skips the loop and still completes, with an empty list of answers.
        if (batchOutcome)
            completion(batchOutcome(std::move(results)));
        else
            completion(std::move(results));
    });
}

std::optional<QString> ToolManagerScript::statusText(const AgentTool& tool, bool completed) const
{
    return statusTextFor ? statusTextFor(tool, completed) : std::nullopt;
}

void ToolManagerScript::recordCancel(const std::vector<AgentTool>& tools)
{
    std::scoped_lock lock(m_mutex);
    m_cancelled.push_back(tools);
}

duzudevi::ToolExecutionResult ToolManagerScript::answerFor(const AgentTool& call) const
{
    if (answer)
        return answer(call);
    ToolExecutionResult result;
    result.toolName = call.name;
    result.success = true;
    result.message = QStringLiteral("ran ") + call.name;
    result.toolUseId = call.toolUseId;
    return result;
}

} // namespace testsupport
