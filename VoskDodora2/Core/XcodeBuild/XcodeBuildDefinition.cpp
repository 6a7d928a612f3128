/*
 * Puts together the JSON definition of the build tool: its name, its description and the schema of
 * its input. A fixed set of argument properties comes first, then the repository helper gets the
 * properties and the required list to add to, and only then is the final object built from both.
 * The description grows by a list of repositories when the tagged ones are anything but the
 * project's own folder alone.
 */
#include "Core/XcodeBuild/XcodeBuildDefinition.h"
#include "Core/Repositories/RepositoryProperty.h"

namespace vosk::XcodeBuildTool {
namespace {

using duzudevi::Json;

const QString baseDescription = QStringLiteral(
    "Build an iOS app for the simulator with Xcode. It runs nothing: run_app does, and so does the user's Run. With no "
    "workspace or project given, the repository's .xcworkspace or .xcodeproj is built; with no scheme, the one named "
    "for it, or the only one. The result says it built, or lists the compiler errors and the end of the log. When "
    "signed in, it builds on the project's remote build machine, which receives the project's files, its .env, .env.* "
    "and .xcconfig files included even where git ignores them.");

Json stringProperty(const char* description)
{
    return {{"type", "string"}, {"description", description}};
}

Json argumentProperties()
{
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // each pair here is one property name with its schema. Real arrays need Json::array, as the
    // enum of configurations shows.
    return {
        {"workspace",
         stringProperty("The .xcworkspace to build, relative to the project root. Give workspace or project, not both.")},
        {"project", stringProperty("The .xcodeproj to build, relative to the project root.")},
        {"scheme",
         stringProperty("The scheme. Needed when there are several: the project's xcshareddata/xcschemes folder has "
                        "them, and with none there, its targets are its schemes.")},
        {"configuration",
         {{"type", "string"}, {"enum", Json::array({"Debug", "Release"})}, {"description", "Debug unless given."}}},
        {"build_settings",
         {{"type", "object"},
          {"additionalProperties", {{"type", "string"}}},
          {"description", "xcodebuild settings as KEY: VALUE (keys of A-Z, 0-9 and _ only, at most 32)."}}},
        {"env",
         {{"type", "array"},
          {"items", {{"type", "string"}}},
          {"description", "KEY=VALUE environment variables for every step of the build."}}},
    };
}

} // namespace

Json definition(const QStringList& taggedKeys)
{
    Json properties = argumentProperties();
    // None of the fixed arguments is mandatory, so the list starts empty and goes into the schema
    // as an empty array unless addRepositoryProperty puts something in it.
    Json required = Json::array();
    QString description = baseDescription;
    // True only for exactly one key that is ".". A list of "." and "app" is not that case, and
    // both get named.
    const bool onlyTheProject = taggedKeys == QStringList{QStringLiteral(".")};
    addRepositoryProperty(properties, required, taggedKeys,
        QStringLiteral("The iOS app being built: one of the repositories tagged as an iOS app."));
    if (!onlyTheProject) {
        // The keys "app" and "demo" add " Repositories tagged as iOS apps: app, demo." with its
        // leading space, since the base text ends in a full stop.
        description += QStringLiteral(" Repositories tagged as iOS apps: ") + taggedKeys.join(QStringLiteral(", ")) + u'.';
    }
    return {
        {"name", name},
        {"description", description},
        {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}},
    };
}

} // namespace vosk::XcodeBuildTool
