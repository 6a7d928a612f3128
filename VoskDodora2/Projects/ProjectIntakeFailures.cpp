// How a failed creation is reported to analytics.
#include "Projects/ProjectIntake.h"

#include "Analytics/ProductAnalyticsManager.h"
#include "Projects/AnalyticsErrorDetail.h"
#include "Storage/FileSystemError.h"

namespace vosk::ProjectIntake {

namespace {

// Turns an error kind into a short fixed text for analytics. The switch has no default, so a
// compiler that warns about unhandled enum values can point out a new kind left without a text.
QString intakeReason(IntakeError::Kind kind)
{
    switch (kind) {
    case IntakeError::Kind::projectNameTaken:
        return QStringLiteral("name_taken");
    case IntakeError::Kind::gitInitFailed:
        return QStringLiteral("git_init_failed");
    case IntakeError::Kind::templateFailed:
        return QStringLiteral("template_failed");
    case IntakeError::Kind::initialCommitFailed:
        return QStringLiteral("initial_commit_failed");
    case IntakeError::Kind::projectNotFoundAfterAdding:
        return QStringLiteral("not_listed");
    case IntakeError::Kind::noProjectsDirectory:
        return QStringLiteral("no_projects_folder");
    case IntakeError::Kind::invalidProjectName:
        return QStringLiteral("invalid_name");
    // These four kinds share one text, so the reason alone cannot tell them apart.
    case IntakeError::Kind::invalidRepositoryURL:
    case IntakeError::Kind::sshURL:
    case IntakeError::Kind::nothingSelected:
    case IntakeError::Kind::folderNotAllowed:
        return QStringLiteral("other");
    }
    // The listed kinds have all returned above; reaching this line with another value is undefined
    // behaviour in a release build.
    Q_UNREACHABLE();
}

} // namespace

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the tests fall
// through: a FileSystemError gives "file_error", a plain std::runtime_error gives "other".
QString reasonOf(const std::exception& error)
{
    if (const auto* intake = dynamic_cast<const IntakeError*>(&error))
        return intakeReason(intake->kind());
    if (dynamic_cast<const duzudevi::FileSystemError*>(&error))
        return QStringLiteral("file_error");
    return QStringLiteral("other");
}

void failureReason(const std::exception& error, CreationProperties properties)
{
    // The properties came in by value, so these additions stay out of the caller's own set.
    properties.insert(QStringLiteral("reason"), reasonOf(error));
    properties.insert(QStringLiteral("error"), analyticsErrorDetail(error));
    ProductAnalyticsManager::capture(AnalyticsEvent::projectCreateFailed, properties);
}

void reportPickerFailure(const std::exception& error)
{
    // The reason is fixed and reasonOf is not consulted, so a file error from the picker is still
    // counted as "picker_failed".
    ProductAnalyticsManager::capture(AnalyticsEvent::projectCreateFailed,
        {{QStringLiteral("method"), QStringLiteral("files")}, {QStringLiteral("requested_by"), QStringLiteral("user")},
            {QStringLiteral("reason"), QStringLiteral("picker_failed")},
            {QStringLiteral("error"), analyticsErrorDetail(error)}});
}

} // namespace vosk::ProjectIntake
