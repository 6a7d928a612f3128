#include "ToolEngine/BatchThreads.h"

#include <QEventLoop>
#include <QThread>

namespace duzudevi {

namespace {

// Arguments by value: the frame owns them across suspensions.
QCoro::Task<> runThenQuit(std::function<QCoro::Task<>()> work, std::shared_ptr<bool> ended, QEventLoop* loop)
{
    try {
        co_await work();
    } catch (...) {
        // The work answers its own failures; the thread must end whatever happens.
    }
    *ended = true;
    loop->quit();
}

void runOnThisThread(const std::function<QCoro::Task<>()>& work)
{
    QEventLoop loop;
    auto ended = std::make_shared<bool>(false);
    runThenQuit(work, ended, &loop);
    // Work that finished without suspending has already asked to quit.
    if (!*ended)
        loop.exec();
}

} // namespace

BatchThreads::~BatchThreads()
{
    std::lock_guard lock(m_mutex);
    for (const std::unique_ptr<QThread>& thread : m_threads)
        thread->wait();
}

void BatchThreads::start(std::function<QCoro::Task<>()> work)
{
    std::lock_guard lock(m_mutex);
    reapFinished();
    std::function<void()> body = [work = std::move(work)] { runOnThisThread(work); };
    std::unique_ptr<QThread> thread(QThread::create(std::move(body)));
    thread->setObjectName(QStringLiteral("ToolBatch"));
    thread->start();
    m_threads.push_back(std::move(thread));
}

void BatchThreads::reapFinished()
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace duzudevi
