#include "Screens/Repositories/DiffListModel.h"

#include "Screens/Repositories/DiffTexts.h"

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
