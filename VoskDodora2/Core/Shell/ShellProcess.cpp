/*
 * Starts a program in its own session and follows it until its process group is killed and its
 * leader reaped. spawn() builds the pipe and the child's descriptors and attributes, then hands
 * the object to the reactor. From there two events matter, the end of the output and the exit of
 * the leader; they may come in either order, and the later one calls reap(). Timers force the
 * output to end when descendants keep the pipe open. Changing state is read and written on the
 * reactor thread, so public methods go there through async() or sync().
 */
#include "Core/Shell/ShellProcess.h"

#include "Core/Shell/ProcessGroupMembers.h"
#include "Core/Shell/ShellReactor.h"
#include "Core/Shell/SpawnError.h"

#include <QByteArray>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vosk {

namespace {

constexpr std::size_t readChunkSize = 65536;
// Backs up the process descriptor, which may be unavailable.
constexpr auto leaderPollInterval = std::chrono::seconds(1);
// Time for descendants to finish writing after the leader's exit. Together with closeOutputDelay,
// it ends the output about 700 ms after that exit at the latest, apart from scheduling delays.
constexpr auto stragglerGrace = std::chrono::milliseconds(500);
constexpr auto closeOutputDelay = std::chrono::milliseconds(200);
constexpr int firstInheritedDescriptor = 3;

// A null-terminated vector of C strings that owns its text.
class CStringVector {
public:
    // The pointers lead into this object's own copies of the texts, so it has to live until
    // posix_spawn() has returned.
    explicit CStringVector(const QList<QByteArray>& texts)
        : m_texts(texts)
    {
        for (QByteArray& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }

    char* const* data() { return m_pointers.data(); }

private:
    QList<QByteArray> m_texts;
    std::vector<char*> m_pointers;
};

QList<QByteArray> encodedArguments(const QStringList& arguments)
{
    QList<QByteArray> encoded;
    for (const QString& argument : arguments)
        encoded.push_back(argument.toUtf8());
    return encoded;
}

QList<QByteArray> encodedEnvironment(const ShellProcess::Environment& environment)
{
    QList<QByteArray> encoded;
    // A key PATH with the value /bin becomes PATH=/bin.
    for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry)
        encoded.push_back((entry.key() + '=' + entry.value()).toUtf8());
    return encoded;
}

ShellProcessEnding endingOfStatus(int status)
{
    if (WIFSIGNALED(status))
        return ShellProcessEnding::signaled(WTERMSIG(status));
    // waitpid() without further options reports only children that ended, so a status without a
    // signal is an exit.
    return ShellProcessEnding::exited(WEXITSTATUS(status));
}

// Everything the child starts with: /dev/null as input, the pipe as output
// and error, the inherited descriptors as 3, 4, ... and nothing else, so no
// descriptor of the application (a bus connection, a socket, an open file)
// reaches the command.
class ChildDescriptors {
public:
    // The child carries out the actions in the order they are added here, so the closing of
    // everything else must come last.
    ChildDescriptors(int outputEnd, const std::vector<int>& inherited)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&m_actions, outputEnd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&m_actions, outputEnd, STDERR_FILENO);
        const int firstFree = firstInheritedDescriptor + static_cast<int>(inherited.size());
        // Copies above the targets, so no target overwrites a source before it is placed.
        for (const int descriptor : inherited)
            m_staged.push_back(fcntl(descriptor, F_DUPFD_CLOEXEC, firstFree));
        for (std::size_t index = 0; index < m_staged.size(); ++index)
            posix_spawn_file_actions_adddup2(&m_actions, m_staged[index],
                                             firstInheritedDescriptor + static_cast<int>(index));
        // Also closes the child's staged copies, which all lie at firstFree or above.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, firstFree);
    }

    // Closes only the copies made here in the parent; the caller's descriptors stay open.
    ~ChildDescriptors()
    {
        for (const int descriptor : m_staged) {
            if (descriptor >= 0)
                close(descriptor);
        }
        posix_spawn_file_actions_destroy(&m_actions);
    }

    // A second object with the same m_staged would close those descriptors twice.
    ChildDescriptors(const ChildDescriptors&) = delete;
    ChildDescriptors& operator=(const ChildDescriptors&) = delete;

    bool isComplete() const
    {
        for (const int descriptor : m_staged) {
            if (descriptor < 0)
                return false;
        }
        return true;
    }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    std::vector<int> m_staged;
};

// A new session (so no controlling terminal, and a group led by the child),
// an empty signal mask and every signal at its default action.
class ChildAttributes {
public:
    ChildAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        // The new session makes the child's pid its group id as well, which signalGroup() relies
        // on.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        sigset_t mask;
        sigemptyset(&mask);
        posix_spawnattr_setsigmask(&m_attributes, &mask);
        sigset_t defaults;
        sigfillset(&defaults);
        // The action of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set.
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
    }
    ~ChildAttributes() { posix_spawnattr_destroy(&m_attributes); }

    ChildAttributes(const ChildAttributes&) = delete;
    ChildAttributes& operator=(const ChildAttributes&) = delete;

    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
};

} // namespace

std::shared_ptr<ShellProcess> ShellProcess::spawn(const QString& executable, const QStringList& arguments,
                                                  const Environment& environment, OutputHandler onOutput,
                                                  Options options)
{
    std::array<int, 2> pipeEnds{};
    // Close-on-exec keeps both ends out of other programs started meanwhile; the child's standard
    // output and error are dup2 copies, which do not carry the flag.
    if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0)
        throw SpawnError(errno, executable);
    const int readEnd = pipeEnds[0];
    const int writeEnd = pipeEnds[1];

    int result = 0;
    pid_t pid = 0;
    {
        const ChildDescriptors descriptors(writeEnd, options.inheritedDescriptors);
        const ChildAttributes attributes;
        CStringVector argumentVector(encodedArguments(arguments));
        CStringVector environmentVector(encodedEnvironment(environment));
        const QByteArray path = executable.toUtf8();
        // posix_spawn() returns its error number instead of setting errno, so the result goes
        // straight into SpawnError. A failed descriptor copy takes the same path as EBADF.
        result = descriptors.isComplete()
            ? posix_spawn(&pid, path.constData(), descriptors.actions(), attributes.attributes(), argumentVector.data(),
                          environmentVector.data())
            : EBADF;
    }
    // While the parent held a write end, reading would not reach the end of the output, even after
    // every child had closed its own.
    close(writeEnd);
    if (result != 0) {
        close(readEnd);
        throw SpawnError(result, executable);
    }
    // readAvailable() reads until the pipe is empty, and a blocking read would then stop the
    // reactor for all processes.
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    // Without a process descriptor the one-second poll alone notices the exit.
    const int pidDescriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    std::shared_ptr<ShellProcess> process(
        new ShellProcess(pid, readEnd, pidDescriptor, std::move(onOutput), options.leaderIsMonitor));
    // Called after construction because shared_from_this() needs an owning shared_ptr to exist
    // already.
    process->startWatching();
    return process;
}

ShellProcess::ShellProcess(pid_t pid, int readEnd, int pidDescriptor, OutputHandler onOutput, bool leaderIsMonitor)
    : m_pid(pid)
    , m_started(std::chrono::steady_clock::now())
    , m_leaderIsMonitor(leaderIsMonitor)
    , m_onOutput(std::move(onOutput))
    , m_readEnd(readEnd)
    , m_pidDescriptor(pidDescriptor)
    , m_outcome(std::make_shared<duzudevi::FirstOutcome<ShellProcessEnding>>())
    , m_endingFuture(m_outcome->future())
{
}

ShellProcess::~ShellProcess() = default;

void ShellProcess::startWatching()
{
    // The handlers and timers hold this reference, which keeps the object alive after its owner
    // has dropped it. Unwatching and the last timer release it.
    std::shared_ptr<ShellProcess> self = shared_from_this();
    ShellReactor::shared().async([self] {
        ShellReactor& reactor = ShellReactor::shared();
        reactor.watch(self->m_readEnd, [self] { self->readAvailable(); });
        if (self->m_pidDescriptor >= 0)
            reactor.watch(self->m_pidDescriptor, [self] { self->leaderDidExit(); });
        // Starts the repeating poll and notices a leader that has already exited.
        self->checkLeader();
    });
}

void ShellProcess::readAvailable()
{
    // One buffer serves all processes because reading happens only on the reactor thread. The
    // handler's view is valid only during its call, as the next read overwrites it.
    static std::array<char, readChunkSize> buffer;
    while (!m_outputEnded) {
        const ssize_t count = read(m_readEnd, buffer.data(), buffer.size());
        if (count > 0) {
            m_onOutput(QByteArrayView(buffer.data(), count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A count of 0 means that all write ends are closed; other read errors end the output in
        // the same way.
        outputDidEnd();
    }
}

void ShellProcess::outputDidEnd()
{
    if (m_outputEnded)
        return;
    // Unwatched before closing, since the system may give the closed number to a new descriptor.
    ShellReactor::shared().unwatch(m_readEnd);
    close(m_readEnd);
    m_readEnd = -1;
    m_outputEnded = true;
    if (m_leaderExited)
        reap();
}

void ShellProcess::checkLeader()
{
    if (m_leaderExited)
        return;
    siginfo_t info{};
    // WNOWAIT leaves the leader a zombie for reap() to collect. When it is still running, WNOHANG
    // makes the call succeed with si_pid at 0, hence the comparison with m_pid.
    const int result = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
    // ECHILD: someone else reaped it; the reaping below then reads no status.
    if ((result == 0 && info.si_pid == m_pid) || (result != 0 && errno == ECHILD)) {
        leaderDidExit();
        return;
    }
    std::shared_ptr<ShellProcess> self = shared_from_this();
    ShellReactor::shared().after(leaderPollInterval, [self] { self->checkLeader(); });
}

void ShellProcess::leaderDidExit()
{
    // Both the process descriptor and the poll can report the exit; the first report wins.
    if (m_leaderExited)
        return;
    m_leaderExited = true;
    if (m_pidDescriptor >= 0) {
        ShellReactor::shared().unwatch(m_pidDescriptor);
        close(m_pidDescriptor);
        m_pidDescriptor = -1;
    }
    if (m_outputEnded) {
        reap();
        return;
    }
    // A descendant still holds the pipe open.
    std::shared_ptr<ShellProcess> self = shared_from_this();
    ShellReactor::shared().after(stragglerGrace, [self] { self->killStragglers(); });
}

void ShellProcess::killStragglers()
{
    // The output may have ended during the grace period, in which case reap() has already run.
    if (m_ending || m_outputEnded)
        return;
    signalGroup(SIGKILL);
    std::shared_ptr<ShellProcess> self = shared_from_this();
    ShellReactor::shared().after(closeOutputDelay, [self] { self->closeOutput(); });
}

void ShellProcess::closeOutput()
{
    if (m_ending || m_outputEnded)
        return;
    // What is left in the pipe, then the end, even when a process outside
    // the group still holds the write end.
    readAvailable();
    outputDidEnd();
}

void ShellProcess::reap()
{
    if (m_ending)
        return;
    // Nothing the command left running in its group survives it; the zombie
    // leader keeps the group's id from being reused until it is reaped.
    signalGroup(SIGKILL);
    int status = 0;
    pid_t reaped = -1;
    do {
        // The leader has already exited when this is reached, so the wait does not hold up the
        // reactor. EINTR only means that a signal interrupted it.
        reaped = waitpid(m_pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    m_ending = reaped == m_pid ? endingOfStatus(status) : ShellProcessEnding::unreadable();
    // Observers (the live table) hear it before any waiter resumes.
    std::vector<EndObserver> observers;
    // Emptying the member first also drops the observers, and whatever they captured, when this
    // function returns.
    observers.swap(m_endObservers);
    for (const EndObserver& observer : observers)
        observer(*m_ending);
    m_outcome->settle(*m_ending);
}

void ShellProcess::terminate()
{
    std::shared_ptr<ShellProcess> self = shared_from_this();
    ShellReactor::shared().async([self] {
        // Repeated calls neither send another SIGTERM nor start another two-second timer.
        if (self->m_ending || self->m_isTerminating)
            return;
        self->m_isTerminating = true;
        if (self->m_leaderIsMonitor)
            self->signalGroupExceptLeader(SIGTERM);
        else
            self->signalGroup(SIGTERM);
        ShellReactor::shared().after(std::chrono::duration_cast<std::chrono::milliseconds>(stopGrace),
                                     [self] { self->forceKill(); });
    });
}

void ShellProcess::forceKill()
{
    // Within the two seconds the process may have been reaped, after which its id no longer
    // belongs to it.
    if (!m_ending)
        signalGroup(SIGKILL);
}

QFuture<ShellProcessEnding> ShellProcess::ending()
{
    return m_endingFuture;
}

std::optional<ShellProcessEnding> ShellProcess::endingIfKnown() const
{
    std::optional<ShellProcessEnding> ending;
    // The reference to the local is valid because sync() returns only after the job has run.
    ShellReactor::shared().sync([this, &ending] { ending = m_ending; });
    return ending;
}

void ShellProcess::observeEnd(EndObserver observer)
{
    std::shared_ptr<ShellProcess> self = shared_from_this();
    ShellReactor::shared().async([self, observer = std::move(observer)]() mutable {
        // Checking and registering happen in one reactor job, so reap() cannot come between them
        // and leave an observer unheard.
        if (self->m_ending)
            observer(*self->m_ending);
        else
            self->m_endObservers.push_back(std::move(observer));
    });
}

void ShellProcess::signalGroupWhileRunning(int signal)
{
    // The check and the signal run as one job, so the leader cannot be reaped between them.
    ShellReactor::shared().sync([this, signal] {
        if (!m_ending)
            signalGroup(signal);
    });
}

void ShellProcess::signalGroup(int signal) const
{
    // A group that no longer exists is no error.
    kill(-m_pid, signal);
}

void ShellProcess::signalGroupExceptLeader(int signal) const
{
    // A signal to the group cannot leave out one member, so each listed process is signalled by
    // its own pid.
    for (const pid_t member : processGroupMembers(m_pid, processGroupMemberLimit)) {
        if (member != m_pid)
            kill(member, signal);
    }
}

} // namespace vosk
