/*
 * Presents the search's results as a flat list, reading each row from the search when a view asks
 * for it.
 */
#include "Screens/ProjectFiles/SearchResultsListModel.h"

#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Foundation/Paths.h"
#include "Screens/ProjectFiles/ProjectFileSearchRowLabel.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"

namespace vosk {

SearchResultsListModel::SearchResultsListModel(ProjectFilesSearchModel* search, QObject* parent)
    : QAbstractListModel(parent), m_search(search)
{
    // The reset carries no data: it makes views drop what they knew and ask again.
    connect(search, &ProjectFilesSearchModel::resultsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int SearchResultsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_search ? 0 : int(m_search->resultCount());
}

QVariant SearchResultsListModel::data(const QModelIndex& index, int role) const
{
    // rowCount is 0 once the search is gone, so this check also guards the access to it below.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProjectFileSearchResult& result = m_search->result(std::size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return duzudevi::Paths::lastComponent(result.url);
    case RowLabelDelegate::idRole:
        return result.id();
    // Must follow the same detailText the label uses, since rows of one shape share a measured
    // height.
    case RowLabelDelegate::shapeRole:
        // A match at the top without a size has no second line.
        return ProjectFileSearchRowLabel::detailText(result) ? QStringLiteral("two lines") : QStringLiteral("one line");
    default:
        return {};
    }
}

} // namespace vosk
