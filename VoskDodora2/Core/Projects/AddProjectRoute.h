#pragma once

#include "Core/Repositories/GitHubRepository.h"
#include "Core/Templates/ProjectTemplate.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vosk {

// A page of the add-project flow: the value its navigation stack holds for
// the page, inside the add-project sheet and wherever else the GitHub pages
// are pushed. Two routes are equal when their kinds and payloads are.
struct AddProjectRoute {
    enum class Kind { projectTemplate, gitHub, newRepository, newFolder, cloneFromURL, gitHubOwner, gitHubRepository };

    Kind kind = Kind::newFolder;
    // Of projectTemplate only.
    ProjectTemplate projectTemplate = ProjectTemplate::iOSApp;
    // Of gitHubOwner only.
    QString ownerLogin;
    // Of gitHubRepository only.
    std::optional<GitHubRepository> repository;

    static AddProjectRoute fromTemplate(ProjectTemplate projectTemplate);
    static AddProjectRoute plain(Kind kind);
    static AddProjectRoute gitHubOwnerPage(const QString& login);
    static AddProjectRoute gitHubRepositoryPage(const GitHubRepository& repository);

    // The properties of "add_project_option_selected" for the route; empty
    // for the pages that only the GitHub pages push, which send no event.
    QVariantMap analyticsProperties() const;

    // A short text naming the pages the sidebar can open the sheet at
    // ("template.game", "gitHub", "newFolder", ...), and back; the GitHub
    // owner and repository pages have none.
    std::optional<QString> description() const;
    static std::optional<AddProjectRoute> fromDescription(const QString& description);

    bool operator==(const AddProjectRoute&) const = default;
};

} // namespace vosk

Q_DECLARE_METATYPE(vosk::AddProjectRoute)
