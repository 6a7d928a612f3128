/*
 * Prepares deferred tools for two request styles: flat tool lists with "defer_loading" marks, and
 * tool search items whose results group tools into namespaces. Group tools can first be narrowed
 * by limitGroups; messagesTools then merges them with the up-front definitions and with the names
 * referencedToolNames found in the conversation. toolReferences and toolSearchOutput turn found
 * names into a search result in one style or the other. The functions keep no state, and names
 * decide identity throughout: the first tool of a name wins and later ones are skipped.
 */
#include "WireFormats/DeferredTools.h"

#include "Json/UntypedJson.h"

#include <algorithm>
#include <string>

namespace duzudevi::DeferredTools {

namespace {

const QString stubDescription = QStringLiteral("No longer available.");

// Requires a JSON string, since get_ref throws on any other type; callers test with hasText first.
QString textOf(const Json& value)
{
    return QString::fromStdString(value.get_ref<const std::string&>());
}

bool hasText(const Json& object, const char* key)
{
    // The order matters: the key must be known to exist before it is read, because reading a const
    // object does not add an absent key.
    return object.is_object() && object.contains(key) && object[key].is_string();
}

// The UTF-8 bytes sort in code-point order, unlike UTF-16 text.
std::string sortKey(const Json& definition)
{
    // A definition without a text name gets an empty key and so sorts to the front.
    return hasText(definition, "name") ? definition["name"].get_ref<const std::string&>() : std::string();
}

Json emptyObjectSchema()
{
    return Json{{"type", "object"}, {"properties", Json::object()}};
}

Json schemaOf(const Json& definition)
{
    if (definition.is_object() && definition.contains("input_schema") && definition["input_schema"].is_object())
        return definition["input_schema"];
    return emptyObjectSchema();
}

QString descriptionOf(const Json& definition)
{
    return hasText(definition, "description") ? textOf(definition["description"]) : QString();
}

// The items of a value's list under key; nothing when it is no list.
const Json* listUnder(const Json& value, const char* key)
{
    if (!value.is_object() || !value.contains(key) || !value[key].is_array())
        return nullptr;
    return &value[key];
}

// Matches by prefix, so both "tool_search_call" and "tool_search_output" items count.
bool isToolSearchItem(const Json& block)
{
    if (!block.is_object() || !block.contains("openai_responses_item"))
        return false;
    const Json& item = block["openai_responses_item"];
    return hasText(item, "type") && textOf(item["type"]).startsWith(QStringLiteral("tool_search_"));
}

// The first tool of that name in the first group that offers one.
std::optional<std::pair<const DeferredToolGroup*, const DeferredToolDefinition*>>
findTool(const QString& name, const std::vector<DeferredToolGroup>& groups)
{
    for (const DeferredToolGroup& group : groups) {
        for (const DeferredToolDefinition& tool : group.tools) {
            // A tool without a name never equals the text searched for. The returned pointers
            // point into groups, so they are valid only as long as that vector is unchanged.
            if (tool.name() == name)
                return std::pair{&group, &tool};
        }
    }
    return std::nullopt;
}

// The deferred tools of all groups, sorted by name as sortByName sorts definitions.
std::vector<const DeferredToolDefinition*> deferredToolsByName(const std::vector<DeferredToolGroup>& groups)
{
    // The UTF-8 key is made once per tool instead of in each comparison. The pointers refer into
    // the caller's groups.
    std::vector<std::pair<std::string, const DeferredToolDefinition*>> keyed;
    for (const DeferredToolGroup& group : groups) {
        for (const DeferredToolDefinition& tool : group.tools)
            keyed.emplace_back(tool.name() ? tool.name()->toStdString() : std::string(), &tool);
    }
    // Stability matters for duplicates: tools of the same name keep their group order, so
    // messagesTools takes the one from the earliest group.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const DeferredToolDefinition*> sorted;
    sorted.reserve(keyed.size());
    for (const auto& [key, tool] : keyed)
        sorted.push_back(tool);
    return sorted;
}

Json loadedFunctionEntry(const QString& name, const Json& tool)
{
    return Json{
        {"type", "function"},
        {"name", name},
        {"description", descriptionOf(tool)},
        {"parameters", schemaOf(tool)},
        {"strict", false},
        {"defer_loading", true},
    };
}

Json groupNamespace(const DeferredToolGroup& group)
{
    // A blank description is replaced by the group's name, so the namespace is not sent with
    // whitespace alone.
    const QString description = group.description.trimmed();
    return Json{
        {"type", "namespace"},
        {"name", group.name},
        {"description", description.isEmpty() ? group.name : description},
        {"tools", Json::array()},
    };
}

} // namespace

QSet<QString> deferredToolNames(const std::vector<DeferredToolGroup>& groups)
{
    QSet<QString> names;
    for (const DeferredToolGroup& group : groups) {
        for (const DeferredToolDefinition& tool : group.tools) {
            if (tool.name())
                names.insert(*tool.name());
        }
    }
    return names;
}

// No set means no limit, while an empty set removes every tool. Tools without a name are dropped
// once a set is given.
std::vector<DeferredToolGroup> limitGroups(const std::vector<DeferredToolGroup>& groups,
                                           const std::optional<QSet<QString>>& allowedNames)
{
    if (!allowedNames)
        return groups;
    std::vector<DeferredToolGroup> limited;
    for (const DeferredToolGroup& group : groups) {
        DeferredToolGroup kept{group.name, group.description, {}};
        for (const DeferredToolDefinition& tool : group.tools) {
            if (tool.name() && allowedNames->contains(*tool.name()))
                kept.tools.push_back(tool);
        }
        // A group left without tools is dropped whole, so its name and description are not offered
        // either.
        if (!kept.tools.empty())
            limited.push_back(std::move(kept));
    }
    return limited;
}

// Looks only at tool_reference items inside tool_result blocks. Names come in order of first
// appearance, each once, and messagesTools adds its stubs in that order.
QStringList referencedToolNames(const std::vector<Json>& messages)
{
    QStringList names;
    for (const Json& message : messages) {
        const Json* blocks = listUnder(message, "content");
        if (!blocks)
            continue;
        for (const Json& block : *blocks) {
            if (!hasText(block, "type") || block["type"] != "tool_result")
                continue;
            const Json* items = listUnder(block, "content");
            if (!items)
                continue;
            for (const Json& item : *items) {
                if (hasText(item, "type") && item["type"] == "tool_reference" && hasText(item, "tool_name")) {
                    const QString name = textOf(item["tool_name"]);
                    if (!names.contains(name))
                        names.append(name);
                }
            }
        }
    }
    return names;
}

// Builds the list in three steps, with usedNames keeping a later step from repeating a name.
// Up-front A, deferred A and B, and references to B and C give A as it was, B deferred and a stub
// for C.
std::vector<Json> messagesTools(const std::vector<Json>& upFrontDefinitions,
                                const std::vector<DeferredToolGroup>& groups, const QStringList& referencedNames)
{
    std::vector<Json> tools = upFrontDefinitions;
    QSet<QString> usedNames;
    for (const Json& definition : upFrontDefinitions) {
        if (std::optional<QString> name = UntypedJson::stringMember(definition, "name"))
            usedNames.insert(*name);
    }

    // Going by name makes the result independent of the order of the groups, as long as no two
    // tools share a name.
    for (const DeferredToolDefinition* deferred : deferredToolsByName(groups)) {
        const std::optional<QString>& name = deferred->name();
        if (!name || usedNames.contains(*name))
            continue;
        Json tool = deferred->json();
        // json returns a separate dictionary, so these edits do not reach the shared definition.
        tool.erase("cache_control");
        tool["defer_loading"] = true;
        tools.push_back(std::move(tool));
        usedNames.insert(*name);
    }

    // A name the conversation still refers to but no definition covers gets a stub, so that each
    // referenced name has an entry in the list.
    for (const QString& name : referencedNames) {
        if (usedNames.contains(name))
            continue;
        tools.push_back(Json{
            {"name", name},
            {"description", stubDescription},
            {"input_schema", emptyObjectSchema()},
            {"defer_loading", true},
        });
        usedNames.insert(name);
    }
    return tools;
}

void sortByName(std::vector<Json>& definitions)
{
    std::stable_sort(definitions.begin(), definitions.end(),
                     [](const Json& a, const Json& b) { return sortKey(a) < sortKey(b); });
}

Json responsesToolSearchTool(const Json& definition)
{
    return Json{
        {"type", "tool_search"},
        {"execution", "client"},
        {"description", descriptionOf(definition)},
        {"parameters", schemaOf(definition)},
    };
}

bool hasToolSearchItems(const std::vector<Json>& messages)
{
    for (const Json& message : messages) {
        const Json* blocks = listUnder(message, "content");
        if (blocks && std::any_of(blocks->begin(), blocks->end(), isToolSearchItem))
            return true;
    }
    return false;
}

Json emptyToolSearchTool()
{
    const Json query = {{"type", "string"}, {"description", "What the tool should do."}};
    return Json{
        {"type", "tool_search"},
        {"execution", "client"},
        {"description", "Searches for tools that are not loaded yet. There are none to find now."},
        {"parameters",
         {
             {"type", "object"},
             {"properties", {{"query", query}}},
             {"required", Json::array({"query"})},
             {"additionalProperties", false},
         }},
    };
}

// No names give no value instead of an empty array, so the caller must handle that case itself.
std::optional<Json> toolReferences(const QStringList& names)
{
    if (names.isEmpty())
        return std::nullopt;
    Json references = Json::array();
    QSet<QString> seen;
    for (const QString& name : names) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        references.push_back(Json{{"type", "tool_reference"}, {"tool_name", name}});
    }
    return references;
}

// Groups the found tools by namespace, in the order in which the names first reach each group.
// Names b1, a1, b2 from groups A and B give B with b1 and b2, then A with a1.
Json toolSearchOutput(const QString& callID, const QStringList& names, const std::vector<DeferredToolGroup>& groups)
{
    Json namespaces = Json::array();
    QStringList namespaceNames;
    QSet<QString> handled;
    for (const QString& name : names) {
        if (handled.contains(name))
            continue;
        handled.insert(name);
        const auto found = findTool(name, groups);
        // Unknown names are left out silently; if none is found, the output is still "completed",
        // with an empty tools list.
        if (!found)
            continue;
        const auto [group, tool] = *found;
        // namespaces and namespaceNames grow together, so an index found in one fits the other.
        // Groups of the same name share one entry, with the description of the first one reached.
        qsizetype index = namespaceNames.indexOf(group->name);
        if (index < 0) {
            namespaces.push_back(groupNamespace(*group));
            namespaceNames.append(group->name);
            index = namespaceNames.size() - 1;
        }
        namespaces[size_t(index)]["tools"].push_back(loadedFunctionEntry(name, tool->json()));
    }
    return Json{
        {"type", "tool_search_output"},
        {"call_id", callID},
        {"status", "completed"},
        {"execution", "client"},
        {"tools", namespaces},
    };
}

} // namespace duzudevi::DeferredTools
