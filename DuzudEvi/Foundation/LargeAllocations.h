#pragma once

#include <cstddef>

namespace duzudevi::LargeAllocations {

// The size from which keepInOwnMappings gives a block a mapping of its own.
constexpr std::size_t ownMappingBytes = 4 * 1024 * 1024;

// Has the C library give every block of ownMappingBytes or more a mapping of
// its own, for the whole process; called once, first thing in main. By
// default it raises that bound as large blocks are freed, up to 32 MiB, and
// serves blocks below it from its shared heap, where growing one means
// copying it into memory new to the process. A buffer that doubles as it
// fills (a text document's storage over a file of tens of megabytes) then
// holds the GUI thread for tens of milliseconds at each doubling, most of it
// in faults on the new pages. A block in a mapping of its own grows by moving
// its pages. The price: a freed large block goes back to the system at once,
// so the next one is faulted in anew.
void keepInOwnMappings();

} // namespace duzudevi::LargeAllocations
