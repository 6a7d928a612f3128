#pragma once

#include "Foundation/Date.h"
#include "Json/JsonReader.h"

#include <QString>
#include <optional>

namespace duzudevi {

// The metadata of one chat, kept as "thread.json" in the chat's folder.
struct ChatThread {
    enum class Kind { chat, agentRun };

    // Where a sub-agent run's thread came from.
    struct Parent {
        QString threadID;
        std::optional<QString> toolUseId;
        QString agentName;

        static Parent fromJson(const JsonObjectReader& reader);
        Json toJson() const;

        bool operator==(const Parent&) const = default;
    };

    QString id;
    QString title;
    Date createdAt;
    Date updatedAt;
    std::optional<qint64> contextTokens;
    Kind kind = Kind::chat;
    std::optional<Parent> parent;
    std::optional<QString> projectID;

    // A new record: an absent updatedAt takes createdAt, and no context size is known yet.
    static ChatThread make(QString id, QString title, Date createdAt, std::optional<Date> updatedAt = std::nullopt,
                           Kind kind = Kind::chat, std::optional<Parent> parent = std::nullopt,
                           std::optional<QString> projectID = std::nullopt);

    static ChatThread fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const ChatThread&) const = default;
};

template<>
struct EnumStrings<ChatThread::Kind> {
    static constexpr std::array values{
        std::pair{ChatThread::Kind::chat, std::string_view("chat")},
        std::pair{ChatThread::Kind::agentRun, std::string_view("agentRun")},
    };
};

} // namespace duzudevi
