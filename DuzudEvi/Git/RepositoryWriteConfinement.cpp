#include "Git/RepositoryWriteConfinement.h"

#include "Configuration/Vidiv.h"
#include "Foundation/FileDescriptor.h"

#include <QFile>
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

thread_local bool onWorker = false;

// The kernel's Landlock version; 0 without Landlock.
int landlockVersion()
{
    static const int version = [] {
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
    if (landlockVersion() >= 2)
        access |= LANDLOCK_ACCESS_FS_REFER;
    if (landlockVersion() >= 3)
        access |= LANDLOCK_ACCESS_FS_TRUNCATE;
    return access;
}

void allow(int ruleset, int descriptor)
{
    if (descriptor < 0)
        return;
    landlock_path_beneath_attr rule {};
    rule.allowed_access = writeAccess();
    rule.parent_fd = descriptor;
    ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
}

// A writable folder of the chat, wherever its own links lead.
void allowBeneath(int ruleset, const QString& folder)
{
    const FileDescriptor opened(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    allow(ruleset, opened.get());
}

void logFailure(const char* step)
{
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("A git operation's writes could not be confined"),
        {{QStringLiteral("action"), QStringLiteral("git_write_confinement")}, {QStringLiteral("step"), QString::fromLatin1(step)},
            {QStringLiteral("error"), QString::fromLocal8Bit(std::strerror(errno))}});
}

// From now on this thread writes only where the rules the filler adds allow.
void restrictTo(const std::function<void(int ruleset)>& addRules)
{
    landlock_ruleset_attr attributes {};
    attributes.handled_access_fs = writeAccess();
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) {
        logFailure("create_ruleset");
        return;
    }
    addRules(ruleset);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        logFailure("restrict_self");
    ::close(ruleset);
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
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void confineBeneath(int folder, const QStringList& alsoWritable)
{
    if (!onWorker)
        return;
    restrictTo([folder, &alsoWritable](int ruleset) {
        allow(ruleset, folder);
        for (const QString& writable : alsoWritable)
            allowBeneath(ruleset, writable);
    });
}

void forbidWrites()
{
    if (!onWorker)
        return;
    restrictTo([](int) {});
}

} // namespace duzudevi::RepositoryWriteConfinement
