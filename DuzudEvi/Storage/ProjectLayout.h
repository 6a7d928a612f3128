#pragma once

#include <QString>
#include <QStringList>

namespace duzudevi {

// How a project folder relates to git: it is one repository itself, or a
// plain folder holding zero or more repositories as immediate sub-folders.
// Always computed from the disk, never stored.
class ProjectLayout {
public:
    enum class Kind { folder, repository };

    static ProjectLayout folder(QStringList repositories);
    static ProjectLayout repository();

    // Never fails: a missing or unreadable folder is a folder without repositories.
    static ProjectLayout detect(const QString& projectFolder);

    Kind kind() const { return m_kind; }
    bool isRepository() const { return m_kind == Kind::repository; }
    // The repository sub-folders' names of a folder layout, in natural
    // order; empty for a repository.
    const QStringList& repositories() const { return m_repositories; }

    bool operator==(const ProjectLayout&) const = default;

private:
    ProjectLayout(Kind kind, QStringList repositories);

    Kind m_kind;
    QStringList m_repositories;
};

} // namespace duzudevi
