/*
 * Holds the wording and the input schemas through which the agent learns the 3D model tools, and
 * assembles them into definitions. Each tool's properties and required list go through one shared
 * helper, which adds the repository choice when it is needed and wraps the result as an object
 * schema. Limits such as four models or 800 characters are told in words; the schemas built here
 * set no minimum, maximum or length. A new tool needs its name in toolNames, an entry in
 * definitions, and branches in call and statusLine of ModelTools.cpp.
 */
#include "Core/GameModelTools/ModelToolDefinitions.h"

#include "Core/Repositories/RepositoryProperty.h"

namespace vosk::ModelTools {
namespace DefinitionParts {
namespace {

using duzudevi::Json;

// The other tools' names and the src/models.js functions are spelled out in this text, not taken
// from the constants, so a rename has to be made here too. The agent is told that the same name
// with the same description costs nothing, so the generating code has to keep to that reuse rule.
const char* const generateDescription
    = "Generate 3D models of objects from descriptions and save them into this game, ready to place in the scene. Up "
      "to four models per call, generated together in a minute or two; each one costs the user credits.\n\n"
      "Every character the player sees (the player, enemies, NPCs, pets) and every recognisable object (vehicles, "
      "trees, furniture, props, distinctive pickups, set-piece buildings) is a generated model, one per kind, copied "
      "as often as needed. The world (ground, tracks, roads, walls, platforms, terrain, sky), effects, projectiles and "
      "plain shapes stay geometry in code. At most eight models in a turn. Call list_3d_models first and reuse what "
      "exists: the same name with the same description returns the existing model at no cost; a new description "
      "generates it again and replaces it. A name still generating is collected, never started again.\n\n"
      "Each model is saved as assets/models/<name>.glb and src/models.js is written for you, with preloadModels, "
      "createModel and updateModels. Every model comes back textured from its description, with no moving parts: give "
      "it no color and animate the whole object. Every humanoid character (upright, two arms, two legs: the player, "
      "enemies, people) is generated animated: it also comes back rigged with a running and a walking cycle, for a "
      "third more credits, and any other motion it needs is added with add_3d_model_animations. The result gives each "
      "model's proportions and how to create and place it.\n\n"
      "Every model needs a name and a description, for example {\"models\": [{\"name\": \"police-officer\", "
      "\"description\": \"...\", \"animated\": true}]}. The result says why a model failed or was kept static, and "
      "what to change. Ask again only when it says what to change; otherwise build that object from geometry and "
      "mention briefly at the end that its 3D model could not be generated. Needs the Tarnwick account signed in.";

const char* const nameDescription
    = "Required. The model's name: its file (assets/models/<name>.glb) and what the game passes to createModel. "
      "Lowercase letters, digits and hyphens, starting with a letter, e.g. 'player-car' or 'police-officer'.";

const char* const modelDescription
    = "What the object is and its shape, as a sculptor would be briefed: the subject, its form and proportions, its "
      "style (for example 'a chunky stylised low-poly pickup truck with big wheels'). One whole object on its own: no "
      "scene, ground, background, text or several objects. A character stands upright in a relaxed neutral pose, never "
      "mid-action. The model is textured from this description, so name its colours and materials (a character's "
      "clothing). At most 800 characters.";

const char* const animatedDescription
    = "True for every humanoid character (upright, two arms, two legs): it is also rigged with running and walking "
      "cycles, for a third more credits, and can take more animations from the library. False or omitted for "
      "everything else, including animals, vehicles and props.";

// The memory figure follows from the size: 4k has twice the pixels of 2k on each side, so 4 times
// as many in all. The schema accepts 4k together with animated; it is this text that tells the
// agent not to combine them.
const char* const resolutionDescription
    = "'2k', the default, for characters, vehicles, props, trees and everything else the player sees at its normal "
      "size. '4k' only for a large static model whose surface the camera gets close to, like a building, a landmark or "
      "a big ship: it costs the same credits, but its file is several times larger (about 15 MB against 2.5 MB) and it "
      "takes four times the phone's graphics memory, so use it for one or two models in a game at most. Never with "
      "animated.";

const char* const listDescription
    = "List the 3D models generated for this game: each one's name, description, file, status, triangle count and "
      "size at height 1 (width x, length z), an animated character's animations by the name it plays them by, and how "
      "to create it. Call it before generating models, to reuse what exists, and before writing code that places them.";

const char* const searchDescription
    = "Search the library of animations an animated 3D character can be given: about 680 motions (jumps, attacks, "
      "falls and deaths, dances, gestures, idles, walks and runs of every kind), each with the id "
      "add_3d_model_animations takes. Search by what the motion looks like (\"jump\", \"punch\", \"wave\", \"idle\", "
      "\"crouch walk\"), in a few words. The animations a character comes with (running and walking) need no search.";

// The id is both what the agent passes and the name the clip later plays under, so search, add and
// play share one spelling.
const char* const addDescription
    = "Add library animations to one of the game's animated characters: each is fitted onto the character's own "
      "skeleton and saved into its model file under its id, and the game plays it with model.userData.play(id). Add "
      "only animations the game will play (a jump the player can do, an attack, a death); one the character already "
      "has is fitted again. Takes a few seconds and costs the user nothing. The result lists the character's "
      "animations after.";

const char* const removeDescription
    = "Remove animations from one of the game's animated characters, by the name the game plays them by, when the game "
      "no longer plays them. Remove what uses them from the code first.";

// Puts one definition together. properties and required come by value because the repository
// property may be added to them, and the caller's own objects stay as they were.
Json definition(const QString& name, const char* description, Json properties, Json required, const QStringList& keys)
{
    // A key list of exactly "." leaves nothing to choose between, so the tool gets no repository
    // property. Another list, an empty one included, goes through addRepositoryProperty.
    if (keys != QStringList{QStringLiteral(".")})
        addRepositoryProperty(properties, required, keys,
                              QStringLiteral("The game's repository: one made from the Game template with Three.js."));
    return {{"name", name.toStdString()},
            {"description", description},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

Json generateDefinition(const QStringList& keys)
{
    // One element of the models array. Only name and description are required, so an element with
    // just those two is valid, and animated and texture_resolution may be missing from it.
    const Json item = {
        {"type", "object"},
        {"required", Json::array({"name", "description"})},
        {"properties",
         {{"name", {{"type", "string"}, {"description", nameDescription}}},
          {"description", {{"type", "string"}, {"description", modelDescription}}},
          {"animated", {{"type", "boolean"}, {"description", animatedDescription}}},
          {"texture_resolution",
           {{"type", "string"}, {"enum", Json::array({"2k", "4k"})}, {"description", resolutionDescription}}}}}};
    const Json properties = {{"models", {{"type", "array"}, {"description", "One to four models to generate."}, {"items", item}}}};
    return definition(generateToolName, generateDescription, properties, Json::array({"models"}), keys);
}

Json searchDefinition(const QStringList& keys)
{
    // The 20 per page told here is the per_page value that ProxyModelClient::searchAnimations
    // sends; change both together. Only query is required, so category and page may be absent and
    // the handler has to cope without them.
    const Json properties = {
        {"query", {{"type", "string"}, {"description", "What the motion looks like, in a few words."}}},
        {"category",
         {{"type", "string"},
          {"enum", Json::array({"WalkAndRun", "BodyMovements", "DailyActions", "Fighting", "Dancing"})},
          {"description", "Optional: only this category."}}},
        {"page", {{"type", "integer"}, {"description", "Optional: the page of results, from 1, 20 per page."}}}};
    return definition(searchToolName, searchDescription, properties, Json::array({"query"}), keys);
}

// Adding and removing take the same two fields, so they share this schema and differ in name and
// wording. The strings in animations mean different things: library ids when adding, the names the
// game plays them by when removing.
Json animationsDefinition(const QString& name, const char* description, const char* modelText, const char* animationsText,
                          const QStringList& keys)
{
    const Json properties = {
        {"model", {{"type", "string"}, {"description", modelText}}},
        {"animations", {{"type", "array"}, {"items", {{"type", "string"}}}, {"description", animationsText}}}};
    return definition(name, description, properties, Json::array({"model", "animations"}), keys);
}

} // namespace
} // namespace DefinitionParts

using namespace DefinitionParts;

const QSet<QString>& toolNames()
{
    // Built on the first call instead of at start-up, so the set does not depend on the order in
    // which static objects of different source files are initialised. The returned reference stays
    // valid until the program's statics are destroyed.
    static const QSet<QString> names{generateToolName, listToolName, searchToolName, addAnimationsToolName,
                                     removeAnimationsToolName};
    return names;
}

std::vector<Json> definitions(const QStringList& repositoryKeys)
{
    // The list tool takes no input of its own. The explicit empty object and array keep its schema
    // in the same shape as the others, with both fields present.
    return {generateDefinition(repositoryKeys),
            definition(listToolName, listDescription, Json::object(), Json::array(), repositoryKeys),
            searchDefinition(repositoryKeys),
            animationsDefinition(addAnimationsToolName, addDescription,
                                 "The animated character's name, as list_3d_models gives it.",
                                 "Up to 8 animation ids, from search_3d_model_animations.", repositoryKeys),
            animationsDefinition(removeAnimationsToolName, removeDescription, "The animated character's name.",
                                 "The animations to remove, by the name the game plays them by.", repositoryKeys)};
}

} // namespace vosk::ModelTools
