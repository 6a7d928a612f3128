#include "Core/DeviceData/EdsClientConnection.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Core/DeviceData/GObjectRef.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <string>

namespace vosk::eds_client_connection_tests {
namespace {

using testsupport::runTask;

// A task list "On This Computer" that only this process knows of so far.
// Switched off, so that the tools' listings in the tests after never show it.
GObjectRef<ESource> scratchTaskList(const char* name)
{
    GObjectRef<ESource> source = adoptGObject(e_source_new(nullptr, nullptr, nullptr));
    e_source_set_enabled(source.get(), FALSE);
    e_source_set_parent(source.get(), "local-stub");
    e_source_set_display_name(source.get(), name);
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

// The task service running, with its own copy of the registry.
void startTaskService()
{
    GObjectRef<ESource> personal
        = adoptGObject(e_source_registry_ref_source(EdsWorker::shared().registry(), "system-task-list"));
    ASSERT_EQ(opened(personal.get()), "opened");
}

void ignoreCommitOutcome(GObject* registry, GAsyncResult* result, gpointer)
{
    e_source_registry_commit_source_finish(E_SOURCE_REGISTRY(registry), result, nullptr);
}

} // namespace

// The list is opened while its addition is still on its way to the task
// service, which refuses what its registry does not hold yet.
TEST(EdsClientConnection, AListJustAddedIsOpenedOnceTheTaskServiceLearnsOfIt)
{
    const std::string outcome = runTask(EdsWorker::shared().run<std::string>([] {
        startTaskService();
        GObjectRef<ESource> list = scratchTaskList("Just added");
        e_source_registry_commit_source(EdsWorker::shared().registry(), list.get(), nullptr, &ignoreCommitOutcome,
                                        nullptr);
        return opened(list.get());
    }));
    EXPECT_EQ(outcome, "opened");
}

TEST(EdsClientConnection, AListNeverAddedIsRefusedWithTheServicesReason)
{
    const std::string outcome = runTask(EdsWorker::shared().run<std::string>([] {
        startTaskService();
        GObjectRef<ESource> list = scratchTaskList("Never added");
        return opened(list.get());
    }));
    EXPECT_NE(outcome.find("No such source"), std::string::npos) << outcome;
}

} // namespace vosk::eds_client_connection_tests
