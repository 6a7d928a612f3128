/*
 * Reads an app's bundle identifier from the two places that hold it, the build setting and the
 * Info.plist, and brings the two into line. The lookups treat blank text as absent. The repair
 * settles on one literal identifier, stores it in the build setting and turns the Info.plist's
 * value into a reference to it, so that a single place holds the text from then on. It works on
 * the opened project only, and the caller has to save that project for either change to last.
 */
#include "Core/XcodeProjects/BundleIdentity.h"

#include "Core/XcodeProjects/InfoPlistAccess.h"
#include "Core/XcodeProjects/PropertyListFiles.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

#include <QRegularExpression>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::VidivLogLevel;

const QString identifierKey = QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER");
const QString plistKey = QStringLiteral("CFBundleIdentifier");
const QString reference = QStringLiteral("$(PRODUCT_BUNDLE_IDENTIFIER)");

// Blank text becomes none, so in the repair's chain of choices a setting of spaces gives way to
// the next source and does not win as an empty identifier.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// Keeps a value only if it is an identifier in itself. A reference says where to look, so it can
// neither win over a literal nor disagree with one.
std::optional<QString> literal(const std::optional<QString>& value)
{
    return value && !isVariableReference(*value) ? value : std::nullopt;
}

} // namespace

bool isValidBundleIdentifier(const QString& identifier)
{
    // "com.example.my-app" passes. "app" fails for want of a second part, "my-app.demo" because
    // the first part takes no hyphen, and "com.my_app" because of the underscore.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]+(\\.[A-Za-z0-9-]+)+$"));
    return pattern.match(identifier).hasMatch();
}

bool isVariableReference(const QString& text)
{
    // The reference may be just a part of the text: "com.example.$(NAME)" counts as one too.
    return text.contains(QStringLiteral("$(")) && text.contains(u')');
}

std::optional<QString> bundleIdentifier(const ProjectFolder& folder)
{
    const std::optional<QString> bundle = locateXcodeProject(folder.path);
    if (!bundle)
        return std::nullopt;
    try {
        const OpenedXcodeProject project = readBundle(*bundle, folder.root);
        const std::optional<QString> app = appTarget(project.file);
        return app ? trimmedOrNone(buildSettingValue(project.file, *app, identifierKey)) : std::nullopt;
    } catch (const std::exception&) {
        log(QStringLiteral("bundle_identifier"), QStringLiteral("xcodeproj_parse_failed"),
            {{QStringLiteral("path"), *bundle}}, VidivLogLevel::warning);
        return std::nullopt;
    }
}

std::optional<QString> infoPlistBundleIdentifier(const ProjectFolder& folder, const QString& name)
{
    const std::optional<QString> value = trimmedOrNone(readInfoPlist(folder, name, plistKey));
    // The reference is not expanded piece by piece: the app target's build setting stands in for
    // the whole value. Without such a setting the raw reference text is returned, so a caller may
    // still get "$(...)".
    if (value && isVariableReference(*value))
        return bundleIdentifier(folder).value_or(*value);
    return value;
}

std::optional<QString> plistBundleIdentifier(const QString& infoPlistPath)
{
    // Nothing is caught here. setBundleIdentifier counts on that: it calls this before its first
    // change and drops the result, so that an unreadable file ends the call early.
    const std::optional<duzudevi::PropertyList> plist = PropertyListFiles::read(infoPlistPath);
    if (!plist || !plist->dictionary())
        return std::nullopt;
    const auto found = plist->dictionary()->find(plistKey);
    if (found == plist->dictionary()->end() || !found->second.text())
        return std::nullopt;
    return *found->second.text();
}

QString repairBundleIdentity(const ProjectFolder& folder, OpenedXcodeProject& project, const QString& target,
                             const std::optional<QString>& requested, const QString& context)
{
    const InfoPlistPlace place = infoPlistPlace(folder, project.file, target, project.name);
    const std::optional<QString> plistValue =
        place.exists ? trimmedOrNone(plistBundleIdentifier(place.path)) : std::nullopt;
    const std::optional<QString> buildValue = trimmedOrNone(buildSettingValue(project.file, target, identifierKey));
    const std::optional<QString> wanted = trimmedOrNone(requested);
    const std::optional<QString> plistLiteral = literal(plistValue);
    const std::optional<QString> buildLiteral = literal(buildValue);
    // Takes two literals that differ. An Info.plist that already holds the reference agrees with
    // whatever the setting says, which is the state a repair leaves behind.
    const bool disagree = plistLiteral && buildLiteral && *plistLiteral != *buildLiteral;
    const QString name = targetName(project.file, target);
    duzudevi::LogFields common{{QStringLiteral("project_path"), folder.path},
                               {QStringLiteral("target_name"), name},
                               {QStringLiteral("context"), context}};
    if (disagree) {
        duzudevi::LogFields fields = common;
        fields.insert(QStringLiteral("plist_bundle_id"), *plistLiteral);
        fields.insert(QStringLiteral("build_setting_bundle_id"), *buildLiteral);
        log(bundleIdentityCategory, QStringLiteral("auto_repair_start"), fields, VidivLogLevel::info);
    }
    // With nothing requested, "com.a.one" in the Info.plist and "com.a.two" in the setting give
    // "com.a.one". The last three choices, two raw values and "missing", are reached only when no
    // literal exists. They cannot pass the check below, as a reference holds "$(" and "missing"
    // has no dot, so they only give the error something to show.
    const QString canonical =
        wanted.value_or(plistLiteral.value_or(buildLiteral.value_or(plistValue.value_or(buildValue.value_or(
            QStringLiteral("missing"))))));
    try {
        // Checked before the first change, so a bad identifier leaves the opened project as it
        // was.
        if (!isValidBundleIdentifier(canonical))
            throw XcodeProjectError::invalidBundleIdentifier(canonical);
        // This changes the opened project before the Info.plist is dealt with. If a later step
        // throws, the new setting is already in it, so a caller that catches the error must not
        // save this project.
        setBuildSetting(project.file, target, identifierKey, canonical);
        // Written with the project file, so that neither is ever new without the other.
        if (place.exists)
            project.filesWithProject.insert_or_assign(place.path, infoPlistWithValue(place.path, plistKey, reference).xml());
        else if (!place.generated)
            throw XcodeProjectError::infoPlistNotFound(place.path);
    } catch (const XcodeProjectError& error) {
        duzudevi::LogFields fields = common;
        // The values are logged as they were found, references included, and not as the literals
        // used for the choice.
        fields.insert(QStringLiteral("plist_bundle_id"), plistValue.value_or(QString()));
        fields.insert(QStringLiteral("build_setting_bundle_id"), buildValue.value_or(QString()));
        fields.insert(QStringLiteral("reason"), error.message());
        log(bundleIdentityCategory, QStringLiteral("auto_repair_failure"), fields, VidivLogLevel::error);
        // Rethrown after logging, so the caller stops before it saves. In setBundleIdentifier this
        // also skips the extensions and the App Groups.
        throw;
    }
    duzudevi::LogFields fields = common;
    if (disagree) {
        fields.insert(QStringLiteral("chosen_winner"), QStringLiteral("info_plist"));
        fields.insert(QStringLiteral("old_plist_bundle_id"), *plistLiteral);
        fields.insert(QStringLiteral("old_build_setting_bundle_id"), *buildLiteral);
        fields.insert(QStringLiteral("new_canonical_bundle_id"), canonical);
        log(bundleIdentityCategory, QStringLiteral("auto_repair_success"), fields, VidivLogLevel::info);
    } else {
        fields.insert(QStringLiteral("canonical_bundle_id"), canonical);
        log(bundleIdentityCategory, QStringLiteral("bundle_identity_aligned"), fields, VidivLogLevel::info);
    }
    return canonical;
}

} // namespace vosk::XcodeProjectManager
