/*
 * Finds the Xcode workspace and project to build by looking through folder listings. find tries
 * the repository folder first and its direct subfolders after that, each through containerIn, and
 * stops at the first folder that holds either kind.
 */
#include "Core/Build/XcodeContainer.h"

#include "Foundation/Paths.h"
#include "Core/Probes/RepositoryProbe.h"

#include <QDir>
#include <QFileInfo>

namespace vosk {

namespace {

// The first workspace and the first project directly in the folder.
XcodeContainer containerIn(const QString& folder, const QString& owner)
{
    XcodeContainer container;
    for (const QString& entry : RepositoryProbe::visibleEntriesOf(folder)) {
        const QFileInfo item(entry);
        if (!item.isDir())
            continue;
        const QString relative = QDir(owner).relativeFilePath(entry);
        // The first match in listing order wins for each kind, and later ones are passed over.
        // Only directories get here, since both kinds are folders on disk.
        if (item.suffix() == u"xcworkspace" && !container.workspace)
            container.workspace = relative;
        if (item.suffix() == u"xcodeproj" && !container.project)
            container.project = relative;
    }
    return container;
}

bool isEmpty(const XcodeContainer& container)
{
    return !container.workspace && !container.project;
}

} // namespace

std::optional<XcodeContainer> XcodeContainer::find(const QString& ownerKey, const QString& owner)
{
    // The key "." stands for the owner folder itself.
    const QString repository = ownerKey == u"." ? owner : duzudevi::Paths::appending(owner, ownerKey);
    XcodeContainer container = containerIn(repository, owner);
    if (!isEmpty(container))
        return container;
    // Reached when the top level has neither kind. Both results come from one subfolder, so a
    // workspace is not paired with a project from a different one.
    for (const QString& entry : RepositoryProbe::visibleEntriesOf(repository)) {
        const QFileInfo item(entry);
        if (!item.isDir() || item.suffix() == u"xcodeproj" || item.suffix() == u"xcworkspace")
            continue;
        container = containerIn(entry, owner);
        if (!isEmpty(container))
            return container;
    }
    return std::nullopt;
}

} // namespace vosk
