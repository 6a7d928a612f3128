/*
 * Declares the error type of the file containers: one class whose kind tells the cases apart, made
 * only through named factories. It derives from the general user-facing error, so handlers that
 * want the kind must come before handlers for the base class.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <QStringList>

namespace radureriredad {

class FileContainerError : public duzudevi::UserFacingError {
public:
    // Each kind has one factory of the same name, so a new kind needs a factory and its sentence
    // too.
    enum class Kind {
        copyIntoContainerFailed, sourceDoesNotExist, temporaryDirectoryCreationFailed, removalBeforeOverwriteFailed,
        copyOutOfContainerFailed, notOnLocalFilesystem, directoryCreationFailed, moveFailed, removalFailed,
        unsupportedForProvisioningProfiles, destinationNotOnHostFilesystem, unsupportedOnVirtualRoot, invalidRootPath,
        movingUnsupportedOnVirtualRoot, pathOutsideContainer
    };

    // In the factories, "underlying" is the message of the failure that caused this one; it ends
    // the sentence after a colon.
    static FileContainerError copyIntoContainerFailed(const QString& source, const QString& destination, const QString& underlying);
    static FileContainerError sourceDoesNotExist(const QString& source);
    static FileContainerError temporaryDirectoryCreationFailed(const QString& underlying);
    static FileContainerError removalBeforeOverwriteFailed(const QString& path, const QString& underlying);
    static FileContainerError copyOutOfContainerFailed(const QString& source, const QString& destination, const QString& underlying);
    static FileContainerError notOnLocalFilesystem(const QString& file);
    static FileContainerError directoryCreationFailed(const QString& directory, const QString& underlying);
    static FileContainerError moveFailed(const QString& source, const QString& destination, const QString& underlying);
    static FileContainerError removalFailed(const QString& path, const QString& underlying);
    static FileContainerError unsupportedForProvisioningProfiles(const QString& operation);
    static FileContainerError destinationNotOnHostFilesystem(const QString& destination);
    static FileContainerError unsupportedOnVirtualRoot(const QString& operation);
    static FileContainerError invalidRootPath(const QString& component, const QStringList& available);
    static FileContainerError movingUnsupportedOnVirtualRoot();
    // An absolute path, or one whose ".." or links lead out of the container.
    static FileContainerError pathOutsideContainer(const QString& path);

    // The way to branch on a failure, since the error code is the same for all kinds.
    Kind kind() const { return m_kind; }

private:
    // Private, so a kind cannot be paired with a foreign message.
    FileContainerError(Kind kind, QString message);

    Kind m_kind;
};

} // namespace radureriredad
