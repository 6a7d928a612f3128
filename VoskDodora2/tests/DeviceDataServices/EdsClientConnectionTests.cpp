#include "Core/DeviceData/EdsClientConnection.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Core/DeviceData/GObjectRef.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <string>

namespace vosk::eds_client_connection_tests {
namespace {

using testsupport::runTask;

// A task list "On This Computer" with that uid, as the thread that makes it
// describes it; known to nobody else until committed. Switched off, so that
// the tools' listings in the tests after never show it.
GObjectRef<ESource> scratchTaskList(const QByteArray& uid)
{
    GObjectRef<ESource> source = adoptGObject(e_source_new_with_uid(uid.constData(), nullptr, nullptr));
    e_source_set_enabled(source.get(), FALSE);
    e_source_set_parent(source.get(), "local-stub");
    e_source_set_display_name(source.get(), "Just added");
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source.get(), E_SOURCE_EXTENSION_TASK_LIST)),
                                      "local");
    return source;
}

// Opens the list as the tools do, without waiting for it to report itself
// online; "opened", or the refusal's message.
std::string opened(ESource* source)
{
    GError* error = nullptr;
    GObjectRef<EClient> client
        = adoptGObject(connectCalendarClient(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, guint32(-1), &error));
    const std::string outcome = client ? "opened" : error ? error->message : "no reason";
    g_clear_error(&error);
    return outcome;
}

// The task list opened on the EDS thread once the task service runs, with
// its own copy of the registry.
QCoro::Task<std::string> openOnWorker(QByteArray uid)
{
    std::function<std::string()> open = [uid] {
        GObjectRef<ESource> personal
            = adoptGObject(e_source_registry_ref_source(EdsWorker::shared().registry(), "system-task-list"));
        const std::string started = opened(personal.get());
        return started == "opened" ? opened(scratchTaskList(uid).get()) : "the task service did not start: " + started;
    };
    return EdsWorker::shared().run(std::move(open));
}

// Adds the list as another program does, through a registry of this thread's own.
void commitElsewhere(const QByteArray& uid)
{
    GError* error = nullptr;
    GObjectRef<ESourceRegistry> registry = adoptGObject(e_source_registry_new_sync(nullptr, &error));
    ASSERT_TRUE(registry) << (error ? error->message : "no registry");
    const bool committed = e_source_registry_commit_source_sync(registry.get(), scratchTaskList(uid).get(), nullptr, &error);
    EXPECT_TRUE(committed) << (error ? error->message : "not committed");
    g_clear_error(&error);
}

QByteArray newUid()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUtf8();
}

} // namespace

// The task service refuses the list while its registry does not hold it; the
// list is added once it has been refused, and opened once the service knows it.
TEST(EdsClientConnection, AListJustAddedIsOpenedOnceTheTaskServiceLearnsOfIt)
{
    testsupport::ScopedCapturingLogger logger;
    const QByteArray uid = newUid();
    QCoro::Task<std::string> opening = openOnWorker(uid);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return opening.isReady() || !logger->eventsWithAction("open_unregistered_source").isEmpty(); }));
    if (!opening.isReady())
        commitElsewhere(uid);
    EXPECT_EQ(runTask(std::move(opening)), "opened");
}

TEST(EdsClientConnection, AListNeverAddedIsRefusedWithTheServicesReason)
{
    testsupport::ScopedCapturingLogger logger;
    const std::string outcome = runTask(openOnWorker(newUid()));
    EXPECT_NE(outcome.find("No such source"), std::string::npos) << outcome;
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction("open_unregistered_source");
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.back().level, duzudevi::VidivLogLevel::warning) << "the last word is not that it gave up";
}

} // namespace vosk::eds_client_connection_tests
