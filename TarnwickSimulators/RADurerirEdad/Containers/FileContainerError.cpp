/*
 * Builds the container errors, pairing each kind with its English sentence. Operations in
 * ContainedRoot and HostFile call these factories and pass in paths, item descriptions and the
 * text of the underlying failure, which are put into the message as given. The kind is kept beside
 * the message so that callers can tell cases apart without reading the text.
 */
#include "RADurerirEdad/Containers/FileContainerError.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

namespace radureriredad {

// Every kind shares the one code "file_container_error", so only kind() separates them. The
// constructor must stay non-explicit, because the factories return braced lists that convert
// through it.
FileContainerError::FileContainerError(Kind kind, QString message)
    : UserFacingError(std::move(message), QStringLiteral("file_container_error"))
    , m_kind(kind)
{
}

// ContainedRoot passes the host path and the container path as requested, so the destination shown
// is the folder, not the item created in it.
FileContainerError FileContainerError::copyIntoContainerFailed(const QString& source, const QString& destination, const QString& underlying)
{
    return {Kind::copyIntoContainerFailed, QStringLiteral("Could not copy from ") + source + QStringLiteral(" to ") + destination + QStringLiteral(": ") + underlying};
}

FileContainerError FileContainerError::sourceDoesNotExist(const QString& source)
{
    return {Kind::sourceDoesNotExist, QStringLiteral("Source path does not exist: ") + source};
}

// Used when the host folder that is to receive a copied file cannot be made.
FileContainerError FileContainerError::temporaryDirectoryCreationFailed(const QString& underlying)
{
    return {Kind::temporaryDirectoryCreationFailed, QStringLiteral("Could not create temporary directory: ") + underlying};
}

// Raised by HostFile while replacing a host item. It passes through the wrapping in ContainedRoot
// unchanged, so it is not reported as a failed copy.
FileContainerError FileContainerError::removalBeforeOverwriteFailed(const QString& path, const QString& underlying)
{
    return {Kind::removalBeforeOverwriteFailed, QStringLiteral("Could not remove ") + path + QStringLiteral(": ") + underlying};
}

FileContainerError FileContainerError::copyOutOfContainerFailed(const QString& source, const QString& destination, const QString& underlying)
{
    return {Kind::copyOutOfContainerFailed, QStringLiteral("Could not copy from ") + source + QStringLiteral(" to ") + destination + QStringLiteral(": ") + underlying};
}

// The sentence speaks of tailing because that is the operation which asks for a host path; another
// use would need other wording.
FileContainerError FileContainerError::notOnLocalFilesystem(const QString& file)
{
    return {Kind::notOnLocalFilesystem, QStringLiteral("Cannot tail ") + file + QStringLiteral(", it is not on the local filesystem")};
}

FileContainerError FileContainerError::directoryCreationFailed(const QString& directory, const QString& underlying)
{
    return {Kind::directoryCreationFailed, QStringLiteral("Could not create directory ") + directory + QStringLiteral(": ") + underlying};
}

FileContainerError FileContainerError::moveFailed(const QString& source, const QString& destination, const QString& underlying)
{
    return {Kind::moveFailed, QStringLiteral("Could not move item at ") + source + QStringLiteral(" to ") + destination + QStringLiteral(": ") + underlying};
}

FileContainerError FileContainerError::removalFailed(const QString& path, const QString& underlying)
{
    return {Kind::removalFailed, QStringLiteral("Could not remove item at path ") + path + QStringLiteral(": ") + underlying};
}

FileContainerError FileContainerError::unsupportedForProvisioningProfiles(const QString& operation)
{
    return {Kind::unsupportedForProvisioningProfiles, operation + QStringLiteral(" is not implemented for provisioning profiles")};
}

// Raised by HostFile::move for a destination of another item type. Through ContainedRoot it
// appears as the underlying text of moveFailed.
FileContainerError FileContainerError::destinationNotOnHostFilesystem(const QString& destination)
{
    return {Kind::destinationNotOnHostFilesystem, QStringLiteral("Cannot move to ") + destination + QStringLiteral(", it is not on the host filesystem")};
}

FileContainerError FileContainerError::unsupportedOnVirtualRoot(const QString& operation)
{
    return {Kind::unsupportedOnVirtualRoot, operation + QStringLiteral(" does not operate on root virtual containers")};
}

// Lists the valid names after the rejected one, as in "'foo' is not a valid root path out of ...",
// so the reader can pick a proper one.
FileContainerError FileContainerError::invalidRootPath(const QString& component, const QStringList& available)
{
    return {Kind::invalidRootPath, u'\'' + component + QStringLiteral("' is not a valid root path out of ")
                                       + CollectionInformation::oneLineDescription(available)};
}

FileContainerError FileContainerError::movingUnsupportedOnVirtualRoot()
{
    return {Kind::movingUnsupportedOnVirtualRoot, QStringLiteral("Moving files does not work on root virtual containers")};
}

// The path shown is relative to the container or the rejected text itself, so the message does not
// reveal the host root.
FileContainerError FileContainerError::pathOutsideContainer(const QString& path)
{
    return {Kind::pathOutsideContainer, QStringLiteral("The path ") + path + QStringLiteral(" leads out of the container")};
}

} // namespace radureriredad
