// xcode_project's targets and info actions, which read the project file
// themselves and write one build setting or one Info.plist key.
#include "Core/XcodeProjects/Tools/XcodeToolActions.h"

#include "Core/Shell/ShellToolArguments.h"
#include "Core/XcodeProjects/BundleIdentifierChange.h"
#include "Core/XcodeProjects/InfoPlistAccess.h"
#include "Core/XcodeProjects/PropertyListFiles.h"
#include "Foundation/Paths.h"

#include <QRegularExpression>

namespace vosk::XcodeProjectTools {

namespace {

using XcodeProjectManager::buildSettingValue;

// One row ties the name the model uses to the two places a value can live: buildSetting when the
// Info.plist is generated, plistKey when it is a file of its own.
struct Setting {
    QString name;
    QString buildSetting;
    QString plistKey;
    // None: not checked.
    std::optional<QString> pattern;
    // The refusal shown when pattern does not match; left empty in a row without a pattern.
    QString checkFailure;

    // Replaces in a copy, because replace changes the string it is called on and name must keep
    // its underscore for comparisons.
    QString words() const { return QString(name).replace(u'_', u' '); }
};

// The table is built on the first call and shared afterwards. It is returned by reference, so
// begin() and end() taken from two separate calls belong to the same vector.
const std::vector<Setting>& settings()
{
    static const std::vector<Setting> table{
        {QStringLiteral("display_name"), QStringLiteral("INFOPLIST_KEY_CFBundleDisplayName"),
         QStringLiteral("CFBundleDisplayName"), std::nullopt, QString()},
        {QStringLiteral("bundle_identifier"), QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"),
         QStringLiteral("CFBundleIdentifier"), QStringLiteral("^[A-Za-z0-9.-]+$"),
         QStringLiteral("A bundle identifier uses only letters, digits, dots and dashes (com.company.app).")},
        {QStringLiteral("version"), QStringLiteral("MARKETING_VERSION"), QStringLiteral("CFBundleShortVersionString"),
         QStringLiteral("^[0-9]+(\\.[0-9]+){0,2}$"),
         QStringLiteral("A version is one to three numbers separated by dots (1.0 or 1.2.3).")},
        {QStringLiteral("build_number"), QStringLiteral("CURRENT_PROJECT_VERSION"), QStringLiteral("CFBundleVersion"),
         QStringLiteral("^[0-9]+(\\.[0-9]+)*$"), QStringLiteral("A build number is a number (1, or 1.0.1).")},
    };
    return table;
}

// The pattern comes first, then a rule for the bundle identifier that its pattern does not cover:
// ".com.app" and "com.app." match the allowed characters, yet are refused for the outer dot.
bool passesCheck(const Setting& setting, const QString& value)
{
    if (!setting.pattern)
        return true;
    if (!QRegularExpression(*setting.pattern).match(value).hasMatch())
        return false;
    return setting.name != QStringLiteral("bundle_identifier") || (!value.startsWith(u'.') && !value.endsWith(u'.'));
}

// The project file, or the failure that answers the call.
std::variant<OpenedXcodeProject, Result> readProject(const Project& project)
{
    // Catches every standard exception, so callers only have to look at which alternative the
    // variant holds.
    try {
        return XcodeProjectManager::readBundle(project.xcodeProject, folderOf(project).root);
    } catch (const std::exception& error) {
        // The project's own error carries its text in payload(). The pointer form of dynamic_cast
        // gives null for any other exception, which is then described in the general way.
        const QString description = [&] {
            if (const auto* projectError = dynamic_cast<const XcodeProjectError*>(&error))
                return projectError->payload();
            return duzudevi::UserFacingError::descriptionOf(error);
        }();
        logProjectFileError(false, description);
        return Result{false, "The project file could not be read: " + description};
    }
}

// Nothing returned means the file was saved; a value is the failure to answer with. Only
// XcodeProjectError is turned into a result here, so other exceptions pass on to the caller.
std::optional<Result> writeProject(const OpenedXcodeProject& project)
{
    try {
        XcodeProjectManager::save(project);
        return std::nullopt;
    } catch (const XcodeProjectError& error) {
        logProjectFileError(true, error.payload());
        return Result{false, "The project file could not be written: " + error.payload()};
    }
}

// Takes the target's identifier in the project file, not its name. Missing facts are written as
// "unknown" or "unset", so every target yields a complete line.
QString targetLine(const PbxProject& file, const QString& target)
{
    const QString type = XcodeProjectManager::productType(file, target);
    const QString kind = buildSettingValue(file, target, QStringLiteral("GENERATE_INFOPLIST_FILE")) == QStringLiteral("YES")
        ? QStringLiteral("generated Info.plist")
        : "Info.plist at " + buildSettingValue(file, target, QStringLiteral("INFOPLIST_FILE")).value_or(QStringLiteral("unset"));
    return XcodeProjectManager::targetName(file, target) + ": " + (type.isEmpty() ? QStringLiteral("unknown") : type)
        + ", bundle identifier "
        + buildSettingValue(file, target, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER")).value_or(QStringLiteral("unset"))
        + ", " + kind;
}

// Used in refusals, so that the model can pick a valid name for its next call.
QStringList allTargetNames(const PbxProject& file)
{
    QStringList names;
    for (const QString& target : XcodeProjectManager::nativeTargets(file))
        names.append(XcodeProjectManager::targetName(file, target));
    return names;
}

// The manager's change is given no target, so with a generated Info.plist a second pass writes the
// build setting of the named target itself.
Result changeBundleIdentifier(const Project& project, const QString& target, const QString& value, bool generated)
{
    XcodeProjectManager::setBundleIdentifier(folderOf(project), value);
    if (generated) {
        // Read again after the manager's call. Saving a copy opened before it could put back the
        // old contents.
        std::variant<OpenedXcodeProject, Result> read = readProject(project);
        if (Result* failure = std::get_if<Result>(&read))
            return *failure;
        OpenedXcodeProject& opened = std::get<OpenedXcodeProject>(read);
        // If the name is no longer found, the setting is left alone and the file is saved as read.
        if (const std::optional<QString> id = XcodeProjectManager::targetNamed(opened.file, target))
            XcodeProjectManager::setBuildSetting(opened.file, *id, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), value);
        if (std::optional<Result> failure = writeProject(opened))
            return *failure;
    }
    return {true, "Set " + target + "'s bundle identifier to " + value
                      + ". App Groups and extension identifiers derived from it were moved with it."};
}

} // namespace

// Reports each native target on a line of its own. A project without targets is a valid answer,
// while an unreadable file gives readProject's failure.
Result listTargets(const Project& project)
{
    std::variant<OpenedXcodeProject, Result> read = readProject(project);
    if (Result* failure = std::get_if<Result>(&read))
        return *failure;
    // Refers into the variant above, which must stay alive while the lines are built.
    const PbxProject& file = std::get<OpenedXcodeProject>(read).file;
    const QStringList targets = XcodeProjectManager::nativeTargets(file);
    if (targets.isEmpty())
        return {true, QStringLiteral("The project has no targets.")};
    QStringList lines;
    for (const QString& target : targets)
        lines.append(targetLine(file, target));
    return {true, "Targets of " + duzudevi::Paths::lastComponent(project.xcodeProject) + ":\n" + lines.join(u'\n')
                      + "\n\nSchemes: xcode_run_command with xcodebuild -list -json lists them."};
}

// An explicit name wins and must exist. Without one, the only application target is taken: App
// alone is chosen, while App and Admin together bring a refusal that lists both. The answer is a
// name rather than an identifier, because the opened file is dropped on return.
std::variant<QString, Result> chooseTarget(const duzudevi::Json& parameters, const Project& project)
{
    std::variant<OpenedXcodeProject, Result> read = readProject(project);
    if (Result* failure = std::get_if<Result>(&read))
        return *failure;
    const PbxProject& file = std::get<OpenedXcodeProject>(read).file;
    // target takes precedence over target_name when a call carries both.
    const std::optional<QString> name =
        ShellSessions::trimmedStringArgument(parameters, "target") ? ShellSessions::trimmedStringArgument(parameters, "target")
                                                    : ShellSessions::trimmedStringArgument(parameters, "target_name");
    if (name) {
        if (XcodeProjectManager::targetNamed(file, *name))
            return *name;
        return Result{false, "There is no target named " + *name + ". Targets: "
                                 + allTargetNames(file).join(QStringLiteral(", ")) + "."};
    }
    // Extensions and other kinds are left out, so an app with two widgets still has one default
    // target.
    QStringList applications;
    for (const QString& target : XcodeProjectManager::nativeTargets(file)) {
        if (XcodeProjectManager::productType(file, target) == XcodeProjectManager::applicationType)
            applications.append(XcodeProjectManager::targetName(file, target));
    }
    if (applications.size() == 1)
        return applications.front();
    if (applications.size() > 1)
        return Result{false, "The project has " + QString::number(applications.size())
                                 + " application targets: " + applications.join(QStringLiteral(", ")) + ". Pass target."};
    // With no application to default to, every target is offered by name.
    return Result{false, "The project has no application target. Pass target: one of "
                             + allTargetNames(file).join(QStringLiteral(", ")) + "."};
}

// Reads or writes one setting. The order matters: the setting and target are settled first, then
// where the value lives, then the value is checked, and only after that is anything written.
Result projectInfo(const duzudevi::Json& parameters, const Project& project)
{
    const QString wanted = ShellSessions::trimmedStringArgument(parameters, "setting").value_or(QString());
    // Names match exactly, so a missing setting, looked up as empty text, finds no row.
    const auto setting = std::find_if(settings().begin(), settings().end(),
                                      [&](const Setting& candidate) { return candidate.name == wanted; });
    if (setting == settings().end())
        return {false, QStringLiteral("setting must be one of: display_name, bundle_identifier, version, build_number.")};
    std::variant<QString, Result> chosen = chooseTarget(parameters, project);
    if (Result* refusal = std::get_if<Result>(&chosen))
        return *refusal;
    const QString target = std::get<QString>(chosen);
    // chooseTarget gave back only a name, so the file is opened again to get the target's
    // identifier and a copy that can be edited.
    std::variant<OpenedXcodeProject, Result> read = readProject(project);
    if (Result* failure = std::get_if<Result>(&read))
        return *failure;
    OpenedXcodeProject& opened = std::get<OpenedXcodeProject>(read);
    const std::optional<QString> id = XcodeProjectManager::targetNamed(opened.file, target);
    // The two reads are separate, so a target found by the first may be gone in the second.
    if (!id)
        return {false, "There is no target named " + target + "."};
    const std::optional<QString> plistSetting = buildSettingValue(opened.file, *id, QStringLiteral("INFOPLIST_FILE"));
    // The value lives in a file only if generation is set to NO and a path is given. NO without a
    // path counts as generated, and so does a path without the setting, since an absent value
    // differs from NO. Past the generated branch, plistSetting therefore always holds a path.
    const bool generated =
        buildSettingValue(opened.file, *id, QStringLiteral("GENERATE_INFOPLIST_FILE")) != QStringLiteral("NO")
        || !plistSetting;
    const std::optional<QString> value = ShellSessions::trimmedStringArgument(parameters, "value");
    const QString words = setting->words();

    // Runs before both kinds of write, so a refused value changes nothing.
    if (value && !passesCheck(*setting, *value))
        return {false, setting->checkFailure};
    // Leaves the common route, because App Groups and extension identifiers derived from this
    // value have to move with it.
    if (value && setting->name == QStringLiteral("bundle_identifier"))
        return changeBundleIdentifier(project, target, *value, generated);
    if (generated) {
        const std::optional<QString> current = buildSettingValue(opened.file, *id, setting->buildSetting);
        if (!value) {
            const QString shown = current ? "\"" + *current + "\"" : QStringLiteral("not set");
            return {true, target + "'s " + words + " is " + shown + " (build setting " + setting->buildSetting
                              + "; the Info.plist is generated)."};
        }
        // Changes only the opened copy; writeProject is what puts it on disk.
        XcodeProjectManager::setBuildSetting(opened.file, *id, setting->buildSetting, *value);
        if (std::optional<Result> failure = writeProject(opened))
            return *failure;
        return {true, "Set " + target + "'s " + words + " to " + *value + " (build setting " + setting->buildSetting + ")."};
    }
    // Dereferencing plistSetting relies on the generated branch having returned when there is no
    // path.
    const QString plistPath =
        XcodeProjectManager::resolvedProjectPath(folderOf(project), opened.file, *id, plistSetting->trimmed());
    const QString fileName = duzudevi::Paths::lastComponent(plistPath);
    std::optional<duzudevi::PropertyList> plist;
    try {
        // A read error is reduced to an empty value, so that an unreadable file and one whose root
        // is not a dictionary get the same answer below.
        plist = PropertyListFiles::read(plistPath);
    } catch (const XcodeProjectError&) {
        plist.reset();
    }
    if (!plist || !plist->dictionary())
        return {false, value ? target + "'s Info.plist could not be read."
                             : target + "'s Info.plist at " + *plistSetting + " could not be read."};
    // The whole dictionary is copied and written back, so a change to one key keeps the others.
    duzudevi::PropertyList::Dictionary members = *plist->dictionary();
    if (value) {
        // Adds the key or replaces its value; a plain insert would leave an existing value in
        // place.
        members.insert_or_assign(setting->plistKey, duzudevi::PropertyList(*value));
        try {
            PropertyListFiles::write(plistPath, members, folderOf(project).root);
        } catch (const XcodeProjectError& error) {
            return {false, fileName + " could not be written: " + error.payload()};
        }
        return {true, "Set " + target + "'s " + words + " to " + *value + " in " + fileName + " (" + setting->plistKey + ")."};
    }
    const auto found = members.find(setting->plistKey);
    // A value that is not text is reported as not set.
    const std::optional<QString> current = found != members.end() && found->second.text()
        ? std::optional(*found->second.text())
        : std::nullopt;
    QString answer = target + "'s " + words + " is " + (current ? "\"" + *current + "\"" : QStringLiteral("not set"))
        + " in " + fileName + " (" + setting->plistKey + ").";
    // An Info.plist often holds the placeholder $(PRODUCT_BUNDLE_IDENTIFIER) instead of the real
    // identifier. When the two differ, or the key is missing, the build setting is shown as well,
    // so the answer still holds the real one.
    if (setting->name == QStringLiteral("bundle_identifier")) {
        const std::optional<QString> built = buildSettingValue(opened.file, *id, setting->buildSetting);
        if (built && current != built)
            answer += " The build setting PRODUCT_BUNDLE_IDENTIFIER is \"" + *built + "\".";
    }
    return {true, answer};
}

} // namespace vosk::XcodeProjectTools
