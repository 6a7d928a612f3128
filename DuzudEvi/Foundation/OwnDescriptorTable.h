#pragma once

namespace duzudevi {

// Gives the calling thread a file descriptor table of its own, holding only
// the standard input, output and error, for a thread that opens and closes
// many files of its own: every thread of a process takes one lock of the
// shared table to open or close a file, and with a dozen threads doing so the
// kernel spent a fifth of their time waiting for it. Descriptors the thread
// opens afterwards are its own, and those of other threads are not open on
// it; only a thread that hands no descriptor to others, nor takes one, may
// call it. Inherited descriptors are closed at once, so that no file another
// thread closes stays open on this one. False, with the table still shared,
// when the kernel refuses.
bool takeOwnDescriptorTable();

} // namespace duzudevi
