#pragma once

#include "Conversation/AgentLoopSegment.h"
#include "Conversation/AgentRunReference.h"
#include "Conversation/Card.h"
#include "Conversation/ChatHandoffReference.h"
#include "Conversation/ProviderConversationContext.h"
#include "Conversation/ToolViewReference.h"
#include "Foundation/Date.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

// One entry of a chat's history. Every case carries its timestamp.
class ConversationEntry {
public:
    // unknown has no string of its own: it stands for every type this version does not know.
    enum class EntryType { userPrompt, agentResponse, formCard, compaction, agentRun, chatHandoff, toolView, unknown };

    struct UserPrompt {
        QString content;
        Date timestamp;
        // Names of the prompt's files in the chat's "attachments" folder.
        QStringList attachmentFilenames;

        bool operator==(const UserPrompt&) const = default;
    };

    struct AgentResponse {
        QString content;
        Date timestamp;
        std::optional<ProviderConversationContext> providerContext;
        std::optional<std::vector<AgentLoopSegment>> loopSegments;

        bool operator==(const AgentResponse&) const = default;
    };

    struct FormCard {
        Card card;
        Date timestamp;
        // The person has answered.
        bool isCompleted = false;
        std::optional<QString> response;

        bool operator==(const FormCard&) const = default;
    };

    // The summary that took the place of the earlier conversation.
    struct Compaction {
        QString summary;
        Date timestamp;

        bool operator==(const Compaction&) const = default;
    };

    struct AgentRun {
        AgentRunReference reference;
        Date timestamp;

        bool operator==(const AgentRun&) const = default;
    };

    struct ChatHandoff {
        ChatHandoffReference reference;
        Date timestamp;

        bool operator==(const ChatHandoff&) const = default;
    };

    struct ToolView {
        ToolViewReference reference;
        Date timestamp;

        bool operator==(const ToolView&) const = default;
    };

    // An entry this version cannot take for one of the cases above (a type it
    // does not know, no type, not even an object), kept as its JSON text stood
    // so that saving the history writes it back unchanged, in its place.
    // Nothing shows it or sends it to a model.
    struct Unknown {
        QByteArray text;
        // Its "timestamp", when that is a number.
        std::optional<Date> timestamp;

        bool operator==(const Unknown&) const = default;
    };

    using Case = std::variant<UserPrompt, AgentResponse, FormCard, Compaction, AgentRun, ChatHandoff, ToolView, Unknown>;

    // Reading an entry whose "type" names no case. A whole history keeps such
    // entries as Unknown; read on its own, the entry fails.
    class UnknownEntryTypeError : public JsonDecodeError {
    public:
        UnknownEntryTypeError(QString keyPath, QString rawType);

        const QString& rawType() const { return m_rawType; }

    private:
        QString m_rawType;
    };

    // An empty prompt; Qt's containers and meta types need a default value.
    ConversationEntry() = default;
    explicit ConversationEntry(Case value) : m_case(std::move(value)) { }

    static ConversationEntry userPrompt(QString content, Date timestamp, QStringList attachmentFilenames = {});
    static ConversationEntry agentResponse(QString content, Date timestamp,
                                           std::optional<ProviderConversationContext> providerContext = std::nullopt,
                                           std::optional<std::vector<AgentLoopSegment>> loopSegments = std::nullopt);
    static ConversationEntry formCard(Card card, Date timestamp, bool isCompleted,
                                      std::optional<QString> response = std::nullopt);
    static ConversationEntry compaction(QString summary, Date timestamp);
    static ConversationEntry agentRun(AgentRunReference reference, Date timestamp);
    static ConversationEntry chatHandoff(ChatHandoffReference reference, Date timestamp);
    static ConversationEntry toolView(ToolViewReference reference, Date timestamp);
    // Keeps an element of a history that names no known type, with the text it
    // was read from; never fails.
    static ConversationEntry unknown(const Json& value, QByteArray text);
    // The case an element of a history names: none when it is not an object,
    // has no string "type" or names a type this version does not know.
    static std::optional<EntryType> knownType(const Json& value);

    const Case& value() const { return m_case; }
    EntryType type() const;

    // The case's payload, or null when the entry is of another case.
    template<class T>
    const T* as() const { return std::get_if<T>(&m_case); }

    // An unknown entry without a numeric "timestamp" gives the reference date.
    Date timestamp() const;
    // The text of a prompt, answer or summary, a card's title, a run's or
    // tool view's title, a hand-off's project name; empty for an unknown entry.
    QString displayText() const;
    // A prompt's stored attachments; empty for every other case.
    QStringList attachmentFilenames() const;
    bool isCompaction() const;
    std::optional<ProviderConversationContext> providerContext() const;
    std::optional<std::vector<AgentLoopSegment>> loopSegments() const;
    std::optional<QString> displayReasoning() const;

    // Throws UnknownEntryTypeError for an unknown "type", JsonDecodeError otherwise.
    static ConversationEntry fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const ConversationEntry&) const = default;

private:
    Case m_case;
};

template<>
struct EnumStrings<ConversationEntry::EntryType> {
    static constexpr std::array values{
        std::pair{ConversationEntry::EntryType::userPrompt, std::string_view("userPrompt")},
        std::pair{ConversationEntry::EntryType::agentResponse, std::string_view("agentResponse")},
        std::pair{ConversationEntry::EntryType::formCard, std::string_view("formCard")},
        std::pair{ConversationEntry::EntryType::compaction, std::string_view("compaction")},
        std::pair{ConversationEntry::EntryType::agentRun, std::string_view("agentRun")},
        std::pair{ConversationEntry::EntryType::chatHandoff, std::string_view("chatHandoff")},
        std::pair{ConversationEntry::EntryType::toolView, std::string_view("toolView")},
    };
};

} // namespace duzudevi
