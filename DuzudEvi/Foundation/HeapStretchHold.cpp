#include "Foundation/HeapStretchHold.h"

#include "Foundation/LargeAllocations.h"

#include <cstdlib>
#include <unistd.h>

namespace duzudevi::LargeAllocations {

namespace {

// Whether a block lies in the shared heap as it stood before: a block the
// heap could not serve from a free stretch is mapped on its own, above the
// heap's end, or (where large blocks are not mapped on their own) it moved
// that end.
bool servedFromFreeStretch(const void* block, const void* heapEnd)
{
    return block && block < heapEnd && ::sbrk(0) == heapEnd;
}

} // namespace

HeapStretchHold::HeapStretchHold()
{
    const void* heapEnd = ::sbrk(0);
    for (;;) {
        void* block = std::malloc(ownMappingBytes);
        if (!servedFromFreeStretch(block, heapEnd)) {
            std::free(block);
            return;
        }
        m_blocks.push_back(block);
    }
}

HeapStretchHold::~HeapStretchHold()
{
    for (void* block : m_blocks)
        std::free(block);
}

} // namespace duzudevi::LargeAllocations
