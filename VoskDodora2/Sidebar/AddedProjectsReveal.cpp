/*
 * Holds back newly added projects from the sidebar until the list can show them arriving. The ids
 * known before an adding are stored in the sidebar state as a limit, and clearing that limit
 * reveals the rest. recordProjectsBeforeAdding must run first, since revealNewProjects does
 * nothing without a stored limit.
 */
#include "Sidebar/AddedProjectsReveal.h"

#include "Sidebar/SidebarState.h"

#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

namespace vosk {

AddedProjectsReveal::AddedProjectsReveal(
    SidebarState& state, duzudevi::ProjectsManager& projects, List list, HomeSleep sleep, Tap tap, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_projects(projects)
    , m_list(std::move(list))
    , m_sleep(std::move(sleep))
    , m_tap(std::move(tap))
{
}

AddedProjectsReveal::~AddedProjectsReveal()
{
    cancel();
}

void AddedProjectsReveal::cancel()
{
    if (m_running)
        m_running->cancel();
    m_running.reset();
}

void AddedProjectsReveal::recordProjectsBeforeAdding()
{
    cancel();
    // A limit still in place from an earlier adding is kept, so its unrevealed projects are not
    // counted as old ones.
    if (m_state.projectIDsBeforeAdding())
        return;
    QSet<QString> ids;
    for (const auto& project : m_projects.projects())
        ids.insert(project->id());
    m_state.setProjectIDsBeforeAdding(std::move(ids));
}

void AddedProjectsReveal::revealNewProjects(const QSet<QString>& addedIDs)
{
    cancel();
    if (!m_state.projectIDsBeforeAdding())
        return;
    // Nothing was added, so the limit goes without a tap.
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
    // The task holds only a guarded pointer and its own copy of the sleep, so it can outlast this
    // object.
    duzudevi::launchTask(this, QStringLiteral("revealAddedProjects"),
        [self = QPointer(this), sleep = m_sleep, cancellation] { return scrollThenReveal(self, sleep, cancellation); });
}

QCoro::Task<> AddedProjectsReveal::scrollThenReveal(
    QPointer<AddedProjectsReveal> self, HomeSleep sleep, duzudevi::CancellationToken cancellation)
{
    try {
        co_await sleep(scrollWait, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
    // The object may have been destroyed, or the reveal called off, during the wait.
    if (!self || cancellation.isCancelled())
        co_return;
    self->m_running.reset();
    self->clearLimit(true);
}

void AddedProjectsReveal::clearLimit(bool tapped)
{
    m_state.setProjectIDsBeforeAdding(std::nullopt);
    if (tapped && m_tap)
        m_tap(tapIntensity);
}

} // namespace vosk
