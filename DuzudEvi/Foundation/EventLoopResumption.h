#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <coroutine>
#include <type_traits>
#include <utility>

namespace duzudevi {

// Awaits a future as co_await on a QFuture does, but always resumes the
// awaiting coroutine from its own thread's event loop, even when the future
// has finished already. A caller that starts the work then never sees its
// end inside the call that started it, however quick the work was: what
// follows the end happens at the same point every time.
template<class T>
class EventLoopResumption {
public:
    explicit EventLoopResumption(QFuture<T> future)
        : m_future(std::move(future))
    {
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto* watcher = new QFutureWatcher<T>;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, waiting] {
            // Later: the resumed coroutine may run to its end from inside this signal.
            watcher->deleteLater();
            waiting.resume();
        });
        // The end of a finished future is posted to the watcher, not told at once.
        watcher->setFuture(m_future);
    }

    // The future's result, or what its work threw.
    T await_resume()
    {
        if constexpr (std::is_void_v<T>)
            m_future.waitForFinished();
        else
            return m_future.result();
    }

private:
    QFuture<T> m_future;
};

// Resumes the awaiting coroutine on a later turn of its thread's event loop,
// with nothing to wait for: the call that started the coroutine ends first.
inline EventLoopResumption<void> laterEventLoopTurn()
{
    return EventLoopResumption<void>(QtFuture::makeReadyFuture());
}

} // namespace duzudevi
