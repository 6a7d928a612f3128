#pragma once

#include <vector>

namespace duzudevi::LargeAllocations {

// Holds, while it lives, every free stretch of the shared heap that could
// serve a block of ownMappingBytes, so that a buffer growing past that size
// meanwhile moves into a mapping of its own at once (see keepInOwnMappings).
// A large structure freed earlier (a text document's line layouts) leaves
// such stretches behind; the library serves a block from a free stretch
// before it maps one, so a buffer that doubles as it fills would grow inside
// them, copied at each doubling, until it outgrew the widest and moved out
// whole, its new pages all faulted in at once. Holding a stretch touches
// none of its pages. Meant for the main thread, whose blocks come from that
// heap; on another thread, or under another allocator, it holds nothing.
class HeapStretchHold {
public:
    HeapStretchHold();
    ~HeapStretchHold();
    HeapStretchHold(const HeapStretchHold&) = delete;
    HeapStretchHold& operator=(const HeapStretchHold&) = delete;

    // How many blocks of ownMappingBytes it holds.
    std::size_t heldBlocks() const { return m_blocks.size(); }

private:
    std::vector<void*> m_blocks;
};

} // namespace duzudevi::LargeAllocations
