/*
 * Turns a kind of intake failure, with an optional detail, into three texts: the sentence people
 * read, a stable code and a reason for analytics. The constructor works out the sentence and the
 * code once and gives them to the base class, while the analytics reason is looked up from the
 * stored kind on request. Two switches hold all the wording, and both must cover every kind.
 */
#include "Core/Projects/IntakeError.h"

namespace vosk::ProjectIntake {

namespace {

// The detail is placed where the sentence needs it: inside the quotation marks, after a colon, or
// at the start. With the detail "Game", projectNameTaken reads “Game” is already taken. Kinds
// whose sentence has no place for a detail ignore it.
QString messageFor(IntakeError::Kind kind, const QString& detail)
{
    switch (kind) {
    case IntakeError::Kind::projectNameTaken:
        return QStringLiteral("\u201C%1\u201D is already taken. Choose another name.").arg(detail);
    case IntakeError::Kind::gitInitFailed:
        return QStringLiteral("The git repository could not be created: ") + detail;
    case IntakeError::Kind::templateFailed:
        return QStringLiteral("The template's files could not be written: ") + detail;
    case IntakeError::Kind::initialCommitFailed:
        return QStringLiteral("The template's files could not be committed: ") + detail;
    case IntakeError::Kind::projectNotFoundAfterAdding:
        return detail + QStringLiteral(" was added but could not be opened. Pull down to refresh the list.");
    case IntakeError::Kind::invalidRepositoryURL:
        // The example comes from exampleRepositoryURL(), so the address in this message and the
        // one other callers get can't drift apart.
        return QStringLiteral("That does not look like a repository URL. Paste an HTTPS URL such as ")
            + IntakeError::exampleRepositoryURL() + u'.';
    case IntakeError::Kind::sshURL:
        return QStringLiteral("SSH URLs need a key the app does not have yet. Use the HTTPS URL instead.");
    case IntakeError::Kind::noProjectsDirectory:
        return QStringLiteral("The projects folder could not be created.");
    case IntakeError::Kind::nothingSelected:
        return QStringLiteral("Nothing was selected.");
    case IntakeError::Kind::invalidProjectName:
        return QStringLiteral("A project name can't start with a dot or contain / or :.");
    case IntakeError::Kind::folderNameHasControlCharacter:
        return QStringLiteral("The name holds a control character (such as a line break, a tab or a NUL byte), "
                              "which a folder name cannot: choose a name without one.");
    case IntakeError::Kind::folderNameTooLong:
        return QStringLiteral("The name is too long for a folder: a folder name is at most 255 bytes in UTF-8. "
                              "Choose a shorter name.");
    case IntakeError::Kind::folderNotAllowed:
        return QStringLiteral("\u201C%1\u201D can't be a project: it holds your other folders or the app's own "
                              "data. Choose a folder of your own.")
            .arg(detail);
    }
    // Each case above returns, so this point is reached only with a value that has no case, and
    // getting here is undefined behaviour. A new kind needs its case here and in namesOf() before
    // it is used.
    Q_UNREACHABLE();
}

// The error's code, and the reason a failed creation is reported to
// analytics with: shorter, and "other" for several kinds.
struct KindNames {
    QString code;
    QString analyticsReason;
};

// Codes are distinct for each kind, but reasons are not: the three kinds about an unusable name
// all report "invalid_name". A reason can also differ from its code, as "not_listed" does for
// project_not_found_after_adding.
KindNames namesOf(IntakeError::Kind kind)
{
    const QString other = QStringLiteral("other");
    switch (kind) {
    case IntakeError::Kind::projectNameTaken:
        return {QStringLiteral("project_name_taken"), QStringLiteral("name_taken")};
    case IntakeError::Kind::gitInitFailed:
        return {QStringLiteral("git_init_failed"), QStringLiteral("git_init_failed")};
    case IntakeError::Kind::templateFailed:
        return {QStringLiteral("template_failed"), QStringLiteral("template_failed")};
    case IntakeError::Kind::initialCommitFailed:
        return {QStringLiteral("initial_commit_failed"), QStringLiteral("initial_commit_failed")};
    case IntakeError::Kind::projectNotFoundAfterAdding:
        return {QStringLiteral("project_not_found_after_adding"), QStringLiteral("not_listed")};
    case IntakeError::Kind::invalidRepositoryURL:
        return {QStringLiteral("invalid_repository_url"), other};
    case IntakeError::Kind::sshURL:
        return {QStringLiteral("ssh_url"), other};
    case IntakeError::Kind::noProjectsDirectory:
        return {QStringLiteral("no_projects_directory"), QStringLiteral("no_projects_folder")};
    case IntakeError::Kind::nothingSelected:
        return {QStringLiteral("nothing_selected"), other};
    case IntakeError::Kind::invalidProjectName:
        return {QStringLiteral("invalid_project_name"), QStringLiteral("invalid_name")};
    case IntakeError::Kind::folderNameHasControlCharacter:
        return {QStringLiteral("folder_name_has_control_character"), QStringLiteral("invalid_name")};
    case IntakeError::Kind::folderNameTooLong:
        return {QStringLiteral("folder_name_too_long"), QStringLiteral("invalid_name")};
    case IntakeError::Kind::folderNotAllowed:
        return {QStringLiteral("folder_not_allowed"), other};
    }
    Q_UNREACHABLE();
}

} // namespace

// The base class is initialised before the members, so its arguments are worked out from the
// parameters; m_kind and m_detail don't hold their values yet at that point.
IntakeError::IntakeError(Kind kind, const QString& detail)
    : UserFacingError(messageFor(kind, detail), namesOf(kind).code)
    , m_kind(kind)
    , m_detail(detail)
{
}

QString IntakeError::analyticsReason() const
{
    // Looked up from the kind on each call, so the reason can't disagree with the code, which
    // comes from the same table.
    return namesOf(m_kind).analyticsReason;
}

QString IntakeError::exampleRepositoryURL()
{
    return QStringLiteral("https://github.com/owner/repo");
}

} // namespace vosk::ProjectIntake
