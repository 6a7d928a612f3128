/*
 * Finds the parameters of a tool's input schema that are marked to travel as headers too, and
 * builds those header fields for a call. annotations walks the schema once through collectMarks
 * and walkMembers, which call each other and gather what they meet in one Marks; it then gives the
 * usable marks or the reason to leave the tool out. headers takes these annotations, follows each
 * path into the arguments and encodes what it finds. It makes no checks of its own on names, so it
 * relies on annotations having accepted them.
 */
#include "MCP/MCPParameterHeaders.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace duzudevi::MCPParameterHeaders {

namespace {

const QString markKeyword = QStringLiteral("x-mcp-header");

// Their values are data, not schemas: a mark inside them is no mark.
bool holdsData(const QString& keyword)
{
    // The mark's own keyword is in the set, so the walk does not descend into the mark's value.
    static const QSet<QString> keywords{QStringLiteral("enum"),    QStringLiteral("const"),
                                        QStringLiteral("default"), QStringLiteral("examples"),
                                        QStringLiteral("example"), markKeyword};
    return keywords.contains(keyword);
}

bool isCarryingType(const QString& type)
{
    // "number" is not among them, so a mark on such a parameter is a problem.
    return type == u"string" || type == u"integer" || type == u"boolean";
}

bool isHeaderNameCharacter(QChar character)
{
    const char16_t unit = character.unicode();
    if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9'))
        return true;
    // Letters, digits and these signs are what HTTP allows in a field name; a space, a colon or a
    // non-ASCII letter is refused.
    return unit < 128 && QStringView(u"!#$%&'*+-.^_`|~").contains(character);
}

void recordMark(const JSONValue::Object& node, const QStringList& path, Marks& marks)
{
    // Only the root is reached with an empty path while the walk still goes through properties
    // alone.
    if (path.isEmpty()) {
        marks.problems.append(QStringLiteral("x-mcp-header is on its input schema itself, not on a parameter"));
        return;
    }
    // at() throws when the key is missing; collectMarks calls this only after it has found the
    // mark.
    const JSONValue& mark = node.at(markKeyword);
    const auto typeFound = node.find(QStringLiteral("type"));
    const std::optional<JSONValue> typeMember
        = typeFound == node.end() ? std::optional<JSONValue>() : std::optional<JSONValue>(typeFound->second);
    if (auto problem = markProblem(mark, typeMember)) {
        marks.problems.append(*problem);
        return;
    }
    // Both dereferences depend on markProblem having returned none, which means the name is a
    // string and the type is a carrying one.
    marks.annotations.push_back(Annotation{path, *mark.stringValue(), *parameterType(typeMember)});
}

// Only an object under "properties" lengthens the path: "b" within "a" gets the path a, b. Any
// other member, such as "items" or "anyOf", passes false, and false is handed down unchanged, so
// no mark further below can become an annotation.
void walkMembers(const JSONValue::Object& node, const QStringList& path, bool reachedThroughProperties, Marks& marks)
{
    for (const auto& [key, member] : node) {
        if (holdsData(key))
            continue;
        const JSONValue::Object* parameters = key == u"properties" ? member.objectValue() : nullptr;
        if (!parameters) {
            collectMarks(member, path, false, marks);
            continue;
        }
        for (const auto& [name, parameterSchema] : *parameters)
            collectMarks(parameterSchema, path + QStringList{name}, reachedThroughProperties, marks);
    }
}

std::optional<QString> firstRepeatedName(const Annotations& annotations)
{
    QSet<QString> seen;
    for (const Annotation& annotation : annotations) {
        // HTTP field names ignore case, so "Region" and "region" would be one header. The later
        // spelling is the one returned.
        const QString folded = annotation.name.toLower();
        if (seen.contains(folded))
            return annotation.name;
        seen.insert(folded);
    }
    return std::nullopt;
}

// An argument's text as a header carries it; none for a kind without one.
std::optional<QString> argumentText(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::boolean:
        return *value.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case JSONValue::Kind::integer:
        return QString::number(*value.intValue());
    case JSONValue::Kind::floatingPoint: {
        const double number = *value.doubleValue();
        // Beyond the 64-bit range there is no exact integer text: no field.
        const bool fits = number >= -9223372036854775808.0 && number < 9223372036854775808.0;
        // Only whole numbers have a text: 3.0 gives "3", 2.5 gives none. The upper bound is
        // exclusive because 2^63 itself does not fit in qint64.
        if (!std::isfinite(number) || std::trunc(number) != number || !fits)
            return std::nullopt;
        return QString::number(qint64(number));
    }
    case JSONValue::Kind::string:
        return value.stringValue();
    default:
        return std::nullopt;
    }
}

std::optional<JSONValue> valueAtPath(const JSONValue& arguments, const QStringList& path)
{
    std::optional<JSONValue> current = arguments;
    for (const QString& name : path) {
        // An argument that is missing, or a parent that is not an object, ends the search with
        // none: the path a, b finds 5 in {"a": {"b": 5}} but nothing in {"a": 1}.
        if (!current->objectValue())
            return std::nullopt;
        current = (*current)[name];
        if (!current)
            return std::nullopt;
    }
    return current;
}

bool isSentUnchanged(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        // Control characters other than tab, and everything beyond "~", need encoding.
        if (unit != u'\t' && (unit < 32 || unit > 126))
            return false;
    }
    const auto isEdgeBlank = [](QChar character) { return character == u' ' || character == u'\t'; };
    // HTTP drops blanks around a field value, so they would be lost unless encoded.
    if (isEdgeBlank(text.front()) || isEdgeBlank(text.back()))
        return false;
    // Plain text that already looks encoded is encoded once more, so that the receiver does not
    // decode it by mistake.
    return !(text.startsWith(QStringLiteral("=?base64?")) && text.endsWith(QStringLiteral("?=")));
}

} // namespace

void collectMarks(const JSONValue& value, const QStringList& path, bool reachedThroughProperties, Marks& marks)
{
    if (const JSONValue::Array* elements = value.arrayValue()) {
        for (const JSONValue& element : *elements)
            collectMarks(element, path, false, marks);
        return;
    }
    const JSONValue::Object* node = value.objectValue();
    if (!node)
        return;
    if (node->contains(markKeyword)) {
        // Every mark met is counted, recorded or not; annotations compares this count with what
        // was recorded.
        ++marks.count;
        // A mark reached otherwise is only counted, so the tool is left out below.
        if (reachedThroughProperties)
            recordMark(*node, path, marks);
    }
    walkMembers(*node, path, reachedThroughProperties, marks);
}

std::optional<QString> markProblem(const JSONValue& markValue, const std::optional<JSONValue>& typeMember)
{
    const std::optional<QString> name = markValue.stringValue();
    if (!name || name->isEmpty())
        return QStringLiteral("an x-mcp-header value is empty or not a string");
    if (!isHeaderToken(*name))
        return QStringLiteral("the x-mcp-header value ") + *name + QStringLiteral(" is not a valid header name");
    if (!parameterType(typeMember))
        return QStringLiteral("x-mcp-header ") + *name
            + QStringLiteral(" is on a parameter that is not a string, integer or boolean");
    return std::nullopt;
}

// A list of types is accepted when exactly one entry besides "null" remains: ["string", "null"]
// gives "string", while ["string", "integer"] gives none. Entries that are not strings are passed
// over.
std::optional<QString> parameterType(const std::optional<JSONValue>& typeMember)
{
    if (!typeMember)
        return std::nullopt;
    if (const auto type = typeMember->stringValue())
        return isCarryingType(*type) ? type : std::nullopt;
    const JSONValue::Array* alternatives = typeMember->arrayValue();
    if (!alternatives)
        return std::nullopt;
    QStringList types;
    for (const JSONValue& alternative : *alternatives) {
        const auto type = alternative.stringValue();
        if (type && *type != u"null")
            types.append(*type);
    }
    if (types.size() != 1 || !isCarryingType(types.front()))
        return std::nullopt;
    return types.front();
}

bool isHeaderToken(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar character : text) {
        if (!isHeaderNameCharacter(character))
            return false;
    }
    return true;
}

std::variant<Annotations, ToolExclusion> annotations(const JSONValue& inputSchema)
{
    Marks marks;
    // The root counts as reached through properties, with an empty path; otherwise no mark could
    // ever be recorded.
    collectMarks(inputSchema, {}, true, marks);
    if (!marks.problems.isEmpty())
        return ToolExclusion{marks.problems.front()};
    // With no problems, each recorded mark gave one annotation, so a difference means a mark lies
    // elsewhere. One mark under "properties" and one under "items" give a count of 2 but 1
    // annotation. Checking this before the problems would blame the wrong cause.
    if (marks.count != int(marks.annotations.size()))
        return ToolExclusion{
            QStringLiteral("it marks a parameter with x-mcp-header that is not reached through properties alone")};
    if (const auto repeated = firstRepeatedName(marks.annotations))
        return ToolExclusion{QStringLiteral("two of its parameters use the x-mcp-header name ") + *repeated};
    return std::move(marks.annotations);
}

MCPHeaderFields headers(const Annotations& annotations, const JSONValue& arguments)
{
    MCPHeaderFields fields;
    for (const Annotation& annotation : annotations) {
        const std::optional<JSONValue> value = valueAtPath(arguments, annotation.path);
        const std::optional<QString> text = value ? argumentText(*value) : std::nullopt;
        // An argument that is absent, null, an array or an object sends no field, while empty text
        // does send one. A mark named "Region" with the argument "eu" gives "Mcp-Param-Region:
        // eu".
        if (text)
            fields[QStringLiteral("Mcp-Param-") + annotation.name] = encodedValue(*text);
    }
    return fields;
}

QString encodedValue(const QString& text)
{
    if (isSentUnchanged(text))
        return text;
    // The base64 is made from the UTF-8 bytes: "é" is C3 A9 and becomes "=?base64?w6k=?=".
    return QStringLiteral("=?base64?") + QString::fromLatin1(text.toUtf8().toBase64()) + QStringLiteral("?=");
}

} // namespace duzudevi::MCPParameterHeaders
