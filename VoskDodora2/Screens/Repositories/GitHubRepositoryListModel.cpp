/*
 * Holds all repositories plus a list of positions that match the search, and rebuilds that list in
 * a model reset whenever either input changes.
 */
#include "Screens/Repositories/GitHubRepositoryListModel.h"

namespace vosk {

GitHubRepositoryListModel::GitHubRepositoryListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void GitHubRepositoryListModel::setRepositories(std::vector<GitHubRepository> repositories)
{
    m_all = std::move(repositories);
    refilter();
}

void GitHubRepositoryListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

int GitHubRepositoryListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant GitHubRepositoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return repositoryAt(index.row()).name;
    return {};
}

void GitHubRepositoryListModel::refilter()
{
    beginResetModel();
    m_shown.clear();
    // Keeps positions, not copies, in their original order: if only items 0 and 2 of three match,
    // row 1 leads to item 2.
    for (std::size_t position = 0; position < m_all.size(); ++position) {
        if (m_query.isEmpty() || m_all[position].matches(m_query))
            m_shown.push_back(position);
    }
    endResetModel();
}

} // namespace vosk
