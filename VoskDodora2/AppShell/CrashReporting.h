#pragma once

#include "AppShell/CrashReportTrail.h"
#include "Core/Analytics/CrashReporter.h"

#include "Logging/VidivLogger.h"

#include <QString>
#include <memory>
#include <optional>

namespace vosk {

// The app's link to crash reporting. No crash reporter is linked into this
// build, so it stays off: start says so once and no report is sent. What a
// report would carry is kept all the same (the trail of breadcrumbs and the
// user), so it is there once a crash reporter is. Any thread.
namespace CrashReporting {

// The crash reporter's address is a build setting; this build has none.
std::optional<QString> configuredAddress();

// Prints the one skip line when there is no address. Returns whether
// crash reporting is on, which without a linked crash reporter it never is.
bool start(const std::optional<QString>& address = configuredAddress());

void captureMessage(const QString& message, duzudevi::VidivLogLevel level, const duzudevi::LogFields& fields);
void captureWithAttachment(const QString& message, const duzudevi::LogFields& fields, duzudevi::VidivLogLevel level,
                           const QString& attachmentText, const QString& attachmentFileName);
void setUser(const QString& id, const std::optional<QString>& email, const std::optional<QString>& name);
void clearUser();
void addBreadcrumb(duzudevi::VidivLogLevel level, const QString& category, const QString& message, const QVariantMap& data);

// The breadcrumbs and user a report would carry now.
const CrashReportTrail& trail();

// The crash reporter as analytics reaches it: these calls.
std::shared_ptr<CrashReporter> reporter();

// The copy of the fields that goes to structured logs: strings, integers,
// doubles and booleans keep their type, anything else becomes its text.
duzudevi::LogFields attributes(const duzudevi::LogFields& fields);

// The line start prints when it skips.
QString skipLine();

} // namespace CrashReporting
} // namespace vosk
