/*
 * Turns the JSON parameters of a build call into checked build arguments, throwing a ToolFailure
 * that explains the first thing found wrong. The workspace and project are settled first: from the
 * parameters, or, when neither is given, by searching the repository and rewriting what is found
 * relative to the layout's root. The remaining options follow, and one that was not passed stays
 * unset instead of getting a default here.
 */
#include "Core/XcodeBuild/XcodeBuildArgumentsCheck.h"

#include "Core/Build/XcodeContainer.h"
#include "Foundation/BlankTrimming.h"
#include "Foundation/Paths.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"

#include <QLocale>
#include <QRegularExpression>

namespace vosk::XcodeBuildTool {
namespace {

using duzudevi::Json;

constexpr std::size_t maximumBuildSettings = 32;

// The pointer leads into the given parameters and is good only as long as they are. Null means the
// key is absent; a key holding JSON null still gives a pointer, so the settings and environment
// parsers refuse it as the wrong type.
const Json* member(const Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return nullptr;
    const auto found = parameters.find(key);
    return found == parameters.end() ? nullptr : &*found;
}

QString textOf(const std::string& text)
{
    return QString::fromStdString(text);
}

// A setting's value as text: strings as they are, whole numbers as digits,
// other numbers in their shortest form, anything else as compact JSON.
QString settingValue(const Json& value)
{
    // Taken out directly, because dumping a string would add quotes and escapes.
    if (value.is_string())
        return textOf(value.get<std::string>());
    // Dumped without passing through a double, which would lose digits in whole numbers above
    // 2^53.
    if (value.is_number_integer())
        return textOf(value.dump());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 5.0 becomes "5" and 0.25 stays "0.25". The bound keeps the cast well inside the 64-bit
        // range and among whole numbers a double holds exactly.
        if (number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return textOf(value.dump());
}

std::optional<std::map<QString, QString>> parseBuildSettings(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        throw ToolFailure(QStringLiteral("build_settings must be an object of KEY: VALUE strings."));
    // Counted before any setting is converted: 32 pass, 33 are refused.
    if (value->size() > maximumBuildSettings)
        throw ToolFailure(QStringLiteral("build_settings takes at most 32 settings."));
    // SWIFT_VERSION passes; lower-case names and conditional keys with brackets do not.
    static const QRegularExpression settingKey(QStringLiteral("^[A-Z0-9_]+$"));
    std::map<QString, QString> settings;
    for (const auto& [key, setting] : value->items()) {
        const QString name = textOf(key);
        if (!settingKey.match(name).hasMatch())
            throw ToolFailure(QStringLiteral("Build setting ") + name + QStringLiteral(" must use only A-Z, 0-9 and _."));
        settings[name] = settingValue(setting);
    }
    // An empty object is treated as if the parameter had not been given.
    if (settings.empty())
        return std::nullopt;
    return settings;
}

// The path from the root's place below the library to the target's.
QString relativeToRoot(const QString& target, const QString& root)
{
    if (target == root)
        return QStringLiteral(".");
    // The added slash keeps "app2/Demo.xcodeproj" from passing as a path inside "app".
    if (target.startsWith(root + u'/'))
        return target.mid(root.size() + 1);
    const QStringList targetParts = target.split(u'/', Qt::SkipEmptyParts);
    const QStringList rootParts = root.split(u'/', Qt::SkipEmptyParts);
    // Counts the leading folders both paths share, then climbs once for each remaining folder of
    // the root. For target "apps/Kit/Kit.xcodeproj" and root "apps/ios" one folder is shared,
    // giving "../Kit/Kit.xcodeproj". An empty root gives the target itself.
    qsizetype shared = 0;
    while (shared < std::min(targetParts.size(), rootParts.size()) && targetParts[shared] == rootParts[shared])
        ++shared;
    QStringList path;
    for (qsizetype index = shared; index < rootParts.size(); ++index)
        path.append(QStringLiteral(".."));
    path.append(targetParts.mid(shared));
    return path.join(u'/');
}

void takeContainer(XcodeBuildArguments& arguments, const ScopedRepository& repository, const BuildLayout& layout)
{
    const std::optional<XcodeContainer> container = XcodeContainer::find(repository.ownerKey, repository.owner);
    if (!container)
        throw ToolFailure(QStringLiteral("No .xcworkspace or .xcodeproj found in ")
                          + duzudevi::Paths::lastComponent(repository.url)
                          + QStringLiteral(", at its top level or one folder down. Pass workspace or project."));
    // The owner's folder and the root are both expressed against the same layout, so they can be
    // compared part by part. With owner "apps/ios", root "apps" and a found "Demo.xcodeproj", the
    // joined path is "apps/ios/Demo.xcodeproj" and the result "ios/Demo.xcodeproj".
    const QString owner = BuildLayout::relativePath(repository.owner, layout);
    const QString root = BuildLayout::relativePath(layout.root, layout);
    const auto belowRoot = [&](const QString& found) {
        return relativeToRoot(BuildLayout::normalizePath(owner + u'/' + found), root);
    };
    if (container->workspace)
        arguments.workspace = belowRoot(*container->workspace);
    if (container->project)
        arguments.project = belowRoot(*container->project);
}

} // namespace

std::optional<QString> pathArgument(const char* name, const QString& extension, const Json& parameters,
                                    const duzudevi::AgentScope& scope)
{
    const Json* value = member(parameters, name);
    // A value that is not a string, or is blank, counts as not given instead of failing, so the
    // search for a container can still run.
    if (!value || !value->is_string())
        return std::nullopt;
    const QString path = textOf(value->get<std::string>());
    if (duzudevi::trimmedOfSpacesAndTabs(path).isEmpty())
        return std::nullopt;
    const QString relative = ScopedRepository::relativePath(path, scope, true);
    if (duzudevi::Paths::extension(relative) != extension)
        throw ToolFailure(QString::fromLatin1(name) + QStringLiteral(" must be a .") + extension
                          + QStringLiteral(", relative to the project root."));
    return relative;
}

std::optional<QStringList> parseEnvironment(const Json* value)
{
    if (!value)
        return std::nullopt;
    // The array test comes first, so the entries of an object are not looked at. An empty list
    // passes and comes back as an empty list, not as unset.
    const bool listOfStrings
        = value->is_array() && std::all_of(value->begin(), value->end(), [](const Json& entry) { return entry.is_string(); });
    if (!listOfStrings)
        throw ToolFailure(QStringLiteral("env must be a list of KEY=VALUE strings."));
    QStringList entries;
    for (const Json& entry : *value) {
        const QString text = textOf(entry.get<std::string>());
        // "KEY=" and "KEY=a=b" pass, while "KEY" and "=a" are refused. Entries keep their order,
        // and repeated keys are all kept.
        if (!text.contains(u'=') || text.startsWith(u'='))
            throw ToolFailure(QStringLiteral("env entry ") + text + QStringLiteral(" must be KEY=VALUE."));
        entries.append(text);
    }
    return entries;
}

XcodeBuildArguments parseBuildArguments(const Json& parameters, const ScopedRepository& repository,
                                        const duzudevi::AgentScope& scope, const BuildLayout& layout)
{
    XcodeBuildArguments arguments;
    arguments.workspace = pathArgument("workspace", QStringLiteral("xcworkspace"), parameters, scope);
    arguments.project = pathArgument("project", QStringLiteral("xcodeproj"), parameters, scope);
    // Tested before the search, so it judges only what the caller passed.
    if (arguments.workspace && arguments.project)
        throw ToolFailure(QStringLiteral("Give workspace or project, not both."));
    if (!arguments.workspace && !arguments.project)
        takeContainer(arguments, repository, layout);
    arguments.scheme = ToolArguments::text(parameters, "scheme");
    arguments.configuration = ToolArguments::text(parameters, "configuration");
    // The match is exact, so "debug" is refused; leaving the parameter out is fine.
    if (arguments.configuration && *arguments.configuration != u"Debug" && *arguments.configuration != u"Release")
        throw ToolFailure(QStringLiteral("configuration must be Debug or Release."));
    arguments.buildSettings = parseBuildSettings(member(parameters, "build_settings"));
    arguments.env = parseEnvironment(member(parameters, "env"));
    arguments.artifactName = ToolArguments::text(parameters, "artifact_name");
    arguments.xcodeVersion = ToolArguments::text(parameters, "xcode_version");
    return arguments;
}

} // namespace vosk::XcodeBuildTool
