/*
 * Installs a seccomp filter that makes Landlock system calls fail with a chosen errno and lets the
 * rest through. The denial decides only the errno and the first refused call; the program is
 * otherwise the same.
 */
#include "LandlockDenial.h"

#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

sock_filter statement(unsigned short code, unsigned int value)
{
    return BPF_STMT(code, value);
}

sock_filter jumpIfEqual(unsigned int value, unsigned char ifEqual, unsigned char otherwise)
{
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, ifEqual, otherwise);
}

} // namespace

bool denyLandlock(LandlockDenial denial)
{
    const unsigned int refused = SECCOMP_RET_ERRNO | (denial == LandlockDenial::unavailable ? ENOSYS : EPERM);
    // On x86-64 the calls are 444 to 446: unavailable refuses all three, failingRestriction only
    // 446, so rulesets can still be made and filled.
    const unsigned int firstDenied = denial == LandlockDenial::unavailable ? SYS_landlock_create_ruleset : SYS_landlock_restrict_self;
    sock_filter program[] = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jumpIfEqual(AUDIT_ARCH_X86_64, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        // The three calls are numbered in a row: create_ruleset, add_rule, restrict_self.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, firstDenied, 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, SYS_landlock_restrict_self, 1, 0),
        statement(BPF_RET | BPF_K, refused),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // An unprivileged process may install a filter only with no_new_privs set. TSYNC covers
    // threads already running and answers a thread's id when one cannot follow, so only 0 is
    // success.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}

} // namespace testsupport
