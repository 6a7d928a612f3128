/*
 * Turns a Subprocess description into a running child and a promise of its exit status. spawn()
 * first gathers the descriptor and signal settings, the argument list and the resolved
 * environment, and throws launchFailed if a step reports an error. Once the child exists, a
 * detached thread waits for it, reaps it and publishes the result through the exit event in the
 * returned LaunchedProcess. Waiting thus never blocks the caller of spawn().
 */
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"

#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace radureriredad {

namespace {

// NUL-terminated copies that live as long as the vector, ended by a null pointer.
class CStringVector {
public:
    // Pointers are taken only after every string is stored, so the storage no longer changes once
    // they exist. The object must stay alive, and in place, until posix_spawn has returned.
    explicit CStringVector(const QStringList& strings)
    {
        for (const QString& string : strings)
            m_storage.push_back(string.toLocal8Bit());
        for (QByteArray& bytes : m_storage)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char* const* data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char*> m_pointers;
};

class SpawnSettings {
public:
    SpawnSettings(const QString& executable, int standardInput, int standardOutput, int standardError)
        : m_executable(executable)
    {
        check(posix_spawn_file_actions_init(&m_actions));
        m_actionsMade = true;
        const int given[3] = {standardInput, standardOutput, standardError};
        // A negative descriptor means the child starts with that standard stream closed, not
        // redirected. For the others dup2 gives the child a copy without the close-on-exec flag,
        // so a pipe end opened with O_CLOEXEC still reaches it. File actions run in the order
        // added, so these copies are made before everything from 3 upwards is closed.
        for (int target = 0; target < 3; ++target) {
            if (given[target] >= 0)
                check(posix_spawn_file_actions_adddup2(&m_actions, given[target], target));
            else
                check(posix_spawn_file_actions_addclose(&m_actions, target));
        }
        // Every other descriptor of the service stays behind.
        check(posix_spawn_file_actions_addclosefrom_np(&m_actions, 3));
        check(posix_spawnattr_init(&m_attributes));
        m_attributesMade = true;
        // A blocked mask and ignored signals both survive exec. Without these two settings a child
        // could inherit them from the service and fail to react to a signal such as SIGTERM.
        sigset_t signalSet;
        sigemptyset(&signalSet);
        check(posix_spawnattr_setsigmask(&m_attributes, &signalSet));
        sigfillset(&signalSet);
        check(posix_spawnattr_setsigdefault(&m_attributes, &signalSet));
        // The mask and default set take effect only when their flags are set here.
        check(posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    }
    ~SpawnSettings()
    {
        if (m_attributesMade)
            posix_spawnattr_destroy(&m_attributes);
        if (m_actionsMade)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    // The posix_spawn family returns its error number instead of setting errno, so the result
    // itself is turned into text.
    void check(int result) const
    {
        if (result != 0)
            throw SubprocessError::launchFailed(m_executable, errnoText(result));
    }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    QString m_executable;
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    bool m_actionsMade = false;
    bool m_attributesMade = false;
};

QStringList environmentEntries(const EnvironmentMap& environment)
{
    QStringList entries;
    for (const auto& [name, value] : environment)
        entries.append(name + u'=' + value);
    return entries;
}

// Blocks until the process has ended (its pidfd turns readable), then reaps it.
std::optional<int> reap(pid_t pid, const LoggerPointer& logger)
{
    // If no pidfd can be had, the poll is skipped and waitpid below does the blocking alone.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        // A timeout of -1 waits without limit; a signal that interrupts the call only starts it
        // again.
        while (::poll(&ended, 1, -1) < 0 && errno == EINTR) { }
        ::close(pidfd);
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // Any other result means no status was collected. The caller gets nullopt, which is still
    // published, so those waiting for the exit are not left hanging.
    if (reaped == pid)
        return status;
    if (logger)
        logger->log(QStringLiteral("Failed to get the exit status with waitpid: ") + errnoText(errno));
    return std::nullopt;
}

} // namespace

LaunchedProcess HostSubprocessLauncher::spawn(const Subprocess& subprocess, int standardInput, int standardOutput,
                                              int standardError, const LoggerPointer& logger) const
{
    const SpawnSettings settings(subprocess.executable, standardInput, standardOutput, standardError);
    // The executable is put first as argument zero; a Subprocess with arguments "a" and "b" gives
    // the child an argv of three strings.
    CStringVector arguments(QStringList{subprocess.executable} + subprocess.arguments);
    CStringVector environment(environmentEntries(subprocess.environment.resolved(processEnvironment())));
    const QByteArray path = subprocess.executable.toLocal8Bit();
    pid_t pid = 0;
    // A failure throws here, before the thread below starts, so there is never a waiter without a
    // child.
    settings.check(posix_spawn(&pid, path.constData(), settings.actions(), settings.attributes(), arguments.data(),
                               environment.data()));
    LaunchedProcess launched{pid, {}};
    // The thread outlives this call, so it captures copies and no references to locals.
    std::thread([pid, logger, statLoc = launched.exitStatLoc] {
        // Linux allows a thread name 15 characters and a terminator; this one has exactly 15.
        pthread_setname_np(pthread_self(), "subprocess-wait");
        statLoc.happen(reap(pid, logger));
    }).detach();
    return launched;
}

} // namespace radureriredad
