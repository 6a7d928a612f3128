#pragma once

#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi {

// The provider's own transcript of one turn, kept with an agent answer so
// the next turn can hand the provider its earlier items, reasoning included.
struct ProviderConversationContext {
    // 1, or 2 when the transcript begins with the turn's own user message.
    qint64 version = 1;
    QString providerID;
    QString modelID;
    bool containsReasoning = false;
    std::optional<QString> displayReasoning;
    // A JSON array of the provider's messages.
    QByteArray transcriptData;

    bool beginsWithTurnUserMessage() const { return version > 1; }

    static ProviderConversationContext fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const ProviderConversationContext&) const = default;
};

} // namespace duzudevi
