/*
 * Builds the list's entries and derives from each the identity by which rows are kept and hashed.
 * A chat's identity is its id alone; the other kinds take their group, so a thread that changes
 * its title keeps its identity.
 */
#include "Screens/Sidebar/ThreadListEntry.h"

#include <QHashFunctions>

namespace vosk {

ThreadListEntry::ID::ID(Kind kind, Group group)
    : m_kind(kind)
    , m_group(std::move(group))
{
    Q_ASSERT(kind != Kind::chat);
}

ThreadListEntry::ID ThreadListEntry::ID::chat(QString chatID)
{
    ID id;
    id.m_kind = Kind::chat;
    id.m_chatID = std::move(chatID);
    return id;
}

ThreadListEntry::ThreadListEntry(Kind kind, Group group)
    : m_kind(kind)
    , m_payload(std::move(group))
{
    Q_ASSERT(kind != Kind::chat);
}

ThreadListEntry::ThreadListEntry(duzudevi::ChatThread thread)
    : m_kind(Kind::chat)
    , m_payload(std::move(thread))
{
}

ThreadListEntry::ID ThreadListEntry::id() const
{
    if (const duzudevi::ChatThread* chat = thread())
        return ID::chat(chat->id);
    // The dereference holds because the constructor for the non-chat kinds stores a Group, and
    // thread() has already ruled out a chat.
    return {m_kind, *group()};
}

size_t qHash(const ThreadListEntry::Group& group, size_t seed) noexcept
{
    // A presence mark first, then the id when there is one.
    if (group.projectID)
        return qHashMulti(seed, 1, *group.projectID);
    return qHashMulti(seed, 0);
}

size_t qHash(const ThreadListEntry::ID& id, size_t seed) noexcept
{
    const int kind = static_cast<int>(id.kind());
    if (id.kind() == ThreadListEntry::Kind::chat)
        return qHashMulti(seed, kind, id.chatID());
    // The kind goes into the seed, so one group's header and "more" row start from different
    // hashes.
    return qHash(*id.group(), qHashMulti(seed, kind));
}

} // namespace vosk
