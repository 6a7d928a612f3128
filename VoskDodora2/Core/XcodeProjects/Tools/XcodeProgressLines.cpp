// The chat's status line of a running or finished Xcode project tool call.
#include "Core/XcodeProjects/XcodeProjectTools.h"

#include "Core/XcodeProjects/Extensions/AppExtensionType.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Core/XcodeProjects/Tools/XcodeToolArguments.h"

namespace vosk::XcodeProjectTools {

namespace {

// Both wordings of one call are built together, and progressLine picks one at the end.
struct Line {
    QString running;
    QString finished;
};

// For info, the presence of a value decides between changing and reading, as it does in
// projectInfo. An unknown action gives no line.
std::optional<Line> projectLine(const QString& action, const duzudevi::Json& parameters)
{
    if (action == QStringLiteral("targets"))
        return Line{QStringLiteral("Listing the targets..."), QStringLiteral("Listed the targets")};
    if (action == QStringLiteral("assets"))
        return Line{QStringLiteral("Listing the assets..."), QStringLiteral("Listed the assets")};
    if (action != QStringLiteral("info"))
        return std::nullopt;
    // Turns bundle_identifier into "bundle identifier". With no setting given the line still reads
    // well: "Reading the setting...".
    const QString setting = rawText(parameters, "setting").value_or(QStringLiteral("setting")).replace(u'_', u' ');
    // Uses the same reader as projectInfo, so the line speaks of a change exactly when that method
    // sees a value.
    if (ShellSessions::trimmedStringArgument(parameters, "value"))
        return Line{"Changing the " + setting + "...", "Changed the " + setting};
    return Line{"Reading the " + setting + "...", "Read the " + setting};
}

// The product name is shown as sent. Without one, an add reads "Adding a package...".
std::optional<Line> packageLine(const QString& action, const duzudevi::Json& parameters)
{
    const QString product = rawText(parameters, "product_name").value_or(QStringLiteral("a package"));
    if (action == QStringLiteral("list"))
        return Line{QStringLiteral("Listing the Swift packages..."), QStringLiteral("Listed the Swift packages")};
    if (action == QStringLiteral("add"))
        return Line{"Adding " + product + "...", "Added " + product};
    if (action == QStringLiteral("remove"))
        return Line{"Removing " + product + "...", "Removed " + product};
    return std::nullopt;
}

// Takes no parameters, since the line names neither the target nor the keys.
std::optional<Line> entitlementsLine(const QString& action)
{
    if (action == QStringLiteral("read"))
        return Line{QStringLiteral("Reading the entitlements..."), QStringLiteral("Read the entitlements")};
    if (action == QStringLiteral("update"))
        return Line{QStringLiteral("Updating the entitlements..."), QStringLiteral("Updated the entitlements")};
    return std::nullopt;
}

// Names the kind of extension for add and the target for remove, each with a general wording to
// fall back on.
std::optional<Line> extensionLine(const QString& action, const duzudevi::Json& parameters)
{
    if (action == QStringLiteral("list"))
        return Line{QStringLiteral("Listing the extensions..."), QStringLiteral("Listed the extensions")};
    if (action == QStringLiteral("add")) {
        const std::optional<AppExtensionType> type =
            AppExtensionTypes::fromRawValue(rawText(parameters, "extension_type").value_or(QString()));
        // The line is made from the raw parameters, so a kind that extensionAction would refuse
        // can still turn up here and must not be dereferenced.
        if (!type)
            return Line{QStringLiteral("Adding an extension..."), QStringLiteral("Added an extension")};
        const QString kind = AppExtensionTypes::displayName(*type);
        return Line{"Adding the " + kind + " extension...", "Added the " + kind + " extension"};
    }
    if (action == QStringLiteral("remove")) {
        const QString target = rawText(parameters, "target_name").value_or(QStringLiteral("the extension"));
        return Line{"Removing " + target + "...", "Removed " + target};
    }
    return std::nullopt;
}

} // namespace

// Picks the line builder by the tool's name, then the wording by finished. An unknown tool, or an
// action its builder does not know, gives no line.
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished)
{
    // A missing action becomes empty text, which matches no branch in the builders.
    const QString action = rawText(call.parameters, "action").value_or(QString());
    std::optional<Line> line;
    if (call.name == QStringLiteral("xcode_project"))
        line = projectLine(action, call.parameters);
    else if (call.name == QStringLiteral("xcode_swift_packages"))
        line = packageLine(action, call.parameters);
    else if (call.name == QStringLiteral("xcode_entitlements"))
        line = entitlementsLine(action);
    else if (call.name == QStringLiteral("xcode_app_extensions"))
        line = extensionLine(action, call.parameters);
    if (!line)
        return std::nullopt;
    return finished ? line->finished : line->running;
}

} // namespace vosk::XcodeProjectTools
