#pragma once

#include <cstddef>

namespace duzudevi::HugePages {

// Asks the kernel to back the whole huge pages (2 MiB) inside the range
// with huge pages when they are first touched. Memory new to a process
// costs a fault per page, tens of microseconds each on a virtual machine
// whose host faults it in too, so a buffer of tens of megabytes costs far
// more to touch than to fill; a huge page takes one fault for 512 pages
// (and, when free memory is fragmented, some compaction first). For large
// buffers not yet written; smaller ranges are left alone, and a kernel
// without transparent huge pages ignores the advice.
void advise(void* start, size_t length);

} // namespace duzudevi::HugePages
