#include "Foundation/HeapStretchHold.h"
#include "Foundation/LargeAllocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using namespace duzudevi::LargeAllocations;

bool inSharedHeap(const void* block)
{
    return block < ::sbrk(0);
}

// Some 68 MB of small blocks, freed but for one past them, which keeps the
// heap from shrinking over the stretch they leave.
class WideFreeStretch {
public:
    WideFreeStretch()
    {
        std::vector<void*> blocks(250'000);
        for (void*& block : blocks)
            block = std::malloc(256);
        m_keeper = std::malloc(256);
        for (void* block : blocks)
            std::free(block);
    }
    ~WideFreeStretch() { std::free(m_keeper); }
    WideFreeStretch(const WideFreeStretch&) = delete;
    WideFreeStretch& operator=(const WideFreeStretch&) = delete;

private:
    void* m_keeper;
};

// Grows a buffer by doubling, as a text document's storage grows, to 32 MiB:
// whether it ever lay in the shared heap once larger than an own mapping.
bool grewPastOwnMappingInSharedHeap()
{
    void* buffer = std::malloc(64 * 1024);
    bool inHeapWhenLarge = false;
    for (std::size_t size = 128 * 1024; size <= 32 * 1024 * 1024; size *= 2) {
        buffer = std::realloc(buffer, size);
        inHeapWhenLarge = inHeapWhenLarge || (size > ownMappingBytes && inSharedHeap(buffer));
    }
    std::free(buffer);
    return inHeapWhenLarge;
}

class HeapStretchHoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keepInOwnMappings(); }
};

TEST_F(HeapStretchHoldTest, ABufferGrowingWhileHeldMovesIntoAMappingOfItsOwnAndTheStretchServesAgainAfter)
{
    const WideFreeStretch stretch;
    ASSERT_TRUE(grewPastOwnMappingInSharedHeap()) << "without a hold, the free stretch serves the growing buffer";
    {
        const HeapStretchHold hold;
        EXPECT_GE(hold.heldBlocks(), 12u);
        EXPECT_FALSE(grewPastOwnMappingInSharedHeap());
    }
    EXPECT_TRUE(grewPastOwnMappingInSharedHeap());
}

TEST_F(HeapStretchHoldTest, HoldsNothingAndLeavesTheHeapAsItWasWhereNoWideStretchIsFree)
{
    const void* heapEnd = ::sbrk(0);
    const HeapStretchHold hold;
    EXPECT_EQ(hold.heldBlocks(), 0u);
    EXPECT_EQ(::sbrk(0), heapEnd);
}

} // namespace
