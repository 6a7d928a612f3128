/*
 * Turns an agent's tool call into a change of the project's roadmap and an answer in text. run
 * checks the tool name, finds the project folder and hands the call to change, which picks the
 * handler. Each handler first parses the JSON parameters into the store's own types, then calls
 * the store and answers with the new listing. Parse errors are thrown as ToolFailure and store
 * errors as UserFacingError, and run turns both into outcomes. The schemas in definitions and the
 * parsers are separate code, so a changed parameter must be changed in both.
 */
#include "Core/Roadmap/RoadmapTools.h"

#include "Core/ToolResults/ToolFailure.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/Roadmap/RoadmapGlyphJobs.h"
#include "Core/Roadmap/RoadmapPrompts.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Foundation/UserFacingError.h"

namespace vosk::RoadmapTools {
namespace {

using duzudevi::Json;

// These texts go into the tool definitions as they stand. The status words quoted in
// updateDescription must stay the same as those in the enum of updateDefinition and in the refusal
// of statusOf.
const char* const addDescription
    = "Add tickets to the end of the project's roadmap. Each ticket is one feature sized for a single session: a short "
      "title, a description of what it delivers, the words of its line-icon glyph (one concrete object, two or three "
      "words, like \"watering can\"), and, only for a ticket that introduces a new screen, one or two mockup briefs. "
      "The result is the roadmap as stored.";
const char* const updateDescription
    = "Change one roadmap ticket, named by its id from the roadmap listing: its title, description, glyph words or "
      "status. Give only what changes. Set the status to \"in_progress\" when you start the ticket and \"done\" when it "
      "is built. The result is the roadmap as stored.";
const char* const removeDescription
    = "Remove roadmap tickets by their ids from the roadmap listing, with their mockups. Remove only what the user "
      "asked to drop or what no longer fits the project. The result is the roadmap as stored.";

Json textProperty(const char* description)
{
    return {{"type", "string"}, {"description", description}};
}

// Nests the mockup schema inside the ticket schema and that inside the item list. The parsers
// check the shape again, and not always as strictly: glyph is required here, but draftsOf takes a
// ticket without one and the store then keeps no glyph words.
Json addDefinition()
{
    const Json mockup = {{"type", "object"},
                         {"properties",
                          {{"title", textProperty("The screen's name, like \"Plant list\".")},
                           {"brief", textProperty("What the screen shows, top to bottom, in two or three sentences.")}}},
                         {"required", Json::array({"title", "brief"})}};
    const Json ticket = {
        {"type", "object"},
        {"properties",
         {{"title", textProperty("A short title.")},
          {"description", textProperty("What the ticket delivers, in one to three sentences.")},
          {"glyph", textProperty("The line icon's subject: one concrete object in two or three words.")},
          {"mockups", {{"type", "array"}, {"items", mockup}, {"description", "Only for a ticket with a new screen."}}}}},
        {"required", Json::array({"title", "description", "glyph"})}};
    return {{"name", addItemsName},
            {"description", addDescription},
            {"input_schema",
             {{"type", "object"},
              {"properties", {{"items", {{"type", "array"}, {"items", ticket}, {"minItems", 1}}}}},
              {"required", Json::array({"items"})}}}};
}

// Only the id is required; a call with nothing else to change is refused by the store. Mockups are
// not offered, and updateOf leaves them unset, so this tool keeps a ticket's mockups.
Json updateDefinition()
{
    return {{"name", updateItemName},
            {"description", updateDescription},
            {"input_schema",
             {{"type", "object"},
              {"properties",
               {{"id", textProperty("The ticket's id.")},
                {"title", textProperty("The new title.")},
                {"description", textProperty("The new description.")},
                {"glyph", textProperty("The new glyph words.")},
                {"status", {{"type", "string"}, {"enum", Json::array({"pending", "in_progress", "done"})}}}}},
              {"required", Json::array({"id"})}}}};
}

Json removeDefinition()
{
    return {{"name", removeItemsName},
            {"description", removeDescription},
            {"input_schema",
             {{"type", "object"},
              {"properties", {{"ids", {{"type", "array"}, {"items", {{"type", "string"}}}, {"minItems", 1}}}}},
              {"required", Json::array({"ids"})}}}};
}

// A text member as given: none when absent, a refusal when not a string.
std::optional<QString> optionalText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    // An explicit null counts as absent. An empty or blank string is passed on as given, and the
    // caller or the store decides what it means.
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw ToolFailure(QString::fromUtf8(key) + QStringLiteral(" must be a string."));
    return QString::fromStdString(found->get<std::string>());
}

// The result refers into parameters, so it is valid only as long as they are. The key and what
// form the refusal: "ids" and "ticket ids" give "ids must be a non-empty list of ticket ids."
const Json& arrayArgument(const Json& parameters, const char* key, const QString& what)
{
    const auto found = parameters.is_object() ? parameters.find(key) : parameters.end();
    if (found == parameters.end() || !found->is_array() || found->empty())
        throw ToolFailure(QString::fromUtf8(key) + QStringLiteral(" must be a non-empty list of ") + what + u'.');
    return *found;
}

std::vector<RoadmapMockup> mockupsOf(const Json& ticket)
{
    std::vector<RoadmapMockup> mockups;
    const auto found = ticket.find("mockups");
    if (found == ticket.end() || found->is_null())
        return mockups;
    if (!found->is_array())
        throw ToolFailure(QStringLiteral("mockups must be a list of objects with a title and a brief."));
    for (const Json& mockup : *found) {
        if (!mockup.is_object())
            throw ToolFailure(QStringLiteral("mockups must be a list of objects with a title and a brief."));
        const QString title = optionalText(mockup, "title").value_or(QString()).trimmed();
        const QString brief = optionalText(mockup, "brief").value_or(QString()).trimmed();
        // Blank texts are refused here because RoadmapStore::addItems checks only the ticket's own
        // title and description, not those of its mockups.
        if (title.isEmpty() || brief.isEmpty())
            throw ToolFailure(QStringLiteral("Each mockup needs a title and a brief."));
        // The id stays empty and the picture unset; the store gives the id when it adds the
        // ticket.
        mockups.push_back({QString(), title, brief, std::nullopt});
    }
    return mockups;
}

std::vector<RoadmapStore::ItemDraft> draftsOf(const Json& parameters)
{
    std::vector<RoadmapStore::ItemDraft> drafts;
    for (const Json& ticket : arrayArgument(parameters, "items", QStringLiteral("tickets"))) {
        if (!ticket.is_object())
            throw ToolFailure(QStringLiteral("Each item must be an object with a title, a description and a glyph."));
        // A missing title or description becomes an empty text instead of a refusal, as the store
        // refuses blank ones itself with its own message.
        drafts.push_back({optionalText(ticket, "title").value_or(QString()),
                          optionalText(ticket, "description").value_or(QString()), optionalText(ticket, "glyph"),
                          mockupsOf(ticket)});
    }
    return drafts;
}

RoadmapItemStatus statusOf(const QString& word)
{
    const std::optional<RoadmapItemStatus> status = duzudevi::enumFromString<RoadmapItemStatus>(word);
    if (!status)
        throw ToolFailure(QStringLiteral("status must be one of pending, in_progress or done."));
    return *status;
}

RoadmapStore::ItemUpdate updateOf(const Json& parameters)
{
    RoadmapStore::ItemUpdate update;
    update.title = optionalText(parameters, "title");
    update.description = optionalText(parameters, "description");
    update.glyph = optionalText(parameters, "glyph");
    // The word is trimmed before the lookup, so " done " is taken as done. An unknown word throws
    // here, before the store is called.
    if (const std::optional<QString> status = optionalText(parameters, "status"))
        update.status = statusOf(status->trimmed());
    return update;
}

QStringList idsOf(const Json& parameters)
{
    QStringList ids;
    for (const Json& id : arrayArgument(parameters, "ids", QStringLiteral("ticket ids"))) {
        if (!id.is_string())
            throw ToolFailure(QStringLiteral("ids must be a list of ticket ids."));
        // Trimmed so that stray spaces around an id do not make it unknown to the store, which
        // compares ids exactly.
        ids.append(QString::fromStdString(id.get<std::string>()).trimmed());
    }
    return ids;
}

QString countOf(qsizetype count)
{
    // Gives "1 ticket" for 1 and the plural for other counts, such as "0 tickets" and "3 tickets".
    return count == 1 ? QStringLiteral("1 ticket") : QString::number(count) + QStringLiteral(" tickets");
}

// Builds the answer of a successful change: the sentence, a blank line, then the whole listing, so
// the agent sees the ids it needs for its next call.
PackToolOutcome stored(const QString& what, const Roadmap& roadmap)
{
    return PackToolOutcome::plain(true, what + QStringLiteral("\n\n") + roadmapListing(roadmap));
}

// The tickets of the roadmap that the earlier one did not have.
std::vector<RoadmapItem> newItems(const Roadmap& before, const Roadmap& after)
{
    // Compares by id alone: with a, b before and a, b, c after, only c is returned. An edited
    // ticket is not new, since its id stays.
    std::vector<RoadmapItem> added;
    for (const RoadmapItem& item : after.items) {
        if (!before.item(item.id))
            added.push_back(item);
    }
    return added;
}

// The glyphs of the tickets that have words but no drawing, drawn in the background.
void drawGlyphsLater(const duzudevi::AgentTool& call, const RoadmapStore& store, std::vector<RoadmapItem> items)
{
    RoadmapGlyphJobs::shared().start(store.projectLocation(), std::move(items),
                                     ToolCallThreads::chatThreadID(call.invocationID));
}

PackToolOutcome addItems(const duzudevi::AgentTool& call, RoadmapStore& store)
{
    // Parsing comes first, so bad parameters throw before the store is read or changed. The
    // roadmap is read before the change because the store makes the new ids itself, and comparing
    // the two roadmaps is how the added tickets are found.
    const std::vector<RoadmapStore::ItemDraft> drafts = draftsOf(call.parameters);
    const Roadmap before = store.read();
    const Roadmap roadmap = store.addItems(drafts);
    drawGlyphsLater(call, store, newItems(before, roadmap));
    return stored(QStringLiteral("Added ") + countOf(qsizetype(drafts.size())) + QStringLiteral(" to the roadmap."),
                  roadmap);
}

PackToolOutcome updateItem(const duzudevi::AgentTool& call, RoadmapStore& store)
{
    const QString id = optionalText(call.parameters, "id").value_or(QString()).trimmed();
    if (id.isEmpty())
        throw ToolFailure(QStringLiteral("id is required: the ticket's id from the roadmap listing."));
    // Throws when the id is unknown, so the ticket looked up in the returned roadmap below is
    // there to be dereferenced. Both lookups use the same trimmed id.
    const Roadmap roadmap = store.updateItem(id, updateOf(call.parameters));
    // New glyph words drop the drawn glyph; the new one is drawn like a new ticket's.
    drawGlyphsLater(call, store, {*roadmap.item(id)});
    return stored(QStringLiteral("Updated the ticket ") + id + u'.', roadmap);
}

PackToolOutcome removeItems(const duzudevi::AgentTool& call, RoadmapStore& store)
{
    const QStringList ids = idsOf(call.parameters);
    const Roadmap roadmap = store.removeItems(ids);
    return stored(QStringLiteral("Removed ") + countOf(ids.size()) + QStringLiteral(" from the roadmap."), roadmap);
}

PackToolOutcome change(const duzudevi::AgentTool& call, RoadmapStore& store)
{
    if (call.name == addItemsName)
        return addItems(call, store);
    if (call.name == updateItemName)
        return updateItem(call, store);
    // Takes any other name as a removal, which holds only because run has checked the name against
    // toolNames. A new tool needs its own branch here as well as an entry in toolNames,
    // definitions and statusLine.
    return removeItems(call, store);
}

} // namespace

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{addItemsName, updateItemName, removeItemsName};
    return names;
}

std::vector<Json> definitions()
{
    return {addDefinition(), updateDefinition(), removeDefinition()};
}

PackToolOutcome run(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope)
{
    if (!toolNames().contains(call.name))
        return PackToolOutcome::unknownTool(call.name);
    try {
        // Inside the try, so that a chat without a project or with the roadmap switched off is
        // answered as a refusal, too.
        RoadmapStore store(changeableProjectFolder(scope));
        return change(call, store);
    } catch (const ToolFailure& refusal) {
        return refusal.outcome();
    } catch (const duzudevi::UserFacingError& error) {
        // Also catches RoadmapStore::MutationError, which derives from UserFacingError; the agent
        // gets its message, such as the one for an unknown id.
        return PackToolOutcome::failure(error.message());
    }
}

QString changeableProjectFolder(const duzudevi::AgentScope& scope)
{
    if (!scope.root())
        throw ToolFailure(QStringLiteral("This chat has no project, so it has no roadmap."));
    // Read anew for each call, so switching the roadmap off in the middle of a chat stops the next
    // change.
    if (RoadmapSwitch::isOff(*scope.root()))
        throw ToolFailure(QStringLiteral("The roadmap is switched off for this project. Do not change it."));
    return *scope.root();
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == addItemsName)
        return finished ? QStringLiteral("Added to the roadmap") : QStringLiteral("Adding to the roadmap...");
    if (call.name == updateItemName)
        return finished ? QStringLiteral("Updated the roadmap") : QStringLiteral("Updating the roadmap...");
    if (call.name == removeItemsName)
        return finished ? QStringLiteral("Removed from the roadmap") : QStringLiteral("Removing from the roadmap...");
    // A name that is not one of the roadmap tools has no line here.
    return std::nullopt;
}

} // namespace vosk::RoadmapTools
