/*
 * Flattens the repositories' sections into m_items, where an entry holds indices into the caller's
 * vector plus the position of its file's header. Setting the list or flipping expansion rebuilds
 * everything, while filesRead patches m_items in place and shifts the header positions after the
 * insertion. The entries stay sorted by repository, then section, which lets a header be found by
 * binary search.
 */
#include "Screens/Repositories/DiffListModel.h"

#include "Screens/Repositories/DiffTexts.h"

#include <algorithm>

namespace vosk {

DiffListModel::DiffListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DiffListModel::setRepositories(const std::vector<RepositoryDiffSection>* repositories)
{
    m_repositories = repositories;
    rebuild();
}

void DiffListModel::setExpanded(bool isExpanded)
{
    if (isExpanded == m_isExpanded)
        return;
    m_isExpanded = isExpanded;
    rebuild();
}

void DiffListModel::rebuild()
{
    beginResetModel();
    m_items.clear();
    if (m_repositories) {
        for (int repository = 0; repository < int(m_repositories->size()); ++repository) {
            const std::vector<DiffSection>& sections = (*m_repositories)[size_t(repository)].sections;
            for (int section = 0; section < int(sections.size()); ++section) {
                // Taken before the push, so a header's own entry points at itself and the entries
                // after it point back to it.
                const int header = int(m_items.size());
                m_items.push_back({Item::Kind::header, repository, section, 0, header});
                if (!m_isExpanded) {
                    m_items.push_back({Item::Kind::divider, repository, section, 0, header});
                    continue;
                }
                for (int row = 0; row < int(sections[size_t(section)].rows.size()); ++row)
                    m_items.push_back({Item::Kind::row, repository, section, row, header});
            }
        }
    }
    endResetModel();
}

void DiffListModel::filesRead(int repository, const std::vector<int>& sections)
{
    // From the last, so that the positions of those before stay put.
    for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
        // Its new lines must already be in the section's rows, and none of them in m_items yet.
        // Inserting goes below the header, so this position still holds for dataChanged, which
        // alone is needed while collapsed.
        const int header = headerPosition(repository, *section);
        if (m_isExpanded)
            insertSectionRows(header);
        const QModelIndex shown = index(header);
        emit dataChanged(shown, shown);
    }
}

int DiffListModel::headerPosition(int repository, int section) const
{
    // A file's header comes first among the entries with its pair, so the lower bound lands on it.
    // The pair must be listed: for one that is not, the result is merely where it would go.
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), std::pair(repository, section),
                                        [](const Item& item, const std::pair<int, int>& wanted) {
                                            return std::pair(item.repository, item.section) < wanted;
                                        });
    return int(found - m_items.begin());
}

void DiffListModel::insertSectionRows(int header)
{
    // This reference points into m_items and may dangle once the insert below reallocates, so the
    // new entries are made first.
    const Item& headerItem = m_items[size_t(header)];
    const int count = int(sectionOf(headerItem).rows.size());
    if (count == 0)
        return;
    std::vector<Item> rows;
    rows.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        rows.push_back({Item::Kind::row, headerItem.repository, headerItem.section, row, header});
    beginInsertRows(QModelIndex(), header + 1, header + count);
    m_items.insert(m_items.begin() + header + 1, rows.begin(), rows.end());
    // With a header at 3 and 5 rows added, the next file's header moves from 4 to 9, and its
    // entries must follow.
    for (auto later = m_items.begin() + header + 1 + count; later != m_items.end(); ++later)
        later->header += count;
    endInsertRows();
}

int DiffListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DiffListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()) || role != Qt::AccessibleTextRole)
        return {};
    const Item& shown = item(index.row());
    if (shown.kind != Item::Kind::header)
        return {};
    return DiffTexts::title(sectionOf(shown).file);
}

const RepositoryDiffSection& DiffListModel::repositoryOf(const Item& item) const
{
    return (*m_repositories)[size_t(item.repository)];
}

const DiffSection& DiffListModel::sectionOf(const Item& item) const
{
    return repositoryOf(item).sections[size_t(item.section)];
}

const DiffRow& DiffListModel::rowOf(const Item& item) const
{
    return sectionOf(item).rows[size_t(item.row)];
}

} // namespace vosk
