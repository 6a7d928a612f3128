/*
 * Builds the values that name pages of the add-project flow and turns them into analytics
 * properties and short texts. The static makers set the kind and at most one payload, and leave
 * the other fields at their defaults. Writing and reading a description both go through the same
 * prefix, template names and table, so a text made by description() is read back by
 * fromDescription() as an equal route.
 */
#include "Core/Projects/AddProjectRoute.h"

namespace vosk {

namespace {

const QString templatePrefix = QStringLiteral("template.");

// Used both for the description and for the analytics value, so changing a name here changes both,
// and texts written with the old name are no longer recognised.
QString templateName(ProjectTemplate projectTemplate)
{
    return projectTemplate == ProjectTemplate::iOSApp ? QStringLiteral("ios_app") : QStringLiteral("game");
}

struct PlainDescription {
    AddProjectRoute::Kind kind;
    QString text;
};

// The kinds whose description is a fixed text, searched by kind in one direction and by text in
// the other. Each kind and each text must therefore appear once.
const PlainDescription plainDescriptions[] = {
    {AddProjectRoute::Kind::gitHub, QStringLiteral("gitHub")},
    {AddProjectRoute::Kind::newRepository, QStringLiteral("newRepository")},
    {AddProjectRoute::Kind::newFolder, QStringLiteral("newFolder")},
    {AddProjectRoute::Kind::cloneFromURL, QStringLiteral("cloneFromURL")},
};

} // namespace

AddProjectRoute AddProjectRoute::fromTemplate(ProjectTemplate projectTemplate)
{
    AddProjectRoute route;
    route.kind = Kind::projectTemplate;
    route.projectTemplate = projectTemplate;
    return route;
}

AddProjectRoute AddProjectRoute::plain(Kind kind)
{
    // The payload fields stay at their defaults. Equality compares every field, so a leftover
    // payload would make two routes of the same plain kind unequal.
    AddProjectRoute route;
    route.kind = kind;
    return route;
}

AddProjectRoute AddProjectRoute::gitHubOwnerPage(const QString& login)
{
    AddProjectRoute route;
    route.kind = Kind::gitHubOwner;
    route.ownerLogin = login;
    return route;
}

AddProjectRoute AddProjectRoute::gitHubRepositoryPage(const GitHubRepository& repository)
{
    AddProjectRoute route;
    route.kind = Kind::gitHubRepository;
    route.repository = repository;
    return route;
}

QVariantMap AddProjectRoute::analyticsProperties() const
{
    const QString option = QStringLiteral("option");
    switch (kind) {
    case Kind::projectTemplate:
        return {{option, QStringLiteral("template")}, {QStringLiteral("template"), templateName(projectTemplate)}};
    case Kind::gitHub:
        return {{option, QStringLiteral("github_repos")}};
    case Kind::newRepository:
        return {{option, QStringLiteral("empty_repository")}};
    case Kind::newFolder:
        return {{option, QStringLiteral("empty_folder")}};
    case Kind::cloneFromURL:
        return {{option, QStringLiteral("clone_url")}};
    case Kind::gitHubOwner:
    case Kind::gitHubRepository:
        return {};
    }
    return {};
}

std::optional<QString> AddProjectRoute::description() const
{
    if (kind == Kind::projectTemplate)
        return templatePrefix + templateName(projectTemplate);
    for (const PlainDescription& plainDescription : plainDescriptions)
        if (plainDescription.kind == kind)
            return plainDescription.text;
    return std::nullopt;
}

std::optional<AddProjectRoute> AddProjectRoute::fromDescription(const QString& description)
{
    // Tries each template's full text instead of cutting off the prefix: "template.game" matches
    // the game template, while "template.chess" matches nothing here or in the table and gives
    // none.
    for (const ProjectTemplate projectTemplate : allProjectTemplates)
        if (description == templatePrefix + templateName(projectTemplate))
            return fromTemplate(projectTemplate);
    for (const PlainDescription& plainDescription : plainDescriptions)
        if (plainDescription.text == description)
            return plain(plainDescription.kind);
    return std::nullopt;
}

} // namespace vosk
