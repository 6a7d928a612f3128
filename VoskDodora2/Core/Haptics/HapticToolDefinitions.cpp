/*
 * Builds the definitions of the haptic tools for the agent's model, each a name, a description and
 * a JSON schema of its input. definitions assembles them from the schema helpers, and
 * toolDefinition adds the repository property before wrapping each one. The tool names and
 * property keys must match what run, effectOf and validate look for. Several limits are given only
 * in words here, and validate enforces them when a call arrives.
 */
#include "Core/Haptics/HapticTools.h"
#include "Core/Repositories/RepositoryProperty.h"

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::Json;

// The event keys named here are those of eventSchema, and the rules on ranges, durations, points
// and loopEnd are those validate applies, so a change to either needs the same change in this
// text. The joined literals make one string: each piece but the last ends in a space or line
// breaks, or words would run together.
const char* const setHapticDescription
    = "Add or replace a named haptic. It is written into src/haptics.js for you; never edit that file by hand.\n\n"
      "There are no canned effects. You describe what the player should feel, event by event, and the Taptic Engine "
      "plays exactly that. An events pattern is a timeline: type ('transient' is an instantaneous tap, 'continuous' a "
      "sustained buzz), time (seconds from the start), intensity (0-1, how hard it hits), sharpness (0-1, a dull thud "
      "at 0, a crisp tick at 1), duration (seconds; required for continuous events), and the envelope attackTime, "
      "decayTime, releaseTime, sustained. Add curves to ramp intensity or sharpness smoothly across the pattern rather "
      "than in steps: each has a parameter, a time and two or more points of { time, value }. A rumble that swells is "
      "one continuous event plus an intensity curve, not a row of segments. Set loop true (with an optional loopEnd) to "
      "repeat, playbackRate to speed it up or slow it down, and sustained true if the game will change the effect while "
      "it plays.\n\n"
      "Think about what the thing being felt actually is. A coin is a single short tick. A landing is a hard transient "
      "with a short decaying tail. An engine is a low continuous loop the game keeps adjusting. A charging weapon is one "
      "continuous event with a rising intensity curve. Reusing the same buzz everywhere is what makes a game feel "
      "cheap.\n\n"
      "Play it with haptic('<name>') from src/haptics.js. For a looping or sustained effect pass an id, "
      "haptic('engine', 'engine1'), then hapticUpdate('engine1', { intensity: 0.8 }) while it runs and "
      "hapticStop('engine1') to end it. There is no web haptics API on iOS, so nothing plays in the preview or in any "
      "browser: never tell the user they will feel it there.";

// For properties that need no more than a type and a description; one with an enum or items is
// written out in full.
Json typed(const char* type, const char* description)
{
    return {{"type", type}, {"description", description}};
}

// The 0 to 1 ranges stand only in the descriptions, and so does the duration a continuous event
// needs, because the required list applies to every event alike. eventProblem checks them on
// arrival: a continuous event without a duration fits this schema and is still refused.
Json eventSchema()
{
    return {
        {"type", "object"},
        {"properties",
         {
             {"type",
              {{"type", "string"},
               {"enum", Json::array({"transient", "continuous"})},
               {"description", "'transient' is a tap, 'continuous' is a buzz."}}},
             {"time", typed("number", "Seconds from the start of the pattern.")},
             {"intensity", typed("number", "0 to 1, how hard it hits.")},
             {"sharpness", typed("number", "0 to 1, dull thud to crisp tick.")},
             {"duration", typed("number", "Seconds. Required for continuous events.")},
             {"attackTime", typed("number", "Seconds to reach full strength.")},
             {"decayTime", typed("number", "Seconds to fall from the attack peak.")},
             {"releaseTime", typed("number", "Seconds to fade out at the end.")},
             {"sustained", typed("boolean", "Hold at full strength between attack and release.")},
         }},
        {"required", Json::array({"type", "time"})},
    };
}

// The minimum of two points is only in the description; curveProblem refuses a curve with fewer.
Json curveSchema()
{
    const Json point = {{"type", "object"},
                        {"properties", {{"time", {{"type", "number"}}}, {"value", {{"type", "number"}}}}},
                        {"required", Json::array({"time", "value"})}};
    return {
        {"type", "object"},
        {"properties",
         {
             {"parameter",
              {{"type", "string"}, {"enum", Json::array({"intensity", "sharpness"})}, {"description", "Which value to ramp."}}},
             {"time", typed("number", "Seconds from the start of the pattern.")},
             {"points",
              {{"type", "array"}, {"description", "Two or more { time, value } points to ramp between."}, {"items", point}}},
         }},
        {"required", Json::array({"parameter", "points"})},
    };
}

// effectOf copies events and the five optional keys by name, so a property added here alone never
// reaches the manifest. The name is the entry's key and not part of the effect.
Json setHapticProperties()
{
    return {
        {"name",
         typed("string", "Effect name, e.g. 'coin' or 'explosion'. Letters, digits, - and _, starting with a letter. An "
                         "existing name is replaced.")},
        {"events", {{"type", "array"}, {"description", "The pattern: what is felt, and when."}, {"items", eventSchema()}}},
        {"curves",
         {{"type", "array"},
          {"description", "Smooth ramps across the pattern, instead of stepping between events."},
          {"items", curveSchema()}}},
        {"loop", typed("boolean", "Repeat the pattern until stopped.")},
        {"loopEnd", typed("number", "Seconds at which the loop restarts. Requires loop.")},
        {"playbackRate", typed("number", "Speed multiplier, 1 is normal.")},
        {"sustained", typed("boolean", "Keep the player alive so hapticUpdate can change it while it runs.")},
    };
}

// The definition with the "repository" property the keys call for.
Json toolDefinition(const char* name, const char* description, Json properties, Json required,
                    const QStringList& repositories)
{
    // properties and required are this function's own copies, which the call may extend. It has to
    // run before the return below, which copies them into the schema.
    addRepositoryProperty(properties, required, repositories, QStringLiteral("The game's or app's repository."));
    return {{"name", name},
            {"description", description},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

} // namespace

std::vector<Json> definitions(const QStringList& repositories)
{
    // The names must equal the constants run compares with in HapticTools.cpp, or the call ends as
    // an unknown tool. list_haptics passes an explicit empty object and array, since a bare {}
    // would make a null Json.
    return {
        toolDefinition("list_haptics",
                       "List the game's haptic effects: each name and what it plays. Call before adding one so you do "
                       "not duplicate it.",
                       Json::object(), Json::array(), repositories),
        toolDefinition("set_haptic", setHapticDescription, setHapticProperties(), Json::array({"name", "events"}),
                       repositories),
        toolDefinition("remove_haptic",
                       "Remove one of the game's haptic effects by name, as listed by list_haptics. Check no scene still "
                       "calls haptic('<name>') first.",
                       {{"name", typed("string", "The haptic name to remove.")}}, Json::array({"name"}), repositories),
    };
}

} // namespace vosk::GameHapticLibrary
