#include "Storage/ProjectLayout.h"

#include "Foundation/NaturalOrder.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace duzudevi {

namespace {

// Only existence counts: a ".git" file (a worktree or submodule) marks a repository too.
bool holdsGitEntry(const QString& folder)
{
    return QFileInfo::exists(Paths::appending(folder, QStringLiteral(".git")));
}

} // namespace

ProjectLayout::ProjectLayout(Kind kind, QStringList repositories)
    : m_kind(kind)
    , m_repositories(std::move(repositories))
{
}

ProjectLayout ProjectLayout::folder(QStringList repositories)
{
    return ProjectLayout(Kind::folder, std::move(repositories));
}

ProjectLayout ProjectLayout::repository()
{
    return ProjectLayout(Kind::repository, {});
}

ProjectLayout ProjectLayout::detect(const QString& projectFolder)
{
    if (holdsGitEntry(projectFolder))
        return repository();
    // Without QDir::Hidden, names starting with a dot are skipped; links to
    // folders are not folders of the project. Listing by name makes ties in
    // the natural order come out the same on every run.
    const QStringList subfolders =
        QDir(projectFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    QStringList repositories;
    for (const QString& name : subfolders) {
        if (holdsGitEntry(Paths::appending(projectFolder, name)))
            repositories.append(name);
    }
    sortNaturally(repositories);
    return folder(std::move(repositories));
}

} // namespace duzudevi
