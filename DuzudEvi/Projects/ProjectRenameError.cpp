/*
 * Gives every rename failure kind a fixed sentence for the person and a short code for programs.
 * The constructor passes both to the UserFacingError base and keeps the kind, which alone decides
 * equality.
 */
#include "Projects/ProjectRenameError.h"

namespace duzudevi {

namespace {

QString messageFor(ProjectRenameError::Kind kind)
{
    switch (kind) {
    case ProjectRenameError::Kind::invalidName:
        return QStringLiteral("Project name must be a plain folder name.");
    case ProjectRenameError::Kind::nameTaken:
        return QStringLiteral("A project with that name already exists.");
    case ProjectRenameError::Kind::projectMissing:
        return QStringLiteral("The project folder no longer exists.");
    case ProjectRenameError::Kind::notRenamable:
        return QStringLiteral("A project's folder is yours: rename it in the file manager.");
    }
    // Neither switch has a default, so a compiler that warns about unhandled enum values can point
    // out a new kind. Reaching this line is undefined behaviour in a release build, so a new kind
    // needs a case here and in codeFor().
    Q_UNREACHABLE();
}

QString codeFor(ProjectRenameError::Kind kind)
{
    switch (kind) {
    case ProjectRenameError::Kind::invalidName:
        return QStringLiteral("invalid_name");
    case ProjectRenameError::Kind::nameTaken:
        return QStringLiteral("name_taken");
    case ProjectRenameError::Kind::projectMissing:
        return QStringLiteral("project_missing");
    case ProjectRenameError::Kind::notRenamable:
        return QStringLiteral("not_renamable");
    }
    Q_UNREACHABLE();
}

} // namespace

ProjectRenameError::ProjectRenameError(Kind kind)
    : UserFacingError(messageFor(kind), codeFor(kind))
    , m_kind(kind)
{
}

} // namespace duzudevi
