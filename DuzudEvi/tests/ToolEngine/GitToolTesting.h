#pragma once

#include "CapturingLogger.h"
#include "Git/GitTesting.h"
#include "TemporaryFolder.h"
#include "ToolBatchRunner.h"

#include "ToolEngine/VidivToolManager.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace gittesting {

// A call of the tool as the model sends it, with an invocation id of its own.
inline duzudevi::AgentTool toolCall(const char* tool, duzudevi::Json parameters)
{
    duzudevi::AgentTool call;
    call.name = QString::fromUtf8(tool);
    call.parameters = std::move(parameters);
    call.invocationID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return call;
}

// The git tools as the model calls them, through the engine, in a chat whose
// project folder is "orbit" (the scope a test may widen).
class GitToolsTest : public ::testing::Test {
protected:
    GitToolsTest()
    {
        root = folder.makeFolder(QStringLiteral("orbit"));
        scope = duzudevi::AgentScope(root);
    }

    duzudevi::ToolExecutionResult run(const char* tool, duzudevi::Json parameters)
    {
        return runIn(scope, tool, parameters);
    }

    duzudevi::ToolExecutionResult runIn(const duzudevi::AgentScope& scope, const char* tool,
                                        duzudevi::Json parameters)
    {
        const duzudevi::AgentTool call = toolCall(tool, std::move(parameters));
        const std::vector<duzudevi::ToolExecutionResult> results =
            testsupport::runToolBatch(engine, {call}, scope).results;
        EXPECT_EQ(results.at(0).toolName, call.name);
        return results.at(0);
    }

    // The answer of a call that must succeed.
    QString answer(const char* tool, duzudevi::Json parameters = duzudevi::Json::object())
    {
        const duzudevi::ToolExecutionResult result = run(tool, std::move(parameters));
        EXPECT_TRUE(result.success) << qPrintable(result.message);
        return result.message;
    }

    // The text of a call that must fail.
    QString failure(const char* tool, duzudevi::Json parameters = duzudevi::Json::object())
    {
        const duzudevi::ToolExecutionResult result = run(tool, std::move(parameters));
        EXPECT_FALSE(result.success) << qPrintable(result.message);
        return result.message;
    }

    // The project folder made a repository on "main" with README.md committed.
    void makeRootRepository()
    {
        git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
        folder.writeFile(qs("orbit/README.md"), "hello\n");
        commitAll(root, qs("First"));
    }

    QString shortSHA(const QString& revision) const { return git(root, {qs("rev-parse"), revision}).trimmed().left(7); }

    testsupport::TemporaryFolder folder;
    QString root;
    duzudevi::AgentScope scope;
    duzudevi::VidivToolManager engine{std::make_shared<testsupport::CapturingLogger>()};
};

} // namespace gittesting
