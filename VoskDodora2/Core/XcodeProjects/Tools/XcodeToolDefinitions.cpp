// The four tools' definitions as the model sees them.
#include "Core/XcodeProjects/XcodeProjectTools.h"

#include "Core/XcodeProjects/Extensions/AppExtensionType.h"

namespace vosk::XcodeProjectTools {

namespace {

using duzudevi::Json;

// Describes a free text parameter in JSON Schema form.
Json stringProperty(const char* description)
{
    // A brace list becomes a JSON object only when each of its items is a pair that starts with a
    // string. An item of another shape would turn the whole value into an array.
    return {{"type", "string"}, {"description", description}};
}

// Limits a text parameter to the given values, which the model must send letter for letter.
Json enumProperty(const QStringList& values, const char* description)
{
    // Starts as an explicit array, so that an empty list of values gives [] and not null.
    Json items = Json::array();
    for (const QString& value : values)
        items.push_back(value.toStdString());
    return {{"type", "string"}, {"enum", items}, {"description", description}};
}

// Wraps a tool's own properties with what all four share: the action, and the repository where
// there is a choice. properties is taken by value because both are added to it here.
Json toolDefinition(const QString& name, const char* description, Json properties, const QStringList& repositories)
{
    // The name must be a key of actions(), which supplies the allowed values. A new tool needs its
    // entry there as well.
    properties["action"] = enumProperty(actions().at(name), "What to do.");
    // Only action is required in every case. What a single action needs is stated in the
    // descriptions and checked when the call runs, since this list cannot depend on the action.
    Json required = Json::array({"action"});
    // Three cases. With "." alone there is nothing to choose and no parameter is added. With "."
    // and "ios" the parameter is offered but may be left out. With "ios" and "admin" it becomes
    // required, as there is no repository to fall back on.
    if (repositories != QStringList{QStringLiteral(".")}) {
        std::string text = "The app's repository: one of the repositories tagged as an iOS app with an Xcode project.";
        if (repositories.contains(QStringLiteral(".")))
            text += " Left out, the project's own.";
        Json keys = Json::array();
        for (const QString& key : repositories)
            keys.push_back(key.toStdString());
        // The keys are listed as an enum, so the model picks a known repository instead of writing
        // a path.
        properties["repository"] = {{"type", "string"}, {"enum", keys}, {"description", text}};
        if (!repositories.contains(QStringLiteral(".")))
            required.push_back("repository");
    }
    return {{"name", name.toStdString()},
            {"description", description},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

// The four setting names must match the rows of settings(), where projectInfo looks them up.
// Leaving out value is what makes a call a read, and chooseTarget applies the rule given for
// target.
Json projectProperties()
{
    return {{"setting", enumProperty({QStringLiteral("display_name"), QStringLiteral("bundle_identifier"),
                                      QStringLiteral("version"), QStringLiteral("build_number")},
                                     "For info only, and required there: which setting.")},
            {"value", stringProperty("For info only: the new value. Omit to read the current one.")},
            {"target", stringProperty("For info only. The target. The app target when omitted and the project has one; "
                                      "with several, this is required.")}};
}

// Serves all three actions, so none of these is marked as required. addPackageAnswer enforces the
// choice between package_url and path, the need for a version and the names of the rules; its list
// of rules must stay equal to the enum here.
Json packageProperties()
{
    return {{"package_url", stringProperty("For add: the package's git URL (https://github.com/Alamofire/Alamofire.git). "
                                           "Give package_url or path.")},
            {"path", stringProperty("For add: a local package instead, its folder holding a Package.swift, by its path "
                                    "from the project root (../Networking). The project file names it from the "
                                    ".xcodeproj's folder, as Xcode does, so the build finds it beside the app.")},
            {"version", stringProperty("For add: the version, branch name or commit, as version_rule reads it (5.0.0, "
                                       "main, abc123). Needed with package_url.")},
            {"product_name", stringProperty("The product to import (Alamofire), or to remove. Required for add and remove.")},
            {"version_rule", enumProperty({QStringLiteral("upToNextMajor"), QStringLiteral("upToNextMinor"),
                                           QStringLiteral("exact"), QStringLiteral("branch"), QStringLiteral("revision")},
                                          "For add: how version is read. upToNextMajor when omitted.")}};
}

// The object lists no keys of its own, so any entitlement may be sent. Values keep their JSON type
// on the way to the file: in the example, the array with "Default" becomes a property list array
// holding one string.
Json entitlementsProperties()
{
    return {{"entitlements",
             {{"type", "object"},
              {"description", "For update only, and required there: the entitlement keys and values to set "
                              "({\"com.apple.developer.applesignin\": [\"Default\"]})."}}},
            {"target", stringProperty("The target. The app target when omitted and the project has one; with several, "
                                      "this is required.")}};
}

// The kinds come from AppExtensionTypes::all(), so a new one appears in the schema by itself. The
// refusal in extensionAction spells them out by hand and has to be extended along with it.
Json extensionProperties()
{
    QStringList kinds;
    for (const AppExtensionType type : AppExtensionTypes::all())
        kinds.append(AppExtensionTypes::rawValue(type));
    return {{"extension_type",
             enumProperty(kinds, "For add only, and required there: the kind of extension. broadcast_upload is a "
                                 "ReplayKit Broadcast Upload Extension: it receives the screen, app audio and microphone "
                                 "while the user broadcasts, including from other apps.")},
            {"target_name", stringProperty("The extension target's name. For add, named after the app and the kind when "
                                           "omitted. For remove, required: the exact name.")}};
}

} // namespace

// Builds the definitions for one set of repositories, passing the same list to each tool so that
// the repository parameter follows one rule throughout. The tool names must equal those
// progressLine compares with, or a call shows no status line. The descriptions state what the
// actions do, such as info reading when no value is given, so a change in an action's behavior
// needs its text changed too.
std::vector<Json> toolDefinitions(const QStringList& repositories)
{
    return {
        toolDefinition(
            QStringLiteral("xcode_project"),
            "The Xcode project itself. targets: list its targets, with name, product type, bundle identifier and whether "
            "the Info.plist is generated; call it before passing target to another tool, and to learn the app's bundle "
            "identifier. info: read or change the app's display name, bundle identifier, version or build number, where "
            "the project keeps each: a build setting when the Info.plist is generated, the Info.plist file otherwise. "
            "With no value, info reads. A bundle identifier change also moves the App Groups and extension identifiers "
            "derived from it. assets: list the app's assets, the files in its Resources folder and the image sets in its "
            "asset catalogs, with how to reference each in code; call it before writing code that names an asset.",
            projectProperties(), repositories),
        toolDefinition(
            QStringLiteral("xcode_swift_packages"),
            "The project's Swift package dependencies. list: the packages it depends on, remote and local; use it to "
            "check whether a package is already there before adding one, and to know which libraries the code can "
            "import. add: add a dependency, a remote package by its git URL or a local package by its folder (an app "
            "and the package it uses side by side). It is added to every app and extension target and resolved at the "
            "next build, and fails when the package is already there. remove: remove a dependency, remote or local, "
            "from the project and every target.",
            packageProperties(), repositories),
        toolDefinition(
            QStringLiteral("xcode_entitlements"),
            "A target's entitlements. read: show its entitlements file. update: create or update it, setting the keys "
            "given and keeping the others. Call update BEFORE writing code for a capability that needs an entitlement "
            "(Sign in with Apple, HealthKit, iCloud, App Groups, NFC, HomeKit, Game Center, WeatherKit); if it fails, "
            "stop and tell the user instead of writing the code.",
            entitlementsProperties(), repositories),
        toolDefinition(
            QStringLiteral("xcode_app_extensions"),
            "The project's app extension targets. list: each one's name, product type, bundle identifier and "
            "entitlements file. add: add one, wired up with its stub source file, Info.plist, bundle identifier and, "
            "where the extension needs one, an App Group shared with the app. The result names the files written: edit "
            "the stub it made rather than creating another entry point. remove: remove one, with its project references "
            "and its files.",
            extensionProperties(), repositories),
    };
}

} // namespace vosk::XcodeProjectTools
