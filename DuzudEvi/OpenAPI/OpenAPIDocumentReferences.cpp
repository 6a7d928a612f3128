/*
 * Follows "$ref" references in an OpenAPI document and works out server addresses. lookUp finds
 * the value a local pointer names, resolve follows a chain of references at the top of one value,
 * and inlined copies a whole schema with its local references expanded. Expansion can grow without
 * end on recursive schemas, so one InliningPass carries the limits through the mutual recursion of
 * inlinedValue and inlinedReference.
 */
#include "OpenAPI/OpenAPIDocument.h"

#include "Json/UntypedJson.h"

namespace duzudevi {

namespace {

// Deepest nesting an inlined schema may reach by following references. The
// stored catalog is read back under the JSON depth limit, and a long chain of
// distinct references would otherwise nest without bound.
constexpr int inliningDepthLimit = 64;

// State shared by one call of inlined. followed holds the references open on the current branch,
// while nodesLeft is used up by the schema as a whole.
struct InliningPass {
    const Json& document;
    QSet<QString> followed;
    qsizetype nodesLeft = OpenAPIDocument::inliningNodeBudget;
};

// What a reference that is not expanded becomes: only the referring object's
// description, so the schema keeps saying what the value is for.
Json cutReference(const Json& referring)
{
    Json cut = Json::object();
    if (const auto description = referring.find("description"); description != referring.end())
        cut["description"] = *description;
    return cut;
}

Json inlinedValue(const Json& value, InliningPass& pass, int depth);

// Cuts a reference that is already open on this branch, is past a limit or has no target. Members
// next to "$ref" are dropped on expansion.
Json inlinedReference(const Json& referring, const QString& reference, InliningPass& pass, int depth)
{
    const bool withinBudget = pass.nodesLeft > 0 && depth < inliningDepthLimit;
    const Json* target = pass.followed.contains(reference) || !withinBudget
        ? nullptr
        : OpenAPIDocument::lookUp(reference, pass.document);
    if (!target)
        return cutReference(referring);
    pass.followed.insert(reference);
    Json expanded = inlinedValue(*target, pass, depth);
    // Taken out again so that a sibling may expand the same reference; without this, the second of
    // two properties of one type would be cut.
    pass.followed.remove(reference);
    return expanded;
}

// The "$ref" text of an object that refers within the document, or none.
std::optional<QString> localReferenceOf(const Json& object)
{
    const auto reference = object.find("$ref");
    if (reference == object.end() || !reference->is_string())
        return std::nullopt;
    QString text = UntypedJson::text(*reference);
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    return text;
}

Json inlinedValue(const Json& value, InliningPass& pass, int depth)
{
    // The budget and the depth stop references, not plain nesting: once they are used up, literal
    // values are still copied in full.
    --pass.nodesLeft;
    if (value.is_array()) {
        Json array = Json::array();
        for (const Json& element : value)
            array.push_back(inlinedValue(element, pass, depth + 1));
        return array;
    }
    if (!value.is_object())
        return value;
    // A reference that does not start with "#" is copied below like any other object, with its
    // "$ref" member kept.
    if (const std::optional<QString> reference = localReferenceOf(value))
        return inlinedReference(value, *reference, pass, depth);
    Json object = Json::object();
    for (const auto& [name, member] : value.items())
        object[name] = inlinedValue(member, pass, depth + 1);
    return object;
}

} // namespace

const Json* OpenAPIDocument::lookUp(const QString& reference, const Json& document)
{
    if (!reference.startsWith(QLatin1String("#/")))
        return nullptr;
    const Json* current = &document;
    for (QString piece : reference.mid(2).split(QLatin1Char('/'), Qt::KeepEmptyParts)) {
        // The order matters: "~01" stands for the text "~1", and replacing "~0" first would turn
        // it into "/".
        piece.replace(QLatin1String("~1"), QLatin1String("/")).replace(QLatin1String("~0"), QLatin1String("~"));
        if (!current->is_object())
            return nullptr;
        const auto member = current->find(piece.toStdString());
        if (member == current->end())
            return nullptr;
        current = &*member;
    }
    return current;
}

// Stops at the last value reached when a reference has no target or repeats, so the result may
// still hold a "$ref". The returned reference points at the value or into the document, and both
// must outlive its use.
const Json& OpenAPIDocument::resolve(const Json& value, const Json& document)
{
    QSet<QString> seen;
    const Json* current = &value;
    while (current->is_object()) {
        const auto reference = current->find("$ref");
        if (reference == current->end() || !reference->is_string())
            break;
        const QString text = UntypedJson::text(*reference);
        if (seen.contains(text))
            break;
        seen.insert(text);
        const Json* target = lookUp(text, document);
        if (!target)
            break;
        current = target;
    }
    return *current;
}

Json OpenAPIDocument::inlined(const Json& schema, const QSet<QString>& followed, const Json& document)
{
    InliningPass pass{.document = document, .followed = followed};
    return inlinedValue(schema, pass, 0);
}

std::optional<QUrl> OpenAPIDocument::readServerURL(const Json& server, const QUrl& documentURL)
{
    std::optional<QString> address = UntypedJson::nonEmptyStringMember(server, "url");
    if (!address)
        return std::nullopt;
    if (const Json* variables = UntypedJson::objectMember(server, "variables")) {
        for (const auto& [name, variable] : variables->items()) {
            // With the default "v2" for "version", "/{version}/api" becomes "/v2/api". A variable
            // without a text default keeps its braces in the address.
            if (const std::optional<QString> fallback = UntypedJson::stringMember(variable, "default"))
                address->replace(QLatin1Char('{') + QString::fromStdString(name) + QLatin1Char('}'), *fallback);
        }
    }
    const QUrl relative(*address, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    // A relative address takes scheme and host from the document's own URL, so the https check has
    // to come after resolving.
    const QUrl absolute = documentURL.resolved(relative);
    if (!absolute.isValid() || absolute.scheme().toLower() != QLatin1String("https"))
        return std::nullopt;
    return absolute;
}

} // namespace duzudevi
