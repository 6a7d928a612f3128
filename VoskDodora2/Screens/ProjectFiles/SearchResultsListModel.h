#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace vosk {

class ProjectFilesSearchModel;

// The results of a files search as list rows, read from the search in place
// (nothing is copied per row), so an index of any size lists at once.
class SearchResultsListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit SearchResultsListModel(ProjectFilesSearchModel* search, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QPointer<ProjectFilesSearchModel> m_search;
};

} // namespace vosk
