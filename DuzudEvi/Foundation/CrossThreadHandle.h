#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>

namespace duzudevi {

// Calls one QObject from any thread. The object makes the handle in its
// constructor, hands out copies, and calls release() first thing in its
// destructor; from then on a call through any copy does nothing.
//
// A call runs on the object's own thread: at once when made there, else
// queued to that thread's event loop. It is never made while the handle's
// lock is held, and a queued call finds out again, when it runs, whether the
// object is still there. Reading a QPointer on another thread cannot give
// that promise: the object may be destroyed between the check and the call.
template<class Target>
class CrossThreadHandle {
public:
    using Call = std::function<void(Target& target)>;

    // A handle to nothing: every call is dropped.
    CrossThreadHandle() = default;

    explicit CrossThreadHandle(Target* target)
        : m_shared(std::make_shared<Shared>())
    {
        m_shared->target = target;
    }

    // Whether the call was made or queued; false once the object is gone.
    // A call that is not made is destroyed with what it holds.
    bool invoke(Call call) const
    {
        if (!m_shared)
            return false;
        std::unique_lock lock(m_shared->mutex);
        Target* target = m_shared->target;
        if (!target)
            return false;
        // QObject's own: a target may name something else thread().
        if (target->QObject::thread() == QThread::currentThread()) {
            // The object is destroyed on this thread only, so it outlives the call.
            lock.unlock();
            call(*target);
            return true;
        }
        // The lock keeps the object alive while the call is queued; Qt drops
        // a queued call whose receiver is destroyed before it runs.
        QMetaObject::invokeMethod(
            target,
            [shared = m_shared, call = std::move(call)] {
                if (Target* current = shared->current())
                    call(*current);
            },
            Qt::QueuedConnection);
        return true;
    }

    // Whether the object is still there (it may be gone a moment later).
    bool isAlive() const { return m_shared && m_shared->current(); }

    // On the object's thread: no call through any copy is made after this.
    void release() const
    {
        if (!m_shared)
            return;
        std::scoped_lock lock(m_shared->mutex);
        m_shared->target = nullptr;
    }

private:
    struct Shared {
        std::mutex mutex;
        Target* target = nullptr;

        Target* current()
        {
            std::scoped_lock lock(mutex);
            return target;
        }
    };

    std::shared_ptr<Shared> m_shared;
};

} // namespace duzudevi
