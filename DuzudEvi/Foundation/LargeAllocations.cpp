#include "Foundation/LargeAllocations.h"

#include <malloc.h>

namespace duzudevi::LargeAllocations {

void keepInOwnMappings()
{
    // A fixed bound also stops the library from moving it later. Where it
    // is refused (another allocator, as under a sanitizer), blocks are
    // placed as before.
    ::mallopt(M_MMAP_THRESHOLD, int(ownMappingBytes));
}

} // namespace duzudevi::LargeAllocations
