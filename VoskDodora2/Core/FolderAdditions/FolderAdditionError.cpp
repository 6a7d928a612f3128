/*
 * Builds the two name errors, checks names against the rules and turns a caught exception into a
 * short reason code. The code handed to the base class at construction is the one
 * additionFailureReason reports later.
 */
#include "Core/FolderAdditions/FolderAdditionError.h"

#include "Storage/FileSystemError.h"

namespace vosk {

FolderAdditionError::FolderAdditionError(Kind kind, const QString& message)
    : UserFacingError(
        message, kind == Kind::alreadyExists ? QStringLiteral("already_exists") : QStringLiteral("invalid_name"))
    , m_kind(kind)
{
}

FolderAdditionError FolderAdditionError::alreadyExists(const QString& name)
{
    return {Kind::alreadyExists, QStringLiteral("There is already something named “%1” here.").arg(name)};
}

FolderAdditionError FolderAdditionError::invalidName()
{
    return {Kind::invalidName, QStringLiteral("A name can’t be empty, “.” or “..”, or contain / or :.")};
}

QString validatedName(const QString& name)
{
    // Trimming comes before the checks, so " .. " is refused as ".." and a name made of blanks
    // counts as empty.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral(".") || trimmed == QStringLiteral("..") || trimmed.contains(u'/')
        || trimmed.contains(u':'))
        throw FolderAdditionError::invalidName();
    return trimmed;
}

QString additionFailureReason(const std::exception& error)
{
    // A pointer cast gives null for other types instead of throwing, so the tests can follow one
    // another.
    if (const auto* addition = dynamic_cast<const FolderAdditionError*>(&error))
        return addition->code();
    if (dynamic_cast<const duzudevi::FileSystemError*>(&error))
        return QStringLiteral("file_error");
    return QStringLiteral("other");
}

} // namespace vosk
