#pragma once

#include "Json/Json.h"
#include "Json/JsonText.h"

#include <QByteArray>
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
    // How deep an input schema's text may nest: normalising a stored schema
    // nests it at most half as deep again (an array of item schemas becomes
    // an "anyOf"). A deeper text offers the tool without arguments, as a
    // dictionary whose schema is no object does.
    static constexpr int inputSchemaTextMaxDepth = 2 * JsonText::defaultMaxDepth;

    // The agent loop's dictionary, kept as it is.
    DeferredToolDefinition(Json definition);
    // With the input schema as JSON text of an object.
    DeferredToolDefinition(QString name, QString description, QByteArray inputSchemaText);

    // Its text name; none when the dictionary's "name" is no text.
    const std::optional<QString>& name() const { return m_contents->name; }
    // The dictionary, as the model receives it.
    Json json() const;

    // Equal dictionaries, however each is kept.
    bool operator==(const DeferredToolDefinition& other) const;

private:
    struct Written {
        QString description;
        QByteArray inputSchemaText;
    };
    struct Contents {
        std::optional<QString> name;
        std::variant<Json, Written> form;
    };

    std::shared_ptr<const Contents> m_contents;
};

} // namespace duzudevi
