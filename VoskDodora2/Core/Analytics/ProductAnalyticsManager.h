#pragma once

#include "Core/Analytics/AnalyticsClient.h"
#include "Core/Analytics/AnalyticsConfiguration.h"
#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/CrashReporter.h"
#include "Core/Identity/VoskAccount.h"
#include "Core/Identity/VoskAuthProvider.h"

#include <QVariantMap>

#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

// The application's product analytics. It is off until started with a
// client, which happens only when the build carries the service's project
// key and host; while off the service hears nothing and there is no device
// id. Every event also leaves a breadcrumb with the crash reporter, on or off.
namespace vosk::ProductAnalyticsManager {

// Starts the service's client when the configuration is complete; else
// prints the skip line and stays off. The launch calls it once, on the main
// thread.
void start(const AnalyticsConfiguration& configuration);
// Starts with the client (nullptr stops): tests start with one that records.
// Any thread.
void start(std::shared_ptr<AnalyticsClient> client);
bool isStarted();
// The crash reporter that the events leave breadcrumbs with and that hears
// who is signed in (nullptr: none). Any thread.
void setCrashReporter(std::shared_ptr<CrashReporter> reporter);

void capture(AnalyticsEvent event, const QVariantMap& properties = {});
// The same with the project's context, in place of any the caller gave:
// its "project_id", "has_server_project_id" (always false, as no project
// has an id on the backend) and, when its folder's run configuration names
// a type, "project_kind".
void captureProject(AnalyticsEvent event, const duzudevi::ProjectModel& project, QVariantMap properties = {});
// "swiftApp", "reactApp" or "jsGame" from the type of the project folder's
// own repository; none without a folder or a type.
std::optional<QString> projectKind(const duzudevi::ProjectModel& project);
// Identifies by the e-mail when there is one, else by the account id, files
// crash reports under the account and remembers it as the identified one.
void identify(const VoskAccount& account, std::optional<VoskAuth::Provider> provider);
// Adds 1 to the identified account's prompt counter and gives the new
// count; 0, with nothing written, when nobody is identified.
qint64 incrementPromptCount();
// The identified account's prompt counter; 0 when nobody is identified.
qint64 promptCount();
// Removes the identified account's prompt counter.
void resetPromptCount();
// Forgets the identified person, here and in crash reports.
void reset();
void setPersonProperties(const QVariantMap& personProperties);
void flush();
// The client's device id while started and not empty, else none.
std::optional<QString> deviceID();
// The client's distinct id; empty while off.
QString distinctID();

// The user-defaults key of an account's prompt counter.
QString promptCountKey(const QString& accountID);

// The line start prints when the build carries no project key or host.
QString skipLine();

} // namespace vosk::ProductAnalyticsManager
