#pragma once

#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace duzudevi {

// The application's say before a tool changes files outside a chat's
// folders. Asked from the thread of the batch that runs the call.
class OutsideWriteApproval {
public:
    virtual ~OutsideWriteApproval() = default;

    // Nothing lets the change go ahead; a sentence is the reason, for the
    // model, why nothing was changed.
    virtual QCoro::Task<std::optional<QString>> approve(QString folder, AgentTool tool, AgentScope scope) = 0;
};

} // namespace duzudevi
