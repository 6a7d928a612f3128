#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// "create_device_install_link": builds, signs and uploads an iOS app and
// answers with an iPhone install link. Not part of the application yet: the
// tool is not offered and a call answers "Unknown tool create_device_install_link.".
namespace vosk::DeviceInstallLink {

inline const QString toolName = QStringLiteral("create_device_install_link");

std::optional<duzudevi::Json> definition(const QStringList& repositories);
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);

} // namespace vosk::DeviceInstallLink
