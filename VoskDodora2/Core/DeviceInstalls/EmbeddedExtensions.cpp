/*
 * Lists the extension targets an application embeds by walking the project file's object graph.
 * The walk goes from a target to its copy-files phases, from there to their build files and file
 * references, and back to the target that makes each referenced product. collect repeats this for
 * each extension found, while extensionOf decides what counts as an extension and throws for what
 * the install cannot sign, which ends the whole walk.
 */
#include "Core/DeviceInstalls/EmbeddedExtensions.h"

#include "Core/ToolResults/ToolFailure.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <QSet>

namespace vosk::EmbeddedExtensions {

namespace {

const QString copyFilesPhase = QStringLiteral("PBXCopyFilesBuildPhase");

// targets holds object ids, while visited and extensions hold target names. The project file is
// only referenced and must outlive the walk.
struct Walk {
    const PbxProject& file;
    QStringList targets;
    QSet<QString> visited;
    QStringList extensions;
};

// A build file points at a product, not at a target, so the producer is found by comparing product
// references. Nothing is returned when no native target of this project makes the file.
std::optional<QString> targetProducing(const Walk& walk, const QString& fileElement)
{
    for (const QString& target : walk.targets) {
        if (PbxFields::text(*walk.file.object(target), QStringLiteral("productReference")) == fileElement)
            return target;
    }
    return std::nullopt;
}

// Empty for an unknown element or one without a path, which then matches none of the suffix
// checks.
QString elementPath(const PbxProject& file, const QString& element)
{
    const PbxProject::Object* object = file.object(element);
    return object ? PbxFields::text(*object, QStringLiteral("path")).value_or(QString()) : QString();
}

// The embedded target when it is an extension; throws for what cannot be signed here.
std::optional<QString> extensionOf(const Walk& walk, const QString& fileElement)
{
    const QString path = elementPath(walk.file, fileElement);
    const std::optional<QString> producer = targetProducing(walk, fileElement);
    if (!producer) {
        // Without a producer here, "Share.appex" is refused but a framework or a plain resource is
        // passed over.
        if (path.endsWith(QStringLiteral(".appex")) || path.endsWith(QStringLiteral(".app")))
            throw ToolFailure(QStringLiteral("An embedded app or extension belongs to another project. Cross-project "
                                             "signing is not supported yet."));
        return std::nullopt;
    }
    // Either sign is enough: the target's product type or the ".appex" suffix of its product.
    if (XcodeProjectManager::isExtensionType(XcodeProjectManager::productType(walk.file, *producer))
        || path.endsWith(QStringLiteral(".appex")))
        return producer;
    if (path.endsWith(QStringLiteral(".app")))
        throw ToolFailure(QStringLiteral("Embedded companion apps need a separate signing flow and are not supported by "
                                         "this install tool yet."));
    return std::nullopt;
}

void collect(Walk& walk, const QString& target)
{
    const QString name = XcodeProjectManager::targetName(walk.file, target);
    if (walk.visited.contains(name))
        return;
    // Marked before its phases are read, so targets that embed each other end the recursion.
    walk.visited.insert(name);
    for (const QString& phase : PbxFields::texts(*walk.file.object(target), QStringLiteral("buildPhases"))) {
        if (!walk.file.isKind(phase, copyFilesPhase))
            continue;
        for (const QString& buildFile : PbxFields::texts(*walk.file.object(phase), QStringLiteral("files"))) {
            const PbxProject::Object* object = walk.file.object(buildFile);
            const std::optional<QString> element =
                object ? PbxFields::text(*object, QStringLiteral("fileRef")) : std::nullopt;
            if (!element)
                continue;
            const std::optional<QString> extension = extensionOf(walk, *element);
            if (!extension)
                continue;
            const QString extensionName = XcodeProjectManager::targetName(walk.file, *extension);
            if (!walk.extensions.contains(extensionName))
                walk.extensions.append(extensionName);
            // Depth first: if App embeds Share and Widget, and Share embeds Intents, the order is
            // Share, Intents, Widget.
            collect(walk, *extension);
        }
    }
}

} // namespace

QStringList of(const PbxProject& file, const QString& applicationTarget)
{
    Walk walk{file, XcodeProjectManager::nativeTargets(file), {}, {}};
    const std::optional<QString> application = XcodeProjectManager::targetNamed(file, applicationTarget);
    // An unknown target name gives an empty list, not a failure.
    if (application)
        collect(walk, *application);
    return walk.extensions;
}

} // namespace vosk::EmbeddedExtensions
