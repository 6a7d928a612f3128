#pragma once

#include "Json/Json.h"
#include "WireFormats/WrittenInputSchema.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace duzudevi {

// One tool of a deferred group: "name", "description" and "input_schema".
// Shared and immutable, so tool lists hand definitions on without copying
// them. A definition may keep its input schema as the compact JSON text it
// was written as: with thousands of tools nearly all are reached only
// through "tool_search", so the text is read only for a tool that is sent.
class DeferredToolDefinition {
public:
    // The agent loop's dictionary, kept as it is.
    DeferredToolDefinition(Json definition);
    // With the input schema as written text, shared with other tool lists.
    DeferredToolDefinition(QString name, QString description, std::shared_ptr<const WrittenInputSchema> inputSchema);

    // Its text name; none when the dictionary's "name" is no text.
    const std::optional<QString>& name() const { return m_contents->name; }
    // The dictionary, as the model receives it.
    Json json() const;

    // Equal dictionaries, however each is kept.
    bool operator==(const DeferredToolDefinition& other) const;

private:
    struct Written {
        QString description;
        std::shared_ptr<const WrittenInputSchema> inputSchema;
    };
    struct Contents {
        std::optional<QString> name;
        std::variant<Json, Written> form;
    };

    std::shared_ptr<const Contents> m_contents;
};

} // namespace duzudevi
