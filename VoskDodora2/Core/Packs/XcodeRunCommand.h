#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// "xcode_run_command": one shell command on the project's build machine,
// where Xcode is (this computer has none), after the project's files are
// sent there.
namespace vosk::XcodeRunCommand {

inline const QString name = QStringLiteral("xcode_run_command");
inline const QString noProjectText = QStringLiteral(
    "This chat is not in a project yet, and this needs one. The app's section on projects says how a chat gets one.");

duzudevi::Json definition();
// Its events carry the chat's project when the chat is known.
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 std::optional<QString> chatThreadID, duzudevi::CancellationToken cancellation);
// "Running `<first line>`..." and "Ran `<first line>`", the line cut to 40 characters.
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::XcodeRunCommand
