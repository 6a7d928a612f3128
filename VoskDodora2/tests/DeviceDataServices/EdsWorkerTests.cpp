/*
 * Hands small jobs to the shared EDS worker and waits for each with runTask. The results show that
 * a job runs on another thread than the caller's, can use the source registry there, and passes
 * its result or its exception back.
 */
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"

#include "RunTask.h"

#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace vosk;
using testsupport::runTask;

namespace {

// The built-in sources every fresh registry has.
QStringList builtInSourceUids()
{
    ESourceRegistry* registry = EdsWorker::shared().registry();
    QStringList uids;
    for (const char* uid : {"system-address-book", "system-calendar", "system-task-list"}) {
        // A source the registry lacks is left out, so the comparison in the test fails instead of
        // a null being read.
        if (ESource* source = e_source_registry_ref_source(registry, uid)) {
            uids << QString::fromUtf8(e_source_get_uid(source));
            g_object_unref(source);
        }
    }
    return uids;
}

} // namespace

TEST(EdsWorker, JobsRunOnTheWorkerThreadAndReachTheRegistry)
{
    QThread* const caller = QThread::currentThread();
    const auto [uids, ranOn] = runTask(EdsWorker::shared().run<std::pair<QStringList, QThread*>>([] {
        return std::pair{builtInSourceUids(), QThread::currentThread()};
    }));
    EXPECT_NE(ranOn, caller);
    EXPECT_EQ(uids, (QStringList{"system-address-book", "system-calendar", "system-task-list"}));
    EXPECT_EQ(QThread::currentThread(), caller);
}

TEST(EdsWorker, WhatAJobThrowsReachesTheCaller)
{
    EXPECT_THROW(runTask(EdsWorker::shared().run<int>([]() -> int { throw std::runtime_error("refused"); })),
                 std::runtime_error);
    // The worker still takes jobs after one has thrown.
    EXPECT_NO_THROW(runTask(EdsWorker::shared().run<void>([] {})));
}
