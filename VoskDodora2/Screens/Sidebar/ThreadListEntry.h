#pragma once

#include "Conversation/ChatThread.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

namespace vosk {

// One row of the sidebar's thread list: a project group's header, a chat, the
// control that shows more or fewer of a group's chats, or the row of a group
// without chats. The list keeps its rows by an entry's identity, so a chat
// whose title or date changes is updated in place.
class ThreadListEntry {
public:
    // In this order; an identity's hash starts with the kind's position.
    enum class Kind { header, chat, more, less, empty };

    // A project's chats, or (no project id) the chats outside any project.
    struct Group {
        std::optional<QString> projectID;

        // The key under which the collapsed and showing-all groups are kept.
        static inline const QString noProjectKey = QStringLiteral("no-project");
        QString key() const { return projectID.value_or(noProjectKey); }

        bool operator==(const Group&) const = default;
    };

    // The identity of an entry: its kind with the group, or with the chat's
    // id for a chat. A chat id equal to a project id never makes a chat
    // equal to that project's header.
    class ID {
    public:
        ID(Kind kind, Group group);
        static ID chat(QString chatID);

        Kind kind() const { return m_kind; }
        // Of the group kinds only.
        const std::optional<Group>& group() const { return m_group; }
        // Of a chat only; empty otherwise.
        const QString& chatID() const { return m_chatID; }

        bool operator==(const ID&) const = default;

    private:
        ID() = default;

        Kind m_kind = Kind::chat;
        std::optional<Group> m_group;
        QString m_chatID;
    };

    static ThreadListEntry header(Group group) { return {Kind::header, std::move(group)}; }
    static ThreadListEntry chat(duzudevi::ChatThread thread) { return ThreadListEntry(std::move(thread)); }
    static ThreadListEntry more(Group group) { return {Kind::more, std::move(group)}; }
    static ThreadListEntry less(Group group) { return {Kind::less, std::move(group)}; }
    static ThreadListEntry empty(Group group) { return {Kind::empty, std::move(group)}; }

    Kind kind() const { return m_kind; }
    // The group of a header, more, less or empty entry; none for a chat.
    const Group* group() const { return std::get_if<Group>(&m_payload); }
    // The chat of a chat entry; none otherwise.
    const duzudevi::ChatThread* thread() const { return std::get_if<duzudevi::ChatThread>(&m_payload); }

    ID id() const;

    bool operator==(const ThreadListEntry&) const = default;

private:
    ThreadListEntry(Kind kind, Group group);
    explicit ThreadListEntry(duzudevi::ChatThread thread);

    Kind m_kind;
    std::variant<Group, duzudevi::ChatThread> m_payload;
};

size_t qHash(const ThreadListEntry::Group& group, size_t seed = 0) noexcept;
size_t qHash(const ThreadListEntry::ID& id, size_t seed = 0) noexcept;

} // namespace vosk

template<>
struct std::hash<vosk::ThreadListEntry::ID> {
    size_t operator()(const vosk::ThreadListEntry::ID& id) const noexcept { return vosk::qHash(id); }
};
