/*
 * Runs a callback after a fixed delay, using a generation counter to make outdated callbacks do
 * nothing.
 */
#include "Screens/Sidebar/AddedProjectsReveal.h"

#include <utility>

namespace vosk {

AddedProjectsReveal::AddedProjectsReveal(DeferredWork::Schedule schedule, QObject* parent)
    : QObject(parent)
    , m_schedule(std::move(schedule))
{
}

void AddedProjectsReveal::start(std::function<void()> reveal)
{
    cancel();
    m_isPending = true;
    const quint64 generation = m_generation;
    DeferredWork::runAfter(this, m_schedule, delay, [this, generation, reveal = std::move(reveal)] {
        // A second start raises the counter from 1 to 2, so the first callback still holds 1 and
        // returns.
        if (generation != m_generation)
            return;
        // Cleared before the call, so that a reveal which calls start again keeps its new pending
        // flag.
        m_isPending = false;
        reveal();
    });
}

void AddedProjectsReveal::cancel()
{
    ++m_generation;
    m_isPending = false;
}

} // namespace vosk
