#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// "create_device_install_link": builds and signs an iOS app of the chat's
// project for the person's registered iPhone, has the backend upload it,
// and offers the install link in the chat. Main thread.
namespace vosk::DeviceInstallLink {

inline const QString toolName = QStringLiteral("create_device_install_link");

// The definition for the iOS app repositories of that keys ("." the project's own).
duzudevi::Json definition(const QStringList& repositories);
// Never throws: every failure is an outcome with the text for the model.
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);

} // namespace vosk::DeviceInstallLink
