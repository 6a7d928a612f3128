#pragma once

#include <QProcessEnvironment>

#include <optional>
#include <sys/resource.h>

namespace vosk::tests {

// Lets the processes a test starts dump core as far as this machine allows:
// the soft core limit raised to the hard one. The limit in force, or none
// when the machine allows no core dump at all.
inline std::optional<rlimit> coreDumpsAllowedForChildren()
{
    rlimit core {};
    if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_max == 0)
        return std::nullopt;
    core.rlim_cur = core.rlim_max;
    if (::setrlimit(RLIMIT_CORE, &core) != 0)
        return std::nullopt;
    return core;
}

// The sanitizer's own start lowers the soft limit unless told not to.
inline void keepTheSanitizersCoreLimit(QProcessEnvironment& environment)
{
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":disable_coredump=0"));
}

} // namespace vosk::tests
