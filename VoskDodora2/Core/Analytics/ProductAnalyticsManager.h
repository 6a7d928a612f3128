#pragma once

#include "Core/Analytics/AnalyticsClient.h"
#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Identity/VoskAccount.h"
#include "Core/Identity/VoskAuthProvider.h"

#include <QVariantMap>

#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

// The application's product analytics. It is off until started with a
// client, which happens only when the build carries the service's keys;
// while off every call does nothing and there is no device id.
namespace vosk::ProductAnalyticsManager {

// Starts with the client (nullptr stops). Any thread.
void start(std::shared_ptr<AnalyticsClient> client);
bool isStarted();

void capture(AnalyticsEvent event, const QVariantMap& properties = {});
// The same with the project's context: its "project_id". (The app keeps no
// server project ids or project kinds yet, so those properties stay out.)
void captureProject(AnalyticsEvent event, const duzudevi::ProjectModel& project, QVariantMap properties = {});
// Identifies by the e-mail when there is one, else by the account id, and
// remembers the account as the identified one.
void identify(const VoskAccount& account, std::optional<VoskAuth::Provider> provider);
// Adds 1 to the identified account's prompt counter and gives the new
// count; 0, with nothing written, when nobody is identified.
qint64 incrementPromptCount();
// The identified account's prompt counter; 0 when nobody is identified.
qint64 promptCount();
// Removes the identified account's prompt counter.
void resetPromptCount();
// Forgets the identified person.
void reset();
void setPersonProperties(const QVariantMap& personProperties);
void flush();
// The client's device id while started and not empty, else none.
std::optional<QString> deviceID();
// The client's distinct id; empty while off.
QString distinctID();

// The user-defaults key of an account's prompt counter.
QString promptCountKey(const QString& accountID);

} // namespace vosk::ProductAnalyticsManager
