#include "RunTask.h"

#include "Foundation/SerialQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>

// The service awaits work on its serial queues with the shared foundation's run().
TEST(QueueJobs, ValuesAndErrorsReachTheAwaitingCoroutineFromTheQueue)
{
    duzudevi::SerialQueue queue("radureriredad.tests.jobs");
    std::function<bool()> onQueue = [&queue] { return queue.isCurrentThread(); };
    EXPECT_TRUE(testsupport::runTask(queue.run(onQueue)));
    std::function<int()> failing = []() -> int { throw std::runtime_error("job failed"); };
    EXPECT_THROW(testsupport::runTask(queue.run(failing)), std::runtime_error);
}
