#include "Git/ProjectFileCoordinator.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitManager.h"
#include "Storage/ProjectLocations.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <future>
#include <memory>

#include <sys/stat.h>

namespace duzudevi {

// ---- Claims and accesses ----

ProjectFileCoordinator::Claim ProjectFileCoordinator::Claim::paths(QStringList reads, QStringList writes)
{
    return {Kind::paths, std::move(reads), std::move(writes)};
}

ProjectFileCoordinator::Claim ProjectFileCoordinator::Claim::scan()
{
    return {Kind::scan, {}, {}};
}

ProjectFileCoordinator::Claim ProjectFileCoordinator::Claim::tree()
{
    return {Kind::tree, {}, {}};
}

ProjectFileCoordinator::Access ProjectFileCoordinator::Access::read(QStringList paths)
{
    return {Kind::read, {}, std::move(paths)};
}

ProjectFileCoordinator::Access ProjectFileCoordinator::Access::write(QStringList writes, QStringList reads)
{
    return {Kind::write, std::move(writes), std::move(reads)};
}

ProjectFileCoordinator::Access ProjectFileCoordinator::Access::scan()
{
    return {Kind::scan, {}, {}};
}

ProjectFileCoordinator::Access ProjectFileCoordinator::Access::tree()
{
    return {Kind::tree, {}, {}};
}

// ---- Held claims ----

ProjectFileCoordinator::HeldClaim::HeldClaim(ProjectFileCoordinator& coordinator, Ticket ticket)
    : m_coordinator(&coordinator)
    , m_ticket(std::move(ticket))
{
}

ProjectFileCoordinator::HeldClaim::HeldClaim(HeldClaim&& other) noexcept
    : m_coordinator(std::exchange(other.m_coordinator, nullptr))
    , m_ticket(std::move(other.m_ticket))
{
}

ProjectFileCoordinator::HeldClaim& ProjectFileCoordinator::HeldClaim::operator=(HeldClaim&& other) noexcept
{
    if (this != &other) {
        release();
        m_coordinator = std::exchange(other.m_coordinator, nullptr);
        m_ticket = std::move(other.m_ticket);
    }
    return *this;
}

ProjectFileCoordinator::HeldClaim::~HeldClaim()
{
    release();
}

void ProjectFileCoordinator::HeldClaim::release()
{
    if (ProjectFileCoordinator* coordinator = std::exchange(m_coordinator, nullptr))
        coordinator->release(m_ticket);
}

// ---- Waiting coroutines ----

namespace {

// A coroutine waiting for its claim. Kept alive by the queued grant and then by
// the event that carries the grant to the coroutine's own thread. Exactly one
// party settles it: the event resumes the coroutine, or, when the coroutine
// can no longer be resumed (its thread stopped, its event was dropped unrun,
// or its frame went away), the claim is handed back so that the queue behind
// it moves on.
class SuspendedAcquire : public std::enable_shared_from_this<SuspendedAcquire> {
public:
    SuspendedAcquire(ProjectFileCoordinator& coordinator, std::coroutine_handle<> handle)
        : m_coordinator(coordinator)
        , m_handle(handle)
        , m_context(new QObject) // made on the waiting thread, so grants are posted there
    {
    }
    SuspendedAcquire(const SuspendedAcquire&) = delete;
    SuspendedAcquire& operator=(const SuspendedAcquire&) = delete;

    ~SuspendedAcquire()
    {
        if (m_grantedTicket && settle())
            m_coordinator.release(*m_grantedTicket);
        m_context->deleteLater();
    }

    // True for the one caller that decides what becomes of this wait.
    bool settle() { return !m_settled.exchange(true); }

    // Called on the releasing thread once the claim is recorded as held.
    void deliver(const ProjectFileCoordinator::Ticket& ticket)
    {
        m_grantedTicket = ticket;
        // A thread that stopped would keep the event, and the claim, forever.
        if (!m_context->thread()->isRunning()) {
            if (settle())
                m_coordinator.release(ticket);
            return;
        }
        QMetaObject::invokeMethod(
            m_context,
            [self = shared_from_this()] {
                if (self->settle())
                    self->m_handle.resume();
            },
            Qt::QueuedConnection);
    }

private:
    ProjectFileCoordinator& m_coordinator;
    std::coroutine_handle<> m_handle;
    QObject* m_context;
    std::optional<ProjectFileCoordinator::Ticket> m_grantedTicket;
    std::atomic<bool> m_settled = false;
};

} // namespace

class ProjectFileCoordinator::GrantAwaiter {
public:
    GrantAwaiter(ProjectFileCoordinator& coordinator, Claim claim, QString projectKey)
        : m_coordinator(coordinator)
        , m_claim(std::move(claim))
        , m_projectKey(std::move(projectKey))
    {
    }
    // The compiler may move the awaiter into the coroutine frame before it is
    // used; it is never moved once suspended.
    GrantAwaiter(GrantAwaiter&&) = default;
    GrantAwaiter& operator=(GrantAwaiter&&) = delete;

    // Acts only when the coroutine frame is destroyed while it waits: the
    // claim is withdrawn so that it cannot block the queue.
    ~GrantAwaiter()
    {
        if (const std::shared_ptr<SuspendedAcquire> waiting = m_waiting.lock(); waiting && waiting->settle())
            m_coordinator.withdraw(m_ticket);
    }

    bool await_ready() const noexcept { return false; }

    // Decides and queues under the coordinator's lock, so no release can slip
    // in between; returns false (go on at once) when granted immediately.
    bool await_suspend(std::coroutine_handle<> handle)
    {
        auto waiting = std::make_shared<SuspendedAcquire>(m_coordinator, handle);
        const Admission admission = m_coordinator.admit(
            std::move(m_claim), m_projectKey, [waiting](const Ticket& ticket) { waiting->deliver(ticket); });
        m_ticket = admission.ticket;
        if (admission.grantedAtOnce)
            return false;
        m_waiting = waiting;
        return true;
    }

    Ticket await_resume() const { return m_ticket; }

private:
    ProjectFileCoordinator& m_coordinator;
    Claim m_claim;
    QString m_projectKey;
    Ticket m_ticket;
    std::weak_ptr<SuspendedAcquire> m_waiting;
};

// ---- Acquiring and releasing ----

ProjectFileCoordinator& ProjectFileCoordinator::shared()
{
    static ProjectFileCoordinator coordinator;
    return coordinator;
}

QCoro::Task<ProjectFileCoordinator::HeldClaim> ProjectFileCoordinator::acquire(Claim claim, QString projectKey)
{
    Ticket ticket = co_await GrantAwaiter(*this, std::move(claim), std::move(projectKey));
    // Held from here on: if nobody awaits this task any more, the result is
    // destroyed with it and the claim given back.
    co_return HeldClaim(*this, std::move(ticket));
}

ProjectFileCoordinator::HeldClaim ProjectFileCoordinator::acquireBlocking(const Claim& claim, const QString& projectKey)
{
    auto granted = std::make_shared<std::promise<void>>();
    std::future<void> grant = granted->get_future();
    const Admission admission = admit(claim, projectKey, [granted](const Ticket&) { granted->set_value(); });
    if (!admission.grantedAtOnce)
        grant.wait();
    return HeldClaim(*this, admission.ticket);
}

void ProjectFileCoordinator::release(const Ticket& ticket)
{
    removeAndGrant(ticket, false);
}

void ProjectFileCoordinator::withdraw(const Ticket& ticket)
{
    removeAndGrant(ticket, true);
}

ProjectFileCoordinator::Admission ProjectFileCoordinator::admit(Claim claim, const QString& projectKey, Grant grant)
{
    std::scoped_lock lock(m_mutex);
    const quint64 id = ++m_lastTicketID;
    ProjectState& state = m_projects[projectKey];
    // Nobody overtakes a queued claim, even one that would fit beside the holders.
    if (state.waiting.empty() && isCompatible(claim, state.holders)) {
        state.holders.emplace(id, std::move(claim));
        return {Ticket{projectKey, id}, true};
    }
    state.waiting.push_back(Waiter{id, std::move(claim), std::move(grant)});
    return {Ticket{projectKey, id}, false};
}

void ProjectFileCoordinator::removeAndGrant(const Ticket& ticket, bool alsoWhileWaiting)
{
    std::vector<std::pair<Grant, Ticket>> granted;
    {
        std::scoped_lock lock(m_mutex);
        const auto found = m_projects.find(ticket.project);
        if (found == m_projects.end())
            return;
        ProjectState& state = found->second;
        state.holders.erase(ticket.id);
        if (alsoWhileWaiting)
            std::erase_if(state.waiting, [&](const Waiter& waiter) { return waiter.id == ticket.id; });
        // A head that cannot be granted blocks everything behind it.
        while (!state.waiting.empty() && isCompatible(state.waiting.front().claim, state.holders)) {
            Waiter next = std::move(state.waiting.front());
            state.waiting.pop_front();
            state.holders.emplace(next.id, std::move(next.claim));
            granted.emplace_back(std::move(next.grant), Ticket{ticket.project, next.id});
        }
        if (state.holders.empty() && state.waiting.empty())
            m_projects.erase(found);
    }
    // Outside the lock: a grant may hand a claim straight back.
    for (auto& [grant, grantedTicket] : granted)
        grant(grantedTicket);
}

quint64 ProjectFileCoordinator::lastTicketID() const
{
    std::scoped_lock lock(m_mutex);
    return m_lastTicketID;
}

std::optional<ProjectFileCoordinator::ProjectSnapshot> ProjectFileCoordinator::snapshot(const QString& projectKey) const
{
    std::scoped_lock lock(m_mutex);
    const auto found = m_projects.find(projectKey);
    if (found == m_projects.end())
        return std::nullopt;
    ProjectSnapshot result;
    for (const auto& [id, claim] : found->second.holders)
        result.holders.push_back(id);
    for (const Waiter& waiter : found->second.waiting)
        result.waiting.push_back(waiter.id);
    return result;
}

// ---- Claim paths and compatibility ----

QString ProjectFileCoordinator::claimPath(const QString& path, const QString& root)
{
    return Paths::relativeInside(Paths::standardized(root), Paths::standardized(path)).value_or(QString()).toLower();
}

ProjectFileCoordinator::Claim ProjectFileCoordinator::claim(const Access& access, const QString& root)
{
    const auto claimPaths = [&root](const QStringList& paths) {
        QStringList result;
        for (const QString& path : paths)
            result.append(claimPath(path, root));
        return result;
    };
    switch (access.kind) {
    case Access::Kind::read:
    case Access::Kind::write:
        return Claim::paths(claimPaths(access.reads), claimPaths(access.writes));
    case Access::Kind::scan:
        return Claim::scan();
    case Access::Kind::tree:
        return Claim::tree();
    }
    return Claim::tree();
}

namespace {

using Claim = ProjectFileCoordinator::Claim;

bool overlap(const QString& first, const QString& second)
{
    return first.isEmpty() || second.isEmpty() || Paths::contains(first, second) || Paths::contains(second, first);
}

bool anyOverlap(const QStringList& firstPaths, const QStringList& secondPaths)
{
    return std::any_of(firstPaths.begin(), firstPaths.end(), [&](const QString& first) {
        return std::any_of(secondPaths.begin(), secondPaths.end(),
                           [&](const QString& second) { return overlap(first, second); });
    });
}

bool conflict(const Claim& incoming, const Claim& held)
{
    if (incoming.kind == Claim::Kind::tree || held.kind == Claim::Kind::tree)
        return true;
    if (incoming.kind == Claim::Kind::scan || held.kind == Claim::Kind::scan)
        return false;
    // Reads never conflict with reads.
    return anyOverlap(held.writes, incoming.reads) || anyOverlap(held.writes, incoming.writes)
        || anyOverlap(incoming.writes, held.reads);
}

} // namespace

bool ProjectFileCoordinator::isCompatible(const Claim& claim, const std::map<quint64, Claim>& holders)
{
    return std::none_of(holders.begin(), holders.end(), [&](const auto& holder) { return conflict(claim, holder.second); });
}

QString ProjectFileCoordinator::projectKey(const QString& root)
{
    return Paths::resolved(root);
}

// ---- Claim plans ----

namespace {

// One project of a claim plan and the claim paths gathered for it.
struct PlanEntry {
    explicit PlanEntry(QString projectRoot)
        : root(std::move(projectRoot))
    {
    }

    QString root;
    QStringList reads;
    QStringList writes;
    bool touched = false;
};

// A folder that the paths of an access are matched against, lexically.
struct MatchFolder {
    QString standardizedRoot;
    QString key;
};

// Gathers the paths of an access per project, in ascending key order.
class ClaimPlanner {
public:
    explicit ClaimPlanner(const QStringList& roots)
        : m_anywhere(Vidiv::projectsAnywhere())
    {
        if (m_anywhere)
            addProjectRoots(roots);
        else
            addPlainRoots(roots);
    }

    void add(const QString& path, bool isWrite)
    {
        const std::optional<MatchFolder> match = matchFor(path);
        if (!match)
            return; // outside every root: nothing to claim
        PlanEntry& entry = m_entries.at(match->key);
        (isWrite ? entry.writes : entry.reads).append(ProjectFileCoordinator::claimPath(path, match->standardizedRoot));
        entry.touched = true;
    }

    std::vector<ProjectFileCoordinator::PlannedClaim> plan(ProjectFileCoordinator::Access::Kind kind) const
    {
        using Kind = ProjectFileCoordinator::Access::Kind;
        std::vector<ProjectFileCoordinator::PlannedClaim> result;
        for (const auto& [key, entry] : m_entries) {
            switch (kind) {
            case Kind::read:
            case Kind::write:
                if (entry.touched)
                    result.push_back({entry.root, Claim::paths(entry.reads, entry.writes)});
                break;
            case Kind::scan:
                result.push_back({entry.root, Claim::scan()});
                break;
            case Kind::tree:
                result.push_back({entry.root, Claim::tree()});
                break;
            }
        }
        return result;
    }

private:
    // Folder mode: the roots are the projects. A path belongs to the first
    // root in key order that holds it. Roots that share a key (one reached
    // through a link) make one project, so nobody waits for their own claim.
    void addPlainRoots(const QStringList& roots)
    {
        std::vector<std::pair<QString, QString>> keyedRoots; // key, root
        for (const QString& root : roots)
            keyedRoots.emplace_back(ProjectFileCoordinator::projectKey(root), root);
        std::stable_sort(keyedRoots.begin(), keyedRoots.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, root] : keyedRoots) {
            m_entries.try_emplace(key, PlanEntry{root});
            m_matchOrder.push_back({Paths::standardized(root), key});
        }
    }

    // Anywhere mode: each root stands for the project that holds it; a later
    // root with the same key replaces the earlier one.
    void addProjectRoots(const QStringList& roots)
    {
        for (const QString& root : roots) {
            const QString projectRoot = ProjectFileCoordinator::projectRoot(root);
            m_entries.insert_or_assign(ProjectFileCoordinator::projectKey(projectRoot), PlanEntry{projectRoot});
        }
        for (const auto& [key, entry] : m_entries)
            m_matchOrder.push_back({Paths::standardized(entry.root), key});
        sortOutermostFirst();
    }

    void sortOutermostFirst()
    {
        std::stable_sort(m_matchOrder.begin(), m_matchOrder.end(),
                         [](const MatchFolder& a, const MatchFolder& b) { return a.key.size() < b.key.size(); });
    }

    std::optional<MatchFolder> matchFor(const QString& path)
    {
        const QString target = Paths::standardized(path);
        for (const MatchFolder& folder : m_matchOrder) {
            if (Paths::contains(folder.standardizedRoot, target))
                return folder;
        }
        if (!m_anywhere)
            return std::nullopt;
        // No path is left out in anywhere mode: it claims in its own project.
        const QString projectRoot = ProjectFileCoordinator::projectRoot(path);
        MatchFolder own{Paths::standardized(projectRoot), ProjectFileCoordinator::projectKey(projectRoot)};
        m_entries.try_emplace(own.key, PlanEntry{projectRoot});
        m_matchOrder.push_back(own);
        sortOutermostFirst();
        return own;
    }

    bool m_anywhere;
    std::map<QString, PlanEntry> m_entries; // by project key, in ascending order
    std::vector<MatchFolder> m_matchOrder;
};

} // namespace

std::vector<ProjectFileCoordinator::PlannedClaim> ProjectFileCoordinator::claimPlan(const Access& access,
                                                                                     const QStringList& roots)
{
    ClaimPlanner planner(roots);
    for (const QString& path : access.writes)
        planner.add(path, true);
    for (const QString& path : access.reads)
        planner.add(path, false);
    return planner.plan(access.kind);
}

std::vector<ProjectFileCoordinator::KeyedClaim> ProjectFileCoordinator::keyedPlan(const Access& access,
                                                                                  const QStringList& roots)
{
    if (!Vidiv::projectsAnywhere() && roots.size() == 1)
        return {{projectKey(roots.first()), claim(access, roots.first())}};
    std::vector<KeyedClaim> result;
    for (PlannedClaim& step : claimPlan(access, roots))
        result.push_back({projectKey(step.root), std::move(step.claim)});
    return result;
}

// ---- Project roots ----

namespace {

bool existsWithoutFollowing(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The outermost of the folders considered that holds the target; among equal
// lengths the first one considered stays.
class OutermostFolder {
public:
    explicit OutermostFolder(QString target)
        : m_target(std::move(target))
    {
    }

    void consider(const QString& folder)
    {
        const QString candidate = Paths::standardized(folder);
        if (Paths::contains(candidate, m_target) && (!m_best || candidate.size() < m_best->size()))
            m_best = candidate;
    }

    bool found() const { return m_best.has_value(); }
    const QString& target() const { return m_target; }
    QString result() const { return m_best.value_or(QStringLiteral("/")); }

private:
    QString m_target;
    std::optional<QString> m_best;
};

void considerRegisteredProjects(OutermostFolder& outermost)
{
    for (const ProjectLocations::Location& location : ProjectLocations::shared()->activeLocations()) {
        outermost.consider(location.path);
        // A registered folder inside a larger repository makes the repository
        // the project of everything in it.
        if (const std::optional<QString> repository = GitManager::repositoryRoot(location.path))
            outermost.consider(*repository);
    }
}

void considerEnclosingRepository(OutermostFolder& outermost)
{
    QString holder = outermost.target();
    if (!QFileInfo(holder).isDir())
        holder = Paths::parent(holder);
    if (existsWithoutFollowing(Paths::appending(holder, QStringLiteral(".git"))))
        outermost.consider(holder);
    else if (const std::optional<QString> repository = GitManager::repositoryRoot(holder))
        outermost.consider(*repository);
}

void considerChatFolder(OutermostFolder& outermost)
{
    const std::optional<QString> chats = Vidiv::chatsDirectory();
    if (!chats)
        return;
    const QString chatsFolder = Paths::standardized(*chats);
    const std::optional<QString> below = Paths::relativeInside(chatsFolder, outermost.target());
    if (!below || below->isEmpty())
        return;
    const QStringList pieces = below->split(u'/', Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        outermost.consider(Paths::appending(chatsFolder, pieces.first()));
}

} // namespace

QString ProjectFileCoordinator::projectRoot(const QString& path)
{
    if (!Vidiv::projectsAnywhere())
        return path;
    OutermostFolder outermost(Paths::standardized(path));
    considerRegisteredProjects(outermost);
    if (!outermost.found())
        considerEnclosingRepository(outermost);
    if (!outermost.found())
        considerChatFolder(outermost);
    return outermost.result();
}

} // namespace duzudevi
