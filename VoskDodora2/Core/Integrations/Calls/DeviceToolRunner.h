#pragma once

#include "Core/DeviceData/DeviceAccess.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

// How a tool of this computer's data is run: the access the person gave the
// kind, and the kind's integration made for one call.
struct DeviceToolRunner {
    using Access = std::function<DeviceAccess(duzudevi::DeviceIntegrationKind kind)>;
    // Runs the tool under its own name; never throws.
    using Run = std::function<QCoro::Task<PackToolOutcome>(duzudevi::DeviceIntegrationKind kind, QString toolName,
                                                           duzudevi::Json arguments, duzudevi::AgentScope scope,
                                                           duzudevi::CancellationToken cancellation)>;

    Access access;
    Run run;

    // The system's stores, time zone and clock; maps over the given client,
    // which must outlive the runner.
    static DeviceToolRunner system(duzudevi::HttpClient& http);

    // How the refusal of a kind's access names it: "Calendar", "Location and Maps".
    static QString kindName(duzudevi::DeviceIntegrationKind kind);
    // The failure of a call whose kind the person did not allow.
    static QString refusalMessage(duzudevi::DeviceIntegrationKind kind);
};

} // namespace vosk
