/*
 * Confines the writes of a single thread with Landlock. runOnWorker starts a fresh thread and
 * marks it; the work then calls confineBeneath or confineReadBeneath there, and both reach
 * restrictTo, which builds a ruleset and applies it to the calling thread. A restriction cannot be
 * lifted again, so it ends only with the thread, which is joined before runOnWorker returns.
 */
#include "Git/RepositoryWriteConfinement.h"

#include "Configuration/Vidiv.h"
#include "Foundation/FileDescriptor.h"
#include "Git/GitError.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// Newer kernels than Debian 12's headers know refuse truncation too.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace duzudevi::RepositoryWriteConfinement {

namespace {

// Set only on threads made by runOnWorker; restrictTo throws on others, which would otherwise stay
// restricted for whatever they run later.
thread_local bool onWorker = false;

// The kernel's Landlock version; 0 without Landlock.
int landlockVersion()
{
    static const int version = [] {
        // With the version flag the call returns a number, not a descriptor, so there is nothing
        // to close.
        const long found = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        return found < 0 ? 0 : int(found);
    }();
    return version;
}

// Every kind of change to the file system this kernel can refuse.
__u64 writeAccess()
{
    __u64 access = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE
        | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
        | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK
        | LANDLOCK_ACCESS_FS_MAKE_SYM;
    // A kernel rejects a ruleset that names rights it does not know, so these two are added by
    // version: 1 gets neither, 2 the first, 3 both.
    if (landlockVersion() >= 2)
        access |= LANDLOCK_ACCESS_FS_REFER;
    if (landlockVersion() >= 3)
        access |= LANDLOCK_ACCESS_FS_TRUNCATE;
    return access;
}

bool allow(int ruleset, int descriptor)
{
    landlock_path_beneath_attr rule {};
    rule.allowed_access = writeAccess();
    rule.parent_fd = descriptor;
    return ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

[[noreturn]] void refuseAfter(const char* step)
{
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("A git operation's writes could not be confined"),
        {{QStringLiteral("action"), QStringLiteral("git_write_confinement")}, {QStringLiteral("step"), QString::fromLatin1(step)},
            {QStringLiteral("error"), QString::fromLocal8Bit(std::strerror(errno))}});
    throw unconfinedRefusal();
}

// From now on this thread writes only beneath the folders, or the call throws.
void restrictTo(std::initializer_list<int> folders)
{
    if (!onWorker)
        throw unconfinedRefusal();
    landlock_ruleset_attr attributes {};
    // Only handled rights are refused where no rule allows them; reading is not among them and
    // stays possible everywhere.
    attributes.handled_access_fs = writeAccess();
    const FileDescriptor ruleset(int(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (!ruleset.isValid())
        refuseAfter("create_ruleset");
    for (const int folder : folders) {
        // If every descriptor is negative, the ruleset stays without rules and refuses all handled
        // writes.
        if (folder >= 0 && !allow(ruleset.get(), folder))
            refuseAfter("add_rule");
    }
    // Must come before restrict_self, which the kernel otherwise denies to an unprivileged thread.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        refuseAfter("no_new_privs");
    if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0)
        refuseAfter("restrict_self");
}

} // namespace

bool isAvailable()
{
    return landlockVersion() > 0;
}

void runOnWorker(const std::function<void()>& work)
{
    if (!isAvailable()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::thread worker([&work, &failure] {
        onWorker = true;
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over and rethrown on the caller's thread after the join.
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void confineBeneath(std::initializer_list<int> folders)
{
    restrictTo(folders);
}

void confineReadBeneath(std::initializer_list<int> folders)
{
    if (isAvailable())
        restrictTo(folders);
}

GitError unconfinedRefusal()
{
    return GitError::refused(QStringLiteral(
        "This computer's kernel cannot keep git's writes inside the repository, so nothing was changed: the app "
        "makes git changes only where the kernel confines them (Landlock, Linux 5.13 or later, turned on at boot). "
        "Reading the repository still works."));
}

} // namespace duzudevi::RepositoryWriteConfinement
