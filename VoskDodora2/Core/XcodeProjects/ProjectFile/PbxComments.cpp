/*
 * Works out the comment for a reference to a project object from the object's kind and the objects
 * linked to it. The constructor walks all objects once and fills three reverse lookups, because
 * phases, configuration owners and synchronized folders list their members and the search here
 * starts from the member. A lookup by id then picks a rule by kind, falls back in several cases to
 * the comment read with the project, and escapes the result last. The lookups are not refreshed,
 * so a project whose links change needs a new instance.
 */
#include "Core/XcodeProjects/ProjectFile/PbxComments.h"

#include "Core/Templates/ProjectTemplateFiles.h"

#include <QSet>

namespace vosk {

namespace {

using PbxFields::text;

const QString nameKey = QStringLiteral("name");
const QString pathKey = QStringLiteral("path");

// The phases' names when they have none of their own.
std::optional<QString> defaultPhaseName(const QString& isa)
{
    // This table also decides what counts as a phase: phaseComment gives none for a kind that is
    // not listed here.
    static const QHash<QString, QString> names{
        {QStringLiteral("PBXSourcesBuildPhase"), QStringLiteral("Sources")},
        {QStringLiteral("PBXFrameworksBuildPhase"), QStringLiteral("Frameworks")},
        {QStringLiteral("PBXResourcesBuildPhase"), QStringLiteral("Resources")},
        {QStringLiteral("PBXCopyFilesBuildPhase"), QStringLiteral("CopyFiles")},
        {QStringLiteral("PBXHeadersBuildPhase"), QStringLiteral("Headers")},
        {QStringLiteral("PBXShellScriptBuildPhase"), QStringLiteral("ShellScript")},
        {QStringLiteral("PBXRezBuildPhase"), QStringLiteral("Rez")},
    };
    const auto found = names.constFind(isa);
    return found == names.constEnd() ? std::nullopt : std::optional(*found);
}

bool isNamedByNameOrPath(const QString& isa)
{
    static const QSet<QString> kinds{QStringLiteral("PBXGroup"), QStringLiteral("PBXVariantGroup"),
                                     QStringLiteral("XCVersionGroup"), QStringLiteral("PBXFileReference"),
                                     QStringLiteral("PBXReferenceProxy"),
                                     QStringLiteral("PBXFileSystemSynchronizedRootGroup")};
    return kinds.contains(isa);
}

bool isTarget(const QString& isa)
{
    return sameText(isa, QLatin1String("PBXNativeTarget")) || sameText(isa, QLatin1String("PBXAggregateTarget"))
        || sameText(isa, QLatin1String("PBXLegacyTarget"));
}

// The package's name Xcode shows: the URL's last component without ".git".
QString packageName(const QString& url)
{
    // Empty sections are skipped, so a slash at the end does no harm: "team/Tool.git/" gives
    // "Tool.git", then "Tool".
    QString name = url.section(u'/', -1, -1, QString::SectionSkipEmpty);
    if (name.endsWith(QStringLiteral(".git")))
        name.chop(4);
    return name;
}

} // namespace

// The project is kept by reference and must outlive this object; the name is copied.
PbxComments::PbxComments(const PbxProject& project, const QString& projectName)
    : m_project(project)
    , m_projectName(projectName)
{
    // Static, so that the reference bound below to the kind of an object without one stays valid
    // and nothing is copied.
    static const QString noKind;
    for (const auto& [id, object] : project.objects()) {
        const QString* kind = PbxFields::textIn(object, PbxFields::isaKey);
        const QString& isa = kind ? *kind : noKind;
        if (isa.endsWith(QStringLiteral("BuildPhase"))) {
            // Worked out once a phase: a large target has thousands of build files in one.
            const QString phaseName = phaseComment(isa, object).value_or(QString());
            for (const QString& file : PbxFields::texts(object, QStringLiteral("files")))
                m_phaseNameOfBuildFile.insert(file, phaseName);
        }
        // Projects and targets both carry this field, so the owner's kind has to be looked at
        // again when the comment is made.
        if (const std::optional<QString> list = text(object, QStringLiteral("buildConfigurationList")))
            m_ownerOfConfigurationList.insert(*list, id);
        if (sameText(isa, QLatin1String("PBXFileSystemSynchronizedRootGroup"))) {
            for (const QString& exceptions : PbxFields::texts(object, QStringLiteral("exceptions")))
                m_folderOfExceptionSet.insert(exceptions, id);
        }
    }
}

std::optional<QString> PbxComments::of(const QString& id) const
{
    const std::optional<QString> comment = unescapedOf(id);
    // Escaping happens once, here at the outer end. A build file's comment contains another
    // object's comment, which would be escaped twice if the inner steps did it too.
    return comment ? std::optional(ProjectTemplateFiles::commentText(*comment)) : std::nullopt;
}

std::optional<QString> PbxComments::unescapedOf(const QString& id) const
{
    const PbxProject::Object* object = m_project.object(id);
    if (!object)
        return std::nullopt;
    const QString* kind = PbxFields::textIn(*object, PbxFields::isaKey);
    const QString isa = kind ? *kind : QString();
    if (sameText(isa, QLatin1String("PBXProject")))
        return QStringLiteral("Project object");
    if (sameText(isa, QLatin1String("PBXBuildFile")))
        return buildFileComment(id, *object);
    // A group with neither name nor path returns none at once and does not fall back to the
    // comment that was read.
    if (isNamedByNameOrPath(isa))
        return nameOrPath(*object);
    if (isTarget(isa) || sameText(isa, QLatin1String("XCBuildConfiguration")))
        return text(*object, nameKey);
    // Gives none for kinds that are not phases, which lets the checks below go on; a listed phase
    // has at least its default name.
    if (std::optional<QString> phase = phaseComment(isa, *object))
        return phase;
    if (sameText(isa, QLatin1String("PBXContainerItemProxy")) || sameText(isa, QLatin1String("PBXTargetDependency"))
        || sameText(isa, QLatin1String("PBXBuildRule")))
        return isa;
    if (sameText(isa, QLatin1String("XCConfigurationList"))) {
        // A list nothing names has no owner to be named after.
        const PbxProject::Object* owner = m_project.object(m_ownerOfConfigurationList.value(id));
        const QString* ownerIsa = owner ? PbxFields::textIn(*owner, PbxFields::isaKey) : nullptr;
        // Without an owner, or with one that has no kind, the comment from the file is the best
        // there is.
        if (!ownerIsa)
            return m_project.readComment(id);
        // The project object takes the name given to the constructor; other owners use their own
        // "name" field.
        const QString ownerName = sameText(*ownerIsa, QLatin1String("PBXProject"))
            ? m_projectName
            : text(*owner, nameKey).value_or(QString());
        // Both values go in with one call, so a name that itself contains "%2" is not filled in a
        // second time.
        return QStringLiteral("Build configuration list for %1 \"%2\"").arg(*ownerIsa, ownerName);
    }
    if (sameText(isa, QLatin1String("PBXFileSystemSynchronizedBuildFileExceptionSet"))) {
        const PbxProject::Object* folder = m_project.object(m_folderOfExceptionSet.value(id));
        // The set names its target itself, while its folder is known only through the lookup. Both
        // are needed for the sentence, as in: Exceptions for "App" folder in "AppTests" target.
        const PbxProject::Object* target = m_project.object(text(*object, QStringLiteral("target")).value_or(QString()));
        if (!folder || !target)
            return m_project.readComment(id);
        return QStringLiteral("Exceptions for \"%1\" folder in \"%2\" target")
            .arg(nameOrPath(*folder).value_or(QString()), text(*target, nameKey).value_or(QString()));
    }
    if (sameText(isa, QLatin1String("XCRemoteSwiftPackageReference")))
        return QStringLiteral("XCRemoteSwiftPackageReference \"%1\"")
            .arg(packageName(text(*object, QStringLiteral("repositoryURL")).value_or(QString())));
    if (sameText(isa, QLatin1String("XCLocalSwiftPackageReference")))
        return QStringLiteral("XCLocalSwiftPackageReference \"%1\"")
            .arg(text(*object, QStringLiteral("relativePath")).value_or(QString()));
    if (sameText(isa, QLatin1String("XCSwiftPackageProductDependency")))
        return text(*object, QStringLiteral("productName"));
    // Kinds without a rule keep the comment they had in the file.
    return m_project.readComment(id);
}

std::optional<QString> PbxComments::nameOrPath(const PbxProject::Object& object) const
{
    // A name that is present wins over the path, even when it is empty.
    const QString* name = PbxFields::textIn(object, nameKey);
    const QString* path = name ? name : PbxFields::textIn(object, pathKey);
    return path ? std::optional(*path) : std::nullopt;
}

std::optional<QString> PbxComments::buildFileComment(const QString& id, const PbxProject::Object& object) const
{
    // The product is tried only when there is no "fileRef" at all, not when the file it names
    // turns out to have no comment.
    std::optional<QString> file;
    if (const std::optional<QString> fileRef = text(object, QStringLiteral("fileRef")))
        file = builtThingComment(*fileRef);
    else if (const std::optional<QString> productRef = text(object, QStringLiteral("productRef")))
        file = builtThingComment(*productRef);
    const auto phaseName = m_phaseNameOfBuildFile.constFind(id);
    // Both halves are needed: "main.swift" and the phase "Sources" give "main.swift in Sources". A
    // build file that no phase lists, or whose file is unknown, keeps its read comment.
    if (!file || phaseName == m_phaseNameOfBuildFile.constEnd())
        return m_project.readComment(id);
    return *file + QStringLiteral(" in ") + *phaseName;
}

std::optional<QString> PbxComments::builtThingComment(const QString& id) const
{
    // A build file names a file or a product, never a build file: one that
    // does (itself, or a ring of them) would be named after itself for ever.
    if (sameText(m_project.isa(id), QLatin1String("PBXBuildFile")))
        return std::nullopt;
    // With build files ruled out, this call cannot come back to buildFileComment, so the recursion
    // ends after one step.
    return unescapedOf(id);
}

std::optional<QString> PbxComments::phaseComment(const QString& isa, const PbxProject::Object& object) const
{
    const std::optional<QString> fallback = defaultPhaseName(isa);
    if (!fallback)
        return std::nullopt;
    // A copy phase named "Embed Frameworks" uses that name; one without a name is called
    // "CopyFiles".
    return text(object, nameKey).value_or(*fallback);
}

} // namespace vosk
