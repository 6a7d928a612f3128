/*
 * Holds back added projects by keeping the IDs from before the add in the sidebar's state, and
 * lifts that limit at once or after a scroll to the top. recordProjectsBeforeAdding() has to come
 * first: without its set, revealNewProjects() does no more than cancel. m_running holds the
 * waiting task's token and is empty when none waits.
 */
#include "Screens/Sidebar/NewProjectsReveal.h"

#include "Screens/Sidebar/SidebarState.h"

#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

namespace vosk {

NewProjectsReveal::NewProjectsReveal(
    SidebarState& state, duzudevi::ProjectsManager& projects, List list, HomeSleep sleep, Tap tap, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_projects(projects)
    , m_list(std::move(list))
    , m_sleep(std::move(sleep))
    , m_tap(std::move(tap))
{
}

NewProjectsReveal::~NewProjectsReveal()
{
    cancel();
}

void NewProjectsReveal::cancel()
{
    if (m_running)
        m_running->cancel();
    m_running.reset();
}

void NewProjectsReveal::recordProjectsBeforeAdding()
{
    cancel();
    // The earlier set stays, so projects of two adds in a row both count as new.
    if (m_state.projectIDsBeforeAdding())
        return;
    QSet<QString> ids;
    for (const auto& project : m_projects.projects())
        ids.insert(project->id());
    m_state.setProjectIDsBeforeAdding(std::move(ids));
}

void NewProjectsReveal::revealNewProjects(const QSet<QString>& addedIDs)
{
    cancel();
    if (!m_state.projectIDsBeforeAdding())
        return;
    if (addedIDs.isEmpty()) {
        clearLimit(false);
        return;
    }
    if (!m_list.hasVisibleProjects() || m_list.isScrolledToTop()) {
        clearLimit(true);
        return;
    }
    m_list.scrollToTop();
    const duzudevi::CancellationToken cancellation;
    m_running = cancellation;
    duzudevi::launchTask(this, QStringLiteral("revealAddedProjects"),
        [self = QPointer(this), sleep = m_sleep, cancellation] { return scrollThenReveal(self, sleep, cancellation); });
}

// Static, with arguments by value: the coroutine's frame owns them, so neither the lambda nor the
// object has to outlive the wait.
QCoro::Task<> NewProjectsReveal::scrollThenReveal(
    QPointer<NewProjectsReveal> self, HomeSleep sleep, duzudevi::CancellationToken cancellation)
{
    try {
        co_await sleep(scrollWait, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
    // A cancel may come between the sleep's end and this point; m_running may then belong to a
    // newer reveal and must not be reset here.
    if (!self || cancellation.isCancelled())
        co_return;
    self->m_running.reset();
    self->clearLimit(true);
}

void NewProjectsReveal::clearLimit(bool tapped)
{
    m_state.setProjectIDsBeforeAdding(std::nullopt);
    if (tapped && m_tap)
        m_tap(tapIntensity);
}

} // namespace vosk
