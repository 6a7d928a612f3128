#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk::ProjectIntake {

// Why a project could not be brought into the app. The message is what
// screens show and what the project tools hand to the model.
class IntakeError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        projectNameTaken,
        gitInitFailed,
        templateFailed,
        initialCommitFailed,
        projectNotFoundAfterAdding,
        invalidRepositoryURL,
        sshURL,
        noProjectsDirectory,
        nothingSelected,
        invalidProjectName,
        // The two faults a name can have that no folder name can.
        folderNameHasControlCharacter,
        folderNameTooLong,
        // "/", the home folder, and folders of the app's own data.
        folderNotAllowed,
    };

    // The detail is the name, the failure text or the folder, as the kind needs.
    explicit IntakeError(Kind kind, const QString& detail = {});

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // The reason a failed creation is reported to analytics with.
    QString analyticsReason() const;

    // The address shown as an example of a repository URL.
    static QString exampleRepositoryURL();

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace vosk::ProjectIntake
