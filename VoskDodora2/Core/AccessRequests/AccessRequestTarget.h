#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace vosk {

// Where a cloned repository goes.
struct CloneDestination {
    // A new project (in `place` when given); the chat moves into it.
    struct NewProject {
        std::optional<QString> place;
        bool operator==(const NewProject&) const = default;
    };
    // Inside the chat's project; when `becomesFolder`, the project becomes a
    // folder holding its own repository and the clone.
    struct IntoProject {
        bool becomesFolder = false;
        bool operator==(const IntoProject&) const = default;
    };
    // A project of its own; a new chat there takes over the request.
    struct SeparateProject {
        std::optional<QString> place;
        bool operator==(const SeparateProject&) const = default;
    };

    std::variant<NewProject, IntoProject, SeparateProject> value;

    bool operator==(const CloneDestination&) const = default;
};

// What a tool asks the person before it reaches beyond what the chat may do.
struct AccessRequestTarget {
    // Let the chat use another project's files.
    struct Project {
        QString id;
        QString name;
        bool operator==(const Project&) const = default;
    };
    // Clone a repository; `display` is the shown form of the address.
    struct Repository {
        QString url;
        QString display;
        bool isGitHub = false;
        CloneDestination destination;
        bool operator==(const Repository&) const = default;
    };
    // Call one tool of a connected service; `title` is a short verb phrase.
    struct IntegrationTool {
        QString integrationID;
        QString integrationName;
        QString tool;
        QString title;
        QString summary;
        bool operator==(const IntegrationTool&) const = default;
    };
    // Change files in a folder outside the chat's folders; `path` is
    // canonical, `display` abbreviated.
    struct FolderWrite {
        QString path;
        QString display;
        bool operator==(const FolderWrite&) const = default;
    };
    // Run a command outside the sandbox, with network access.
    struct Command {
        QString command;
        QString reason;
        bool operator==(const Command&) const = default;
    };
    // Let every command of the chat reach the network.
    struct Network {
        QString reason;
        bool operator==(const Network&) const = default;
    };
    // Start an app with a run command; `source` names where it came from,
    // `page` the address its launch file names for the app's page (empty
    // when it names none), `variables` those its launch file sets for it.
    struct RunCommand {
        QString command;
        QString source;
        QString page;
        QMap<QString, QString> variables = {};
        bool operator==(const RunCommand&) const = default;
    };
    // Create a project in a chosen folder; `separate` when a new chat there takes over.
    struct ProjectPlace {
        QString name;
        QString path;
        QString display;
        bool separate = false;
        bool operator==(const ProjectPlace&) const = default;
    };
    // Choose where new projects go; `name` is the project about to be created.
    struct ProjectsFolder {
        QString name;
        bool operator==(const ProjectsFolder&) const = default;
    };
    // Add an existing folder as a project.
    struct AddFolder {
        QString name;
        QString path;
        QString display;
        bool operator==(const AddFolder&) const = default;
    };

    std::variant<Project, Repository, IntegrationTool, FolderWrite, Command, Network, RunCommand, ProjectPlace,
                 ProjectsFolder, AddFolder>
        value;

    // The key under which a declined target is remembered for a chat.
    QString key() const;
    // "target_kind" and what else describes the target to analytics.
    QVariantMap analyticsProperties() const;
    // Always Allow is offered, and accepted, only where a standing grant can
    // hold the target: projects, integration tools, folder writes, commands
    // and the network.
    bool offersAlwaysAllow() const;

    bool operator==(const AccessRequestTarget&) const = default;
};

} // namespace vosk
