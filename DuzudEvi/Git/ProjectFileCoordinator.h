#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace duzudevi {

// Advisory claims on a project's files. Before an operation touches a project
// it claims the paths it reads and writes, a scan of the project or its whole
// tree. A claim compatible with those held is granted at once; otherwise it
// waits, and waiting claims are granted strictly in arrival order, so a stream
// of readers cannot starve a writer. Nothing on disk enforces the claims.
//
// Callable from any thread. Coroutines await `acquire` and resume on their own
// thread, which must run a Qt event loop; worker threads without one use the
// blocking forms. Claims are not re-entrant: an operation that holds a claim on
// a project must not ask for another on the same project before giving the
// first back, or it may wait for itself.
class ProjectFileCoordinator {
public:
    // What an operation holds on one project. Claim paths are relative to the
    // project's root and lower-cased; "" stands for the whole project, and a
    // path covers everything below it.
    struct Claim {
        enum class Kind { paths, scan, tree };

        Kind kind = Kind::paths;
        QStringList reads;
        QStringList writes;

        static Claim paths(QStringList reads, QStringList writes);
        // Reads across the project without naming files.
        static Claim scan();
        // May change anything in the project.
        static Claim tree();

        bool operator==(const Claim&) const = default;
    };

    // What an operation does, in absolute paths.
    struct Access {
        enum class Kind { read, write, scan, tree };

        Kind kind = Kind::read;
        QStringList writes;
        QStringList reads;

        static Access read(QStringList paths);
        static Access write(QStringList writes, QStringList reads = {});
        static Access scan();
        static Access tree();

        bool operator==(const Access&) const = default;
    };

    // Proof of a granted claim on the project with the given key.
    struct Ticket {
        QString project;
        quint64 id = 0;

        bool operator==(const Ticket&) const = default;
    };

    // A granted claim, given back when this object goes, whatever way the
    // operation ends. Must not outlive its coordinator.
    class HeldClaim {
    public:
        HeldClaim() = default;
        HeldClaim(ProjectFileCoordinator& coordinator, Ticket ticket);
        HeldClaim(HeldClaim&& other) noexcept;
        HeldClaim& operator=(HeldClaim&& other) noexcept;
        HeldClaim(const HeldClaim&) = delete;
        HeldClaim& operator=(const HeldClaim&) = delete;
        ~HeldClaim();

        bool isHeld() const { return m_coordinator != nullptr; }
        const Ticket& ticket() const { return m_ticket; }
        // Gives the claim back early; later calls do nothing.
        void release();

    private:
        ProjectFileCoordinator* m_coordinator = nullptr;
        Ticket m_ticket;
    };

    // One root of a claim plan and what is claimed under it.
    struct PlannedClaim {
        QString root;
        Claim claim;

        bool operator==(const PlannedClaim&) const = default;
    };

    // A project's claims as they stand: holder ids ascending, waiting ids oldest first.
    struct ProjectSnapshot {
        std::vector<quint64> holders;
        std::vector<quint64> waiting;

        bool operator==(const ProjectSnapshot&) const = default;
    };

    ProjectFileCoordinator() = default;
    ProjectFileCoordinator(const ProjectFileCoordinator&) = delete;
    ProjectFileCoordinator& operator=(const ProjectFileCoordinator&) = delete;

    // The application-wide coordinator; lives as long as the process.
    static ProjectFileCoordinator& shared();

    // Completes once the claim is granted. Cancelling the caller has no effect:
    // the claim stays queued until it is granted. A claim granted to a task
    // nobody awaits any more, or to a coroutine whose thread has stopped, is
    // given back at once so that the queue behind it moves on.
    QCoro::Task<HeldClaim> acquire(Claim claim, QString projectKey);
    // The same for worker threads without an event loop: blocks until granted.
    HeldClaim acquireBlocking(const Claim& claim, const QString& projectKey);
    // Gives a claim back and grants what the queue's head now allows. A ticket
    // that is not held removes nothing.
    void release(const Ticket& ticket);

    // Holds the claim of the access on the root exactly while the body runs.
    // The body returns a QCoro::Task; its result or error is passed on after
    // the claim was given back.
    template<class Body>
    std::invoke_result_t<Body&> withClaim(Access access, QString root, Body body)
    {
        return runHolding({{projectKey(root), claim(access, root)}}, std::move(body));
    }

    // Holds one claim per project the access touches (see claimPlan), taken in
    // ascending key order so that two such operations cannot wait for each
    // other in a cycle, and given back in reverse order. In folder mode a
    // single root is treated as by withClaim: paths outside it claim it whole.
    template<class Body>
    std::invoke_result_t<Body&> withClaims(Access access, QStringList roots, Body body)
    {
        return runHolding(keyedPlan(access, roots), std::move(body));
    }

    // withClaim for worker threads: the body is plain synchronous work.
    template<class Body>
    std::invoke_result_t<Body&> withClaimBlocking(const Access& access, const QString& root, Body body)
    {
        HeldClaim held = acquireBlocking(claim(access, root), projectKey(root));
        return body();
    }

    quint64 lastTicketID() const;
    // Nothing while the project has neither holders nor waiters.
    std::optional<ProjectSnapshot> snapshot(const QString& projectKey) const;

    // The path relative to the root, lower-cased; "" for the root itself and
    // for anything outside it. Lexical: links are not resolved.
    static QString claimPath(const QString& path, const QString& root);
    static Claim claim(const Access& access, const QString& root);
    static bool isCompatible(const Claim& claim, const std::map<quint64, Claim>& holders);
    // The projects an access over several roots touches, in ascending key
    // order, each once, with what is claimed there.
    static std::vector<PlannedClaim> claimPlan(const Access& access, const QStringList& roots);
    // The root's standardized path with symbolic links resolved.
    static QString projectKey(const QString& root);
    // In projects-anywhere mode, the folder of the project that holds the path
    // (never nothing: the file-system root at worst); otherwise the path itself.
    static QString projectRoot(const QString& path);

private:
    using Grant = std::function<void(const Ticket&)>;

    struct Waiter {
        quint64 id = 0;
        Claim claim;
        Grant grant; // called once, outside the lock, after the claim was recorded as held
    };

    struct ProjectState {
        std::map<quint64, Claim> holders;
        std::deque<Waiter> waiting;
    };

    struct Admission {
        Ticket ticket;
        bool grantedAtOnce = false;
    };

    struct KeyedClaim {
        QString key;
        Claim claim;
    };

    // Several claims, given back in the reverse order of acquisition.
    class HeldClaimStack {
    public:
        HeldClaimStack() = default;
        HeldClaimStack(const HeldClaimStack&) = delete;
        HeldClaimStack& operator=(const HeldClaimStack&) = delete;
        ~HeldClaimStack()
        {
            while (!m_claims.empty())
                m_claims.pop_back();
        }
        void push(HeldClaim claim) { m_claims.push_back(std::move(claim)); }

    private:
        std::vector<HeldClaim> m_claims;
    };

    class GrantAwaiter;

    template<class Body>
    std::invoke_result_t<Body&> runHolding(std::vector<KeyedClaim> plan, Body body)
    {
        HeldClaimStack held;
        for (KeyedClaim& step : plan)
            held.push(co_await acquire(std::move(step.claim), std::move(step.key)));
        co_return co_await body();
    }

    static std::vector<KeyedClaim> keyedPlan(const Access& access, const QStringList& roots);

    // Records the claim as held when nothing is queued and it fits beside the
    // holders; otherwise queues it with the grant to call later.
    Admission admit(Claim claim, const QString& projectKey, Grant grant);
    // Takes a claim back from a caller that went away while it waited or
    // before it learnt of its grant.
    void withdraw(const Ticket& ticket);
    void removeAndGrant(const Ticket& ticket, bool alsoWhileWaiting);

    mutable std::mutex m_mutex;
    std::map<QString, ProjectState> m_projects;
    quint64 m_lastTicketID = 0;
};

} // namespace duzudevi
