#include "Foundation/CrossThreadHandle.h"
#include "RunTask.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace duzudevi;

namespace {

// An object of this thread that knows where its calls ran.
class Target : public QObject {
public:
    Target()
        : m_self(this)
    {
    }
    ~Target() override { m_self.release(); }

    CrossThreadHandle<Target> handle() const { return m_self; }

    std::vector<QThread*> callThreads;

private:
    CrossThreadHandle<Target> m_self;
};

// Records the thread of each call; the token is destroyed with a dropped call.
CrossThreadHandle<Target>::Call recordingCall(std::shared_ptr<int> token)
{
    return [token](Target& target) { target.callThreads.push_back(QThread::currentThread()); };
}

void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(CrossThreadHandle, CallsRunOnTheObjectsThreadAtOnceWhenMadeThere)
{
    Target target;
    const CrossThreadHandle<Target> handle = target.handle();
    EXPECT_TRUE(handle.invoke(recordingCall(nullptr)));
    ASSERT_EQ(target.callThreads.size(), 1u) << "a call on the object's thread is made at once";

    bool queued = false;
    std::thread([&] { queued = handle.invoke(recordingCall(nullptr)); }).join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(target.callThreads.size(), 1u) << "a call from elsewhere waits for the object's event loop";
    ASSERT_TRUE(testsupport::waitUntil([&] { return target.callThreads.size() == 2; }));
    EXPECT_EQ(target.callThreads[1], QThread::currentThread());
}

TEST(CrossThreadHandle, NoCallReachesAnObjectThatIsGone)
{
    struct Case {
        const char* name;
        bool destroyed;
    };
    for (const Case& current : {Case{"released", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(current.name);
        auto target = std::make_unique<Target>();
        const CrossThreadHandle<Target> handle = target->handle();
        auto queuedToken = std::make_shared<int>();
        std::thread([&] { handle.invoke(recordingCall(queuedToken)); }).join();

        // The call was queued while the object lived; it must not run after.
        if (current.destroyed)
            target.reset();
        else
            handle.release();
        processEvents();
        if (target) {
            EXPECT_TRUE(target->callThreads.empty());
        }
        EXPECT_EQ(queuedToken.use_count(), 1) << "the dropped call still holds what it captured";

        auto lateToken = std::make_shared<int>();
        bool made = true;
        std::thread([&] { made = handle.invoke(recordingCall(lateToken)); }).join();
        EXPECT_FALSE(made);
        EXPECT_FALSE(handle.invoke(recordingCall(lateToken)));
        EXPECT_EQ(lateToken.use_count(), 1);
    }
}

TEST(CrossThreadHandle, AnEmptyHandleDropsEveryCall)
{
    const CrossThreadHandle<Target> nowhere;
    EXPECT_FALSE(nowhere.invoke(recordingCall(nullptr)));
    nowhere.release();
}
