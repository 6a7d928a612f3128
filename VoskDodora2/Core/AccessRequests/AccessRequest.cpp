/*
 * Builds the texts of an access question by visiting the target's variant with function objects
 * that have one overload for each kind of target. Title and detail serve the question itself; the
 * notification pair has its own titles but shares the detail visitor, with a flag that shortens
 * commands and leaves out variable values. A clone detail visits a second variant, the clone's
 * destination. Nothing is stored: each call reads the request as it is, so a changed phase or
 * project name shows in the next text. A new kind of target does not compile until all three
 * target visitors handle it.
 */
#include "Core/AccessRequests/AccessRequest.h"

#include "Core/AccessRequests/CommandSummary.h"
#include "Core/Approvals/VariableAssignments.h"

namespace vosk {

namespace {

using Target = AccessRequestTarget;

// Starts with a space because it is appended to a finished text, as is the sentence below.
const QString outsideTheSandbox =
    QStringLiteral(" It runs outside the sandbox: it can reach the internet and change files anywhere.");
const QString removeInProjectDetails = QStringLiteral(" Remove it in Project Details → Workspace.");

bool containsLineBreak(const QString& text)
{
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The reason as a sentence: trimmed, with a full stop unless it already ends one.
QString reasonSentence(const QString& reason)
{
    // "needs the registry" becomes "needs the registry." and "Why not?" stays as it is. A blank
    // reason gives an empty string, which callers can test for.
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?'))
        return trimmed;
    return trimmed + u'.';
}

// Whether the command's summary leaves part of it unseen.
bool summaryHidesPartOf(const QString& command)
{
    // A line break counts as hidden whatever the summary says. Otherwise the summary is compared
    // with the trimmed command, so spaces around a command do not count as a hidden part.
    return containsLineBreak(command) || CommandSummary::of(command) != command.trimmed();
}

// " The command: " and the command, where the summary does not show all of
// it; a notification names it by its summary alone.
QString commandNote(const QString& command, bool bySummary)
{
    // Empty when the summary already shows the whole command, so the text does not repeat it. The
    // result carries no full stop; a caller that goes on after it has to see to that.
    if (!summaryHidesPartOf(command))
        return {};
    return QStringLiteral(" The command: ")
        + (bySummary ? CommandSummary::of(command) : command.trimmed());
}

QString quotedSummary(const QString& command)
{
    return u'`' + CommandSummary::of(command) + u'`';
}

// Holds the request by reference, so it must not outlive the visit it is made for.
struct TitleOf {
    const AccessRequest& request;

    QString operator()(const Target::Project& target) const
    {
        // With the chat in Alpha and the target Beta this reads "Let Alpha Use Beta?"; for a chat
        // outside projects it reads "Use Beta?".
        if (request.chatProjectName)
            return QStringLiteral("Let ") + *request.chatProjectName + QStringLiteral(" Use ") + target.name + u'?';
        return QStringLiteral("Use ") + target.name + u'?';
    }
    QString operator()(const Target::Repository& target) const
    {
        // Checked before the destination: a clone already allowed is reported as a statement,
        // without a place or a question mark.
        if (request.phase == AccessRequest::Phase::working)
            return QStringLiteral("Cloning ") + target.display;
        if (const std::optional<QString> into = cloneInto(target.destination))
            return QStringLiteral("Clone ") + target.display + QStringLiteral(" into ") + *into + u'?';
        return QStringLiteral("Clone ") + target.display + u'?';
    }
    QString operator()(const Target::IntegrationTool& target) const
    {
        return QStringLiteral("Let ") + target.integrationName + u' ' + target.title + u'?';
    }
    QString operator()(const Target::FolderWrite& target) const
    {
        return QStringLiteral("Let Tarnwick change files in ") + target.display + u'?';
    }
    QString operator()(const Target::Command& target) const
    {
        return QStringLiteral("Run ") + quotedSummary(target.command) + QStringLiteral(" with network access?");
    }
    QString operator()(const Target::Network&) const
    {
        return QStringLiteral("Let this chat's commands use the network?");
    }
    QString operator()(const Target::RunCommand& target) const
    {
        return QStringLiteral("Run ") + quotedSummary(target.command) + u'?';
    }
    QString operator()(const Target::ProjectPlace& target) const
    {
        return QStringLiteral("Create ") + target.name + QStringLiteral(" in ") + target.display + u'?';
    }
    QString operator()(const Target::ProjectsFolder&) const { return QStringLiteral("Where should new projects go?"); }
    QString operator()(const Target::AddFolder& target) const
    {
        return QStringLiteral("Add ") + target.name + QStringLiteral(" as a Project?");
    }

    // What a clone question names as the place it goes into, when anything.
    std::optional<QString> cloneInto(const CloneDestination& destination) const
    {
        // The chat's project name may itself be missing; the title then falls back to the short
        // "Clone … ?" form.
        if (std::holds_alternative<CloneDestination::IntoProject>(destination.value))
            return request.chatProjectName;
        if (const auto* newProject = std::get_if<CloneDestination::NewProject>(&destination.value))
            return newProject->place;
        // Relies on this being the one alternative left. std::get throws on any other, so a new
        // kind of destination needs its own branch above.
        return std::get<CloneDestination::SeparateProject>(destination.value).place;
    }
};

// The visitor for where a clone ends up, run from inside the detail visitor. It takes only the
// project name, which it needs when the clone goes into an existing project.
struct CloneDetailOf {
    const std::optional<QString>& projectName;

    QString operator()(const CloneDestination::NewProject&) const
    {
        return QStringLiteral("It becomes a new project, and this chat moves into it.");
    }
    QString operator()(const CloneDestination::SeparateProject&) const
    {
        return QStringLiteral("It becomes a project of its own, and a new chat there takes over this request.");
    }
    QString operator()(const CloneDestination::IntoProject& destination) const
    {
        // Keeps the sentence readable without a name: "It goes inside this project, where every
        // chat in this project can read and change it."
        const QString project = projectName.value_or(QStringLiteral("this project"));
        // Two outcomes for the same project: either it turns into a folder with both repositories
        // side by side, or the clone is placed inside it as it stands.
        if (destination.becomesFolder)
            return project + QStringLiteral(" becomes a folder holding its own repository and this one, and every chat in ")
                + project + QStringLiteral(" can read and change both.");
        return QStringLiteral("It goes inside ") + project + QStringLiteral(", where every chat in ") + project
            + QStringLiteral(" can read and change it.");
    }
};

// Serves both the full explanation and the notification body. The flag matters only where a
// command or its variables are written out; for the other targets both texts are the same.
struct DetailOf {
    const AccessRequest& request;
    // Whether a command is named by its summary rather than in full.
    bool commandBySummary;

    QString operator()(const Target::Project& target) const
    {
        // Who gains access depends on the chat: in a project, all of that project's chats do and
        // the chat stays put; outside one, this chat alone moves into the target.
        if (request.chatProjectName)
            return QStringLiteral("Every chat in ") + *request.chatProjectName
                + QStringLiteral(" can read and change ") + target.name + QStringLiteral("'s files.")
                + removeInProjectDetails;
        return QStringLiteral("This chat moves into ") + target.name
            + QStringLiteral(" and can read and change its files.");
    }
    QString operator()(const Target::Repository& target) const
    {
        return std::visit(CloneDetailOf{request.chatProjectName}, target.destination.value);
    }
    // Shown as the target supplies it, with nothing added.
    QString operator()(const Target::IntegrationTool& target) const { return target.summary; }
    QString operator()(const Target::FolderWrite&) const
    {
        return QStringLiteral("It is outside this chat's folders. Allow lets the agent change files there, and in "
                              "every folder inside it, from now on in this chat.");
    }
    QString operator()(const Target::Command& target) const
    {
        // The sandbox warning is added on every path, whether or not there is a reason or a
        // command note.
        return reasonSentence(target.reason) + commandNote(target.command, commandBySummary) + outsideTheSandbox;
    }
    QString operator()(const Target::Network& target) const
    {
        const QString reason = reasonSentence(target.reason);
        // The space belongs to the reason, so without one the text starts directly with "Allow".
        return reason + (reason.isEmpty() ? QString() : QStringLiteral(" "))
            + QStringLiteral("Allow lets every command in this chat reach the internet from now on; they still "
                             "change files only in its folders.");
    }
    QString operator()(const Target::RunCommand& target) const
    {
        // Kept in a variable because its full stop below depends on whether there is a note at
        // all; otherwise the text would show a stray one.
        const QString note = commandNote(target.command, commandBySummary);
        const QString page = target.page.isEmpty() ? QString() : QStringLiteral(" Its page: ") + target.page + u'.';
        // Names the variables as a cause for asking again only when the command has some.
        const QString asksAgain = target.variables.isEmpty()
            ? QStringLiteral(" Tarnwick asks again if the command changes.")
            : QStringLiteral(" Tarnwick asks again if the command or its variables change.");
        // The order is source, page, command, variables, sandbox warning, then when it asks again.
        // With source "README", no page, no variables and a command its summary shows in full,
        // "This starts the app, from README." is followed directly by the warning.
        return QStringLiteral("This starts the app, from ") + target.source + u'.' + page + note
            + (note.isEmpty() ? QString() : QStringLiteral(".")) + variablesNote(target.variables) + outsideTheSandbox
            + asksAgain;
    }

    // " Its variables: " and each with its value; a notification names them
    // only, since a value may hold a token.
    QString variablesNote(const QMap<QString, QString>& variables) const
    {
        if (variables.isEmpty())
            return {};
        return QStringLiteral(" Its variables: ")
            + (commandBySummary ? VariableAssignments::names(variables) : VariableAssignments::text(variables)) + u'.';
    }
    QString operator()(const Target::ProjectPlace& target) const
    {
        // A separate project leaves this chat where it is and hands the request to a new chat;
        // otherwise this chat itself moves.
        if (target.separate)
            return QStringLiteral("It becomes a project of its own in that folder, and a new chat there takes over "
                                  "this request.");
        return QStringLiteral("It becomes a new project in that folder, and this chat moves into it.");
    }
    QString operator()(const Target::ProjectsFolder& target) const
    {
        return QStringLiteral("Choose the folder new projects go in, starting with ") + target.name
            + QStringLiteral(". Tarnwick remembers it for the next ones.");
    }
    QString operator()(const Target::AddFolder& target) const
    {
        // In both cases the folder is not moved on disk. The project name decides whether the
        // chat's whole project gains access or the chat moves into the added folder.
        if (request.chatProjectName)
            return target.display + QStringLiteral(" stays where it is, and every chat in ")
                + *request.chatProjectName + QStringLiteral(" can read and change its files.")
                + removeInProjectDetails;
        return target.display
            + QStringLiteral(" stays where it is, and this chat moves into it and can read and change its files.");
    }
};

// Phrases the same targets as statements about who is asking. The subject is held by value, as the
// caller builds it on the spot from the project name or a fallback.
struct NotificationTitleOf {
    QString subject;

    QString operator()(const Target::Project& target) const
    {
        return subject + QStringLiteral(" wants to use ") + target.name;
    }
    QString operator()(const Target::Repository& target) const
    {
        return subject + QStringLiteral(" wants to clone ") + target.display;
    }
    QString operator()(const Target::IntegrationTool& target) const
    {
        return subject + QStringLiteral(" wants ") + target.integrationName + QStringLiteral(" to ")
            + target.title.toLower();
    }
    QString operator()(const Target::FolderWrite& target) const
    {
        return subject + QStringLiteral(" wants to change files in ") + target.display;
    }
    QString operator()(const Target::Command& target) const { return wantsToRun(target.command); }
    QString operator()(const Target::Network&) const
    {
        return subject + QStringLiteral(" wants its commands to use the network");
    }
    QString operator()(const Target::RunCommand& target) const { return wantsToRun(target.command); }
    QString operator()(const Target::ProjectPlace& target) const
    {
        return subject + QStringLiteral(" wants to create ") + target.name + QStringLiteral(" in ") + target.display;
    }
    QString operator()(const Target::ProjectsFolder& target) const
    {
        return subject + QStringLiteral(" wants to know where to create ") + target.name;
    }
    QString operator()(const Target::AddFolder& target) const
    {
        return subject + QStringLiteral(" wants to add ") + target.name + QStringLiteral(" as a project");
    }

    // Shared by both kinds of command. It uses the summary without the quoting of the question's
    // title, so the full command line stays out of the notification.
    QString wantsToRun(const QString& command) const
    {
        return subject + QStringLiteral(" wants to run ") + CommandSummary::of(command);
    }
};

} // namespace

QString AccessRequest::title() const
{
    return std::visit(TitleOf{*this}, target.value);
}

QString AccessRequest::detail() const
{
    // False writes commands in full and variables with their values; notificationBody passes true
    // for the short form.
    return std::visit(DetailOf{*this, false}, target.value);
}

QString AccessRequest::notificationTitle() const
{
    // A chat outside projects has no name to show here, so it is called "Your chat".
    return std::visit(NotificationTitleOf{chatProjectName.value_or(QStringLiteral("Your chat"))}, target.value);
}

QString AccessRequest::notificationBody() const
{
    return std::visit(DetailOf{*this, true}, target.value);
}

} // namespace vosk
