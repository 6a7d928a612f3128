#include "Foundation/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace duzudevi::HugePages {

namespace {

constexpr uintptr_t hugePageBytes = 2 * 1024 * 1024;

} // namespace

void advise(void* start, size_t length)
{
    const auto first = (reinterpret_cast<uintptr_t>(start) + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const auto end = (reinterpret_cast<uintptr_t>(start) + length) & ~(hugePageBytes - 1);
    if (end <= first)
        return;
    // Advice only: where the kernel cannot follow it, the pages stay small.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace duzudevi::HugePages
