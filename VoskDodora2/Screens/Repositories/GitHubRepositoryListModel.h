#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace vosk {

// One owner's repositories as the owner's list shows them: the browser's
// repositories of that exact login, in the browser's order, narrowed by the
// search text. The whole list is replaced at once; rows are never built as
// widgets, the delegate draws them.
class GitHubRepositoryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit GitHubRepositoryListModel(QObject* parent = nullptr);

    // The owner's repositories, unfiltered.
    void setRepositories(std::vector<GitHubRepository> repositories);
    // The search as typed; trimming is the search's own.
    void setQuery(const QString& query);

    const GitHubRepository& repositoryAt(int row) const { return m_all[m_shown[std::size_t(row)]]; }
    // No repository is left by a search that is not empty.
    bool searchFoundNothing() const { return !m_query.isEmpty() && m_shown.empty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refilter();

    std::vector<GitHubRepository> m_all;
    // Indexes into m_all of the rows shown.
    std::vector<std::size_t> m_shown;
    QString m_query;
};

} // namespace vosk
