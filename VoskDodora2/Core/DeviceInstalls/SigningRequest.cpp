/*
 * Turns the build machine's settings and the project's plists into the data for a signing request.
 * make gathers a TargetSigning for the app and then for each extension; every one reads its plists
 * through the given reader, expands variables and checks the bundle identifier. The app fills the
 * manifest and entitlements, the extensions fill signingTargets. readSyncedFile and checkUnchanged
 * compare files on disk with the snapshot's hashes. The first problem throws, so no partly filled
 * request is returned.
 */
#include "Core/DeviceInstalls/SigningRequest.h"

#include "Core/ToolResults/ToolFailure.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Storage/AgentScope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace vosk {

namespace {

using duzudevi::Json;
using duzudevi::PropertyList;

// The pass that reaches this limit throws if it still had something to replace, so 15 passes may
// replace text and the 16th must find none.
constexpr int variablePassLimit = 16;
// A value that grows past this while resolving is no build setting anyone writes.
constexpr qsizetype resolvedValueLimit = 1 << 20;
const QString unchangedText = QStringLiteral("The Xcode targets changed during the install request. Retry after edits finish.");

// Lower-case hex. It is compared as text, so the stored hashes must use the same form.
QString sha256HexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The fallback covers only a missing setting; one that is present but empty comes back empty.
QString settingOr(const BuildSettings& settings, const QString& name, const QString& fallback = {})
{
    const auto found = settings.find(name);
    return found == settings.end() ? fallback : found->second;
}

// The Info.plist is kept as read, with its variables unexpanded, so later lookups need the
// settings beside it. The entitlements are already expanded.
struct TargetSigning {
    QString bundleIdentifier;
    PropertyList::Dictionary infoPlist;
    BuildSettings settings;
    Json entitlements = Json::object();
};

// Holds references only, so it must not outlive the make call whose arguments it points to.
struct SigningContext {
    const DeviceInstallProject& project;
    const BuildSettingsTable& table;
    const SigningRequest::FileReader& read;
};

// A missing or empty setting gives an empty dictionary, so a target without its own Info.plist or
// entitlements file is accepted.
PropertyList::Dictionary readSigningPlist(const SigningContext& context, const QString& setting,
                                          const BuildSettings& settings, const QString& target)
{
    const QString raw = settingOr(settings, setting);
    if (raw.isEmpty())
        return {};
    QString path = SigningRequest::resolveVariables(raw, settings);
    // An absolute path comes from the build machine and is rebased onto the local project. With
    // SRCROOT "/build/app", "/build/app/App/Info.plist" becomes "App/Info.plist" below the folder
    // that holds the .xcodeproj. The "/" added to SRCROOT keeps "/build/app2" from matching.
    if (path.startsWith(u'/')) {
        const auto sourceRoot = settings.find(QStringLiteral("SRCROOT"));
        if (sourceRoot == settings.end() || !path.startsWith(sourceRoot->second + u'/'))
            throw ToolFailure(target + QStringLiteral("'s plist is outside its source root and cannot be read safely for signing."));
        path = path.mid(sourceRoot->second.size() + 1);
    }
    // cleanPath folds any ".." in the setting. Whether the resulting file may be used is left to
    // the reader.
    const QString file =
        QDir::cleanPath(duzudevi::Paths::parent(QDir::cleanPath(context.project.xcodeProject)) + u'/' + path);
    const std::optional<PropertyList> list = PropertyList::read(context.read(file));
    const QString name = duzudevi::Paths::lastComponent(file);
    if (!list)
        throw ToolFailure(name + QStringLiteral(" could not be read as a property list."));
    if (!list->dictionary())
        throw ToolFailure(name + QStringLiteral(" is not a plist dictionary."));
    return *list->dictionary();
}

const QString jsonCompatibilityText = QStringLiteral("The signing entitlements must contain JSON-compatible values.");

// Converts recursively, expanding variables in string values but leaving dictionary keys as
// written. One unsupported value deep inside refuses the whole plist.
Json entitlementValue(const PropertyList& value, const BuildSettings& settings)
{
    if (const QString* text = value.text())
        return SigningRequest::resolveVariables(*text, settings);
    if (const bool* flag = value.flag())
        return *flag;
    if (const qint64* integer = value.integer())
        return *integer;
    if (const double* real = value.real()) {
        // JSON has no form for NaN or infinity.
        if (!std::isfinite(*real))
            throw ToolFailure(jsonCompatibilityText);
        return *real;
    }
    if (const PropertyList::Array* items = value.array()) {
        Json array = Json::array();
        for (const PropertyList& item : *items)
            array.push_back(entitlementValue(item, settings));
        return array;
    }
    if (const PropertyList::Dictionary* members = value.dictionary()) {
        Json object = Json::object();
        for (const auto& [key, member] : *members)
            object[key.toStdString()] = entitlementValue(member, settings);
        return object;
    }
    // Reached by whatever has no JSON counterpart, such as a date or raw data.
    throw ToolFailure(jsonCompatibilityText);
}

// Needs at least two parts joined by dots: "com.example.app" matches, while "app", "com..app" and
// "com.my_app" do not.
const QRegularExpression& bundleIdentifierPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)+$"));
    return pattern;
}

TargetSigning targetSigning(const SigningContext& context, const QString& target)
{
    const auto found = context.table.find(target);
    // Both a target missing from the table and one built for another platform, such as the
    // simulator, end here.
    if (found == context.table.end() || settingOr(found->second, QStringLiteral("PLATFORM_NAME")) != u"iphoneos")
        throw ToolFailure(QStringLiteral("No iphoneos build settings for ") + target
                          + QStringLiteral(". Check the scheme and configuration."));
    TargetSigning signing;
    signing.settings = found->second;
    signing.infoPlist = readSigningPlist(context, QStringLiteral("INFOPLIST_FILE"), signing.settings, target);
    const QString settingIdentifier =
        SigningRequest::resolveVariables(settingOr(signing.settings, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER")), signing.settings);
    const auto plistIdentifier = signing.infoPlist.find(QStringLiteral("CFBundleIdentifier"));
    // A text value in the plist is taken first, often just a reference to the build setting.
    // Without one the setting stands in, and the agreement check below passes by itself.
    signing.bundleIdentifier = plistIdentifier != signing.infoPlist.end() && plistIdentifier->second.text()
        ? SigningRequest::resolveVariables(*plistIdentifier->second.text(), signing.settings)
        : settingIdentifier;
    if (!bundleIdentifierPattern().match(signing.bundleIdentifier).hasMatch() || signing.bundleIdentifier != settingIdentifier
        || signing.bundleIdentifier.size() > 255)
        throw ToolFailure(target + QStringLiteral("'s Info.plist and PRODUCT_BUNDLE_IDENTIFIER must agree on a valid bundle "
                                                  "identifier. Nothing was changed."));
    const PropertyList::Dictionary entitlements =
        readSigningPlist(context, QStringLiteral("CODE_SIGN_ENTITLEMENTS"), signing.settings, target);
    // Without an entitlements file this is an empty object, not null.
    signing.entitlements = entitlementValue(PropertyList(entitlements), signing.settings);
    return signing;
}

// The fallback is used when the key is missing or not text; an empty text in the plist is kept.
// Whichever is chosen is then expanded, so callers may pass raw settings.
QString plistValue(const QString& key, const QString& fallback, const TargetSigning& app)
{
    const auto found = app.infoPlist.find(key);
    const QString value = found != app.infoPlist.end() && found->second.text() ? *found->second.text() : fallback;
    return SigningRequest::resolveVariables(value, app.settings);
}

// Used when the Info.plist has no CFBundleDisplayName text. The order is the display name setting,
// CFBundleName, PRODUCT_NAME, then the target's name; variables stay in for plistValue to expand.
QString titleFallback(const TargetSigning& app, const QString& target)
{
    if (const auto display = app.settings.find(QStringLiteral("INFOPLIST_KEY_CFBundleDisplayName")); display != app.settings.end())
        return display->second;
    if (const auto name = app.infoPlist.find(QStringLiteral("CFBundleName")); name != app.infoPlist.end() && name->second.text())
        return *name->second.text();
    return settingOr(app.settings, QStringLiteral("PRODUCT_NAME"), target);
}

} // namespace

QString SigningRequest::resolveVariables(const QString& value, const BuildSettings& settings)
{
    // Everything between the brackets is taken as the setting's name, including a modifier after a
    // colon.
    static const QRegularExpression reference(QStringLiteral("\\$\\(([^)]+)\\)|\\$\\{([^}]+)\\}"));
    QString current = value;
    // Each pass replaces the references it finds, and their values may bring new ones. With A =
    // "$(B).x" and B = "y", "$(A)" becomes "$(B).x", then "y.x", and the third pass finds nothing
    // and returns it.
    for (int pass = 1;; ++pass) {
        std::vector<QRegularExpressionMatch> matches;
        for (QRegularExpressionMatchIterator found = reference.globalMatch(current); found.hasNext();)
            matches.push_back(found.next());
        if (matches.empty())
            return current.trimmed();
        // Replacing from the last match to the first keeps the offsets of the earlier matches
        // valid.
        for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
            const QString name = match->captured(1).isEmpty() ? match->captured(2) : match->captured(1);
            const auto setting = settings.find(name);
            if (setting == settings.end())
                throw ToolFailure(QStringLiteral("Could not resolve build setting ") + name + QStringLiteral(" for signing."));
            current.replace(match->capturedStart(), match->capturedLength(), setting->second);
        }
        // A setting that refers to itself never runs out of matches and stops at the pass limit.
        // One that repeats itself may grow many times over in each pass, which the size limit
        // stops sooner.
        if (pass == variablePassLimit || current.size() > resolvedValueLimit)
            throw ToolFailure(QStringLiteral("A signing build setting contains a circular reference."));
    }
}

QByteArray SigningRequest::readSyncedFile(const QString& path, const ProjectSnapshot& snapshot)
{
    const std::optional<QString> base = duzudevi::AgentScope::canonicalPath(QDir::cleanPath(snapshot.baseURL));
    const std::optional<QString> file = duzudevi::AgentScope::canonicalPath(QDir::cleanPath(path));
    // Canonical paths are compared, and the added "/" keeps "/work/app2" from counting as below
    // "/work/app".
    if (!base || !file || !file->startsWith(*base + u'/'))
        throw ToolFailure(QStringLiteral("A signing plist is outside the synced project."));
    const QString relative = file->mid(base->size() + 1);
    const QString name = duzudevi::Paths::lastComponent(path);
    const auto entry = std::find_if(snapshot.entries.begin(), snapshot.entries.end(), [&](const ProjectSnapshotEntry& candidate) {
        return candidate.path == relative && !candidate.linkTarget;
    });
    if (entry == snapshot.entries.end())
        throw ToolFailure(name + QStringLiteral(" was not synced. Include it in the project before creating an install link."));
    QFile opened(*file);
    if (!opened.open(QIODevice::ReadOnly))
        throw ToolFailure(name + QStringLiteral(" could not be read: ") + opened.errorString());
    const QByteArray bytes = opened.readAll();
    // The hash is taken from the very bytes that are returned, so a later edit of the file cannot
    // slip in between check and use.
    if (sha256HexOf(bytes) != entry->sha256)
        throw ToolFailure(name + QStringLiteral(" changed during the build. Retry after edits finish."));
    return bytes;
}

void SigningRequest::checkUnchanged(const DeviceInstallProject& project, const ProjectSnapshot& snapshot)
{
    const QByteArray bytes = readSyncedFile(project.xcodeProject + QStringLiteral("/project.pbxproj"), snapshot);
    // readSyncedFile has already matched the bytes to the snapshot. This second comparison catches
    // an edit made after the call began but before the snapshot, which the first would accept.
    if (sha256HexOf(bytes) != project.projectFileHash)
        throw ToolFailure(unchangedText);
}

SigningRequest SigningRequest::make(const DeviceInstallProject& project, const BuildSettingsTable& table,
                                    const FileReader& read)
{
    const SigningContext context{project, table, read};
    const TargetSigning app = targetSigning(context, project.target);
    // Checked for the app alone, since the extensions have product types of their own.
    if (settingOr(app.settings, QStringLiteral("PRODUCT_TYPE")) != XcodeProjectManager::applicationType)
        throw ToolFailure(QStringLiteral("The selected scheme does not build the application target ") + project.target + u'.');
    const QString buildNumber =
        plistValue(QStringLiteral("CFBundleVersion"), settingOr(app.settings, QStringLiteral("CURRENT_PROJECT_VERSION")), app);
    const QString marketingVersion = plistValue(QStringLiteral("CFBundleShortVersionString"),
                                                settingOr(app.settings, QStringLiteral("MARKETING_VERSION")), app);
    const QString title = plistValue(QStringLiteral("CFBundleDisplayName"), titleFallback(app, project.target), app);
    // The marketing version may be empty and is then left out of the manifest; the title and build
    // number may not.
    if (buildNumber.isEmpty() || buildNumber.size() > 100 || title.isEmpty() || title.size() > 255
        || marketingVersion.size() > 100)
        throw ToolFailure(QStringLiteral("The app needs a valid title and build number before creating an install link."));

    SigningRequest request;
    request.manifest = {{QStringLiteral("bundle_identifier"), app.bundleIdentifier},
                        {QStringLiteral("bundle_version"), buildNumber},
                        {QStringLiteral("title"), title}};
    if (!marketingVersion.isEmpty())
        request.manifest[QStringLiteral("bundle_short_version")] = marketingVersion;
    request.entitlements = app.entitlements;
    QSet<QString> used{app.bundleIdentifier};
    for (const QString& extension : project.extensions) {
        const TargetSigning signing = targetSigning(context, extension);
        // Below "com.example.app", "com.example.app.share" passes once. "com.example.application"
        // fails for lack of the dot, and a second extension with the same identifier fails as a
        // duplicate.
        if (!signing.bundleIdentifier.startsWith(app.bundleIdentifier + u'.') || used.contains(signing.bundleIdentifier))
            throw ToolFailure(extension + QStringLiteral("'s bundle identifier must be a unique child of ") + app.bundleIdentifier
                              + QStringLiteral(". Nothing was changed."));
        used.insert(signing.bundleIdentifier);
        request.signingTargets.push_back(
            Json{{"bundle_identifier", signing.bundleIdentifier}, {"entitlements", signing.entitlements}});
    }
    return request;
}

} // namespace vosk
