#pragma once

namespace duzudevi {

// How far a path opened by openWithoutLinks may lead.
enum class LinkFreeReach {
    // Anywhere, but through no symbolic link.
    anywhere,
    // Through no symbolic link, and never above the folder it starts from.
    beneathBase,
};

// Opens the path (relative to the base descriptor, or absolute) without
// following any symbolic link on the way, its last component included: a
// link fails with ELOOP, a climb above the base with EXDEV. Retries EINTR.
// Answers the descriptor, or -1 with errno set.
int openWithoutLinks(int base, const char* path, int flags, LinkFreeReach reach = LinkFreeReach::anywhere);

} // namespace duzudevi
