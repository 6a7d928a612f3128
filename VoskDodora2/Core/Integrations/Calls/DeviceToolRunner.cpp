/*
 * Runs a tool over this computer's data by picking the integration for its kind, building it for
 * that one call and awaiting its outcome. The system runner pairs this with the current access
 * setting, but running a tool does not look at that setting: a caller asks for access first and
 * answers a refusal with the message built here. Maps alone go over the HTTP client, and photos
 * alone receive the agent scope and the cancellation.
 */
#include "Core/Integrations/Calls/DeviceToolRunner.h"

#include "Core/DeviceData/Calendar/CalendarIntegration.h"
#include "Core/DeviceData/Contacts/ContactsIntegration.h"
#include "Core/DeviceData/Contacts/SystemContactsStore.h"
#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Location/MapsIntegration.h"
#include "Core/DeviceData/Photos/FfprobeVideoProbe.h"
#include "Core/DeviceData/Photos/PhotosIntegration.h"
#include "Core/DeviceData/Photos/SystemPhotosStore.h"
#include "Core/DeviceData/Reminders/EventKitRemindersStore.h"
#include "Core/DeviceData/Reminders/RemindersIntegration.h"
#include "Foundation/Date.h"

namespace vosk {

namespace {

using duzudevi::DeviceIntegrationKind;

// Parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle once the call suspends.
QCoro::Task<PackToolOutcome> runPhotosTool(QString toolName, duzudevi::Json arguments, duzudevi::AgentScope scope,
                                           duzudevi::CancellationToken cancellation)
{
    auto store = std::make_shared<SystemPhotosStore>(&SystemPhotosStore::allowedFolders,
                                                     SystemPhotosStore::applicationIndexFile(),
                                                     std::make_shared<FfprobeVideoProbe>());
    // The value must live until its call has ended.
    const PhotosIntegration photos{store, DeviceDates(), std::move(cancellation)};
    co_return co_await photos.call(std::move(toolName), std::move(arguments), std::move(scope));
}

QCoro::Task<PackToolOutcome> runSystemTool(duzudevi::HttpClient* http, DeviceIntegrationKind kind, QString toolName,
                                           duzudevi::Json arguments, duzudevi::AgentScope scope,
                                           duzudevi::CancellationToken cancellation)
{
    const auto now = [] { return duzudevi::Date::now(); };
    // Each integration is a local of this coroutine and its call is awaited here rather than
    // handed back as a task, so the object stays alive until the call has ended.
    switch (kind) {
    case DeviceIntegrationKind::calendar: {
        const CalendarIntegration calendar = CalendarIntegration::system();
        co_return co_await calendar.call(std::move(toolName), std::move(arguments));
    }
    case DeviceIntegrationKind::reminders: {
        const RemindersIntegration reminders(std::make_shared<EventKitRemindersStore>(), DeviceDates(), now);
        co_return co_await reminders.call(std::move(toolName), std::move(arguments));
    }
    case DeviceIntegrationKind::contacts: {
        const ContactsIntegration contacts(SystemContactsStore::withThePersonsChoice());
        co_return co_await contacts.call(std::move(toolName), std::move(arguments));
    }
    case DeviceIntegrationKind::photos:
        co_return co_await runPhotosTool(std::move(toolName), std::move(arguments), std::move(scope),
                                         std::move(cancellation));
    case DeviceIntegrationKind::maps: {
        const MapsIntegration maps = MapsIntegration::system(*http);
        co_return co_await maps.call(std::move(toolName), std::move(arguments));
    }
    }
    // Reached only by a kind without a case above. Those cases all return, so toolName has not
    // been moved from here.
    co_return PackToolOutcome::unknownTool(toolName);
}

} // namespace

DeviceToolRunner DeviceToolRunner::system(duzudevi::HttpClient& http)
{
    DeviceToolRunner runner;
    runner.access = &DeviceAccesses::current;
    // The lambda is not a coroutine itself: it passes its captured pointer on as an argument, so a
    // running call keeps its own copy and does not depend on the closure. The client is held by
    // address, not owned.
    runner.run = [http = &http](DeviceIntegrationKind kind, QString toolName, duzudevi::Json arguments,
                                duzudevi::AgentScope scope, duzudevi::CancellationToken cancellation) {
        return runSystemTool(http, kind, std::move(toolName), std::move(arguments), std::move(scope),
                             std::move(cancellation));
    };
    return runner;
}

QString DeviceToolRunner::kindName(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return QStringLiteral("Calendar");
    case DeviceIntegrationKind::reminders:
        return QStringLiteral("Reminders");
    case DeviceIntegrationKind::contacts:
        return QStringLiteral("Contacts");
    case DeviceIntegrationKind::photos:
        return QStringLiteral("Photos");
    case DeviceIntegrationKind::maps:
        return QStringLiteral("Location and Maps");
    }
    // A kind without a case gets an empty name, which would leave a gap in the refusal sentence.
    return {};
}

QString DeviceToolRunner::refusalMessage(DeviceIntegrationKind kind)
{
    const QString name = kindName(kind);
    return "The user turned off Tarnwick's access to " + name
        + " in Tarnwick's Settings, so its tools cannot work until they allow it again (Tarnwick's Settings → "
          "Integrations → "
        + name + ").";
}

} // namespace vosk
