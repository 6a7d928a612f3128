#pragma once

#include "Values/JSONValue.h"
#include "MCP/MCPHeaderFields.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

// The "x-mcp-header" marks of a tool's input schema: each marked parameter's
// argument is also sent as the header "Mcp-Param-" + the mark's name.
namespace MCPParameterHeaders {

// One usable mark.
struct Annotation {
    // Property names from the schema's root to the parameter, outermost first.
    QStringList path;
    QString name;
    // "string", "integer" or "boolean".
    QString type;

    bool operator==(const Annotation&) const = default;
};

// Why a tool is left out; completes a sentence about the tool.
struct ToolExclusion {
    QString reason;

    bool operator==(const ToolExclusion&) const = default;
};

using Annotations = std::vector<Annotation>;

// What one walk of a schema met.
struct Marks {
    int count = 0;
    Annotations annotations;
    QStringList problems;
};

// The schema's annotations, or the reason the tool is left out.
std::variant<Annotations, ToolExclusion> annotations(const JSONValue& inputSchema);
// The "Mcp-Param-" header fields for one call's arguments.
MCPHeaderFields headers(const Annotations& annotations, const JSONValue& arguments);
// The text as a header value: unchanged when safe, else "=?base64?...?=".
QString encodedValue(const QString& text);

void collectMarks(const JSONValue& value, const QStringList& path, bool reachedThroughProperties, Marks& marks);
// The problem of one mark's value on a parameter with that "type" member
// (absent when the parameter has none), or none.
std::optional<QString> markProblem(const JSONValue& markValue, const std::optional<JSONValue>& typeMember);
std::optional<QString> parameterType(const std::optional<JSONValue>& typeMember);
bool isHeaderToken(const QString& text);

} // namespace MCPParameterHeaders
} // namespace duzudevi
