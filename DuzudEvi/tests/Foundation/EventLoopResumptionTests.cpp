#include "Foundation/EventLoopResumption.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace duzudevi;

namespace {

QCoro::Task<int> resumedFromEventLoop(QFuture<int> future)
{
    co_return co_await EventLoopResumption<int>(std::move(future));
}

QCoro::Task<> voidResumedFromEventLoop(QFuture<void> future)
{
    co_await EventLoopResumption<void>(std::move(future));
}

QCoro::Task<> markedOnALaterTurn(std::shared_ptr<bool> marked)
{
    co_await laterEventLoopTurn();
    *marked = true;
}

} // namespace

TEST(EventLoopResumption, AFinishedFutureStillResumesTheCoroutineFromTheEventLoop)
{
    QCoro::Task<int> task = resumedFromEventLoop(QtFuture::makeReadyFuture(7));
    EXPECT_FALSE(task.isReady()) << "not inside the call that awaited";
    EXPECT_EQ(testsupport::runTask(std::move(task)), 7);

    QCoro::Task<> done = voidResumedFromEventLoop(QtFuture::makeReadyFuture());
    EXPECT_FALSE(done.isReady());
    EXPECT_NO_THROW(testsupport::runTask(std::move(done)));
}

TEST(EventLoopResumption, WhatTheWorkThrewReachesTheAwaitingCoroutine)
{
    QFutureInterface<int> failed;
    failed.reportStarted();
    failed.reportException(std::make_exception_ptr(std::runtime_error("disk gone")));
    failed.reportFinished();
    EXPECT_THROW(testsupport::runTask(resumedFromEventLoop(failed.future())), std::runtime_error);
}

TEST(EventLoopResumption, ALaterTurnComesOnlyAfterTheCallThatAskedForIt)
{
    const auto marked = std::make_shared<bool>(false);
    QCoro::Task<> task = markedOnALaterTurn(marked);
    EXPECT_FALSE(*marked);
    testsupport::runTask(std::move(task));
    EXPECT_TRUE(*marked);
}
