/*
 * Derives three things from the kind of target a request holds: the key for remembering a decline,
 * the properties for analytics, and whether a standing grant may be offered. The first two use
 * visitors with one overload for each alternative, so a new kind of target doesn't compile until
 * both handle it. offersAlwaysAllow() is a plain list of kinds, and a new one is left out until it
 * is added there.
 */
#include "Core/AccessRequests/AccessRequestTarget.h"

#include "Core/Approvals/MacApprovalsGrant.h"

namespace vosk {

namespace {

using Target = AccessRequestTarget;

// The prefix keeps kinds apart: a folder write and an added folder at /a/b give "folder:/a/b" and
// "add-folder:/a/b", so declining one doesn't block the other. Changing the text of a reason,
// title or display name doesn't make a new question.
struct KeyOf {
    QString operator()(const Target::Project& target) const { return QStringLiteral("project:") + target.id; }
    // The destination is not part of the key, so declining a clone also covers the same address
    // with another destination.
    QString operator()(const Target::Repository& target) const { return QStringLiteral("repository:") + target.url; }
    QString operator()(const Target::IntegrationTool& target) const
    {
        return QStringLiteral("integration:") + target.tool;
    }
    QString operator()(const Target::FolderWrite& target) const { return QStringLiteral("folder:") + target.path; }
    QString operator()(const Target::Command& target) const { return QStringLiteral("command:") + target.command; }
    // One fixed key: a declined network request blocks the next one in the chat, whatever reason
    // it gives.
    QString operator()(const Target::Network&) const { return QStringLiteral("network"); }
    // As the grant of the run is kept: another variable is another question.
    QString operator()(const Target::RunCommand& target) const
    {
        return MacApprovals::Grant::runCommand(target.command, target.variables).approval();
    }
    QString operator()(const Target::ProjectPlace& target) const { return QStringLiteral("place:") + target.path; }
    QString operator()(const Target::ProjectsFolder&) const { return QStringLiteral("projects-folder"); }
    QString operator()(const Target::AddFolder& target) const { return QStringLiteral("add-folder:") + target.path; }
};

QVariantMap kind(const char* targetKind)
{
    return {{QStringLiteral("target_kind"), QString::fromLatin1(targetKind)}};
}

// Reports the kind of destination but not the chosen place, which may be a path on the user's
// disk.
struct DestinationProperties {
    QVariantMap operator()(const CloneDestination::NewProject&) const
    {
        return {{QStringLiteral("destination"), QStringLiteral("new_project")}};
    }
    QVariantMap operator()(const CloneDestination::IntoProject& destination) const
    {
        return {{QStringLiteral("destination"), QStringLiteral("into_project")},
                {QStringLiteral("becomes_folder"), destination.becomesFolder}};
    }
    QVariantMap operator()(const CloneDestination::SeparateProject&) const
    {
        return {{QStringLiteral("destination"), QStringLiteral("separate_project")}};
    }
};

// Sends kinds and flags only; names, paths, addresses and command texts of the target stay out of
// analytics.
struct AnalyticsPropertiesOf {
    QVariantMap operator()(const Target::Project&) const { return kind("project"); }
    QVariantMap operator()(const Target::Repository& target) const
    {
        QVariantMap properties = kind("clone");
        properties.insert(QStringLiteral("is_github"), target.isGitHub);
        // Merges the destination's entries into the same flat map, so a clone into a project has
        // target_kind, is_github, destination and becomes_folder side by side.
        properties.insert(std::visit(DestinationProperties(), target.destination.value));
        return properties;
    }
    QVariantMap operator()(const Target::IntegrationTool&) const { return kind("integration_tool"); }
    QVariantMap operator()(const Target::FolderWrite&) const { return kind("folder_write"); }
    QVariantMap operator()(const Target::Command&) const { return kind("command"); }
    QVariantMap operator()(const Target::Network&) const { return kind("network"); }
    QVariantMap operator()(const Target::RunCommand&) const { return kind("run_command"); }
    QVariantMap operator()(const Target::ProjectPlace& target) const
    {
        QVariantMap properties = kind("project_place");
        // Uses the same property and values as a clone's destination, so both can be counted
        // together.
        properties.insert(QStringLiteral("destination"),
                          target.separate ? QStringLiteral("separate_project") : QStringLiteral("new_project"));
        return properties;
    }
    QVariantMap operator()(const Target::ProjectsFolder&) const { return kind("projects_folder"); }
    QVariantMap operator()(const Target::AddFolder&) const { return kind("add_folder"); }
};

} // namespace

QString AccessRequestTarget::key() const
{
    return std::visit(KeyOf(), value);
}

QVariantMap AccessRequestTarget::analyticsProperties() const
{
    return std::visit(AnalyticsPropertiesOf(), value);
}

bool AccessRequestTarget::offersAlwaysAllow() const
{
    // AccessRequestStore::answerAlways() checks this as well as the button list, so a kind added
    // here gets both the button and its effect.
    return std::holds_alternative<Project>(value) || std::holds_alternative<IntegrationTool>(value)
        || std::holds_alternative<FolderWrite>(value) || std::holds_alternative<Command>(value)
        || std::holds_alternative<Network>(value);
}

} // namespace vosk
