#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/Date.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace vosk {

// The text of a device tool's answer: "now" and "time_zone" of the moment
// with the given members, as compact JSON with sorted keys and "/" unescaped.
QString deviceAnswerText(const DeviceDates& dates, duzudevi::Date now, duzudevi::JSONValue::Object members);

// The failed outcome for what a device tool threw: a DeviceToolError's
// message alone, any other error as "<integration> could not do that: " and
// its description.
PackToolOutcome deviceToolFailure(const QString& integrationName, std::exception_ptr error);

// Runs one device tool: its answer text as a successful outcome, whatever it
// throws as deviceToolFailure. Never throws.
QCoro::Task<PackToolOutcome> runDeviceTool(QString integrationName, std::function<QCoro::Task<QString>()> tool);

} // namespace vosk
