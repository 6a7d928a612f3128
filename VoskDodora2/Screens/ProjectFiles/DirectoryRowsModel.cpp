/*
 * Flattens a folder listing and the used projects into one vector of variants that a list view
 * reads by role. setItems rebuilds the rows and a parallel vector of highlight marks inside one
 * model reset, so views drop whatever they knew of the old rows. The used projects are fixed at
 * construction and appended again for each listing. The helpers at the top turn a row's variant
 * into its identity, shape and name.
 */
#include "Screens/ProjectFiles/DirectoryRowsModel.h"

#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"

namespace vosk {

namespace {

// The prefixes keep an entry and a project with equal ids apart; the header needs no id of its own
// because a list has at most one.
QString idOf(const DirectoryRowsModel::Row& row)
{
    if (const auto* item = std::get_if<ProjectFileSystemItem>(&row))
        return QStringLiteral("item:") + item->id();
    if (const auto* project = std::get_if<DirectoryRowsModel::UsedProject>(&row))
        return QStringLiteral("project:") + (*project)->id();
    return QStringLiteral("header");
}

// Rows of one shape are as tall as each other; a used project's row, whose
// branch line comes and goes, is measured on its own.
QString shapeOf(const DirectoryRowsModel::Row& row)
{
    if (const auto* item = std::get_if<ProjectFileSystemItem>(&row)) {
        if (item->isDirectory)
            return QStringLiteral("folder");
        return item->byteCount ? QStringLiteral("file with size") : QStringLiteral("file");
    }
    if (std::holds_alternative<DirectoryRowsModel::UsedProject>(row))
        return QString();
    // Reached only by the header, the one alternative left after the two tests above.
    return QStringLiteral("header");
}

QString nameOf(const DirectoryRowsModel::Row& row)
{
    if (const auto* item = std::get_if<ProjectFileSystemItem>(&row))
        return item->name();
    if (const auto* project = std::get_if<DirectoryRowsModel::UsedProject>(&row))
        return (*project)->name();
    return DirectoryRowsModel::usedProjectsHeader;
}

} // namespace

DirectoryRowsModel::DirectoryRowsModel(duzudevi::ProjectsManager::ProjectList usedProjects,
                                       HighlightTest isHighlighted, QObject* parent)
    : QAbstractListModel(parent), m_usedProjects(std::move(usedProjects)), m_isHighlighted(std::move(isHighlighted))
{
    // An empty listing still brings in the header and the used projects, so they show before the
    // first setItems from outside.
    setItems({});
}

void DirectoryRowsModel::setItems(const std::vector<ProjectFileSystemItem>& items)
{
    beginResetModel();
    m_rows.assign(items.begin(), items.end());
    m_highlighted.clear();
    // The marks are pushed in the entries' order, so both vectors share their indexes.
    for (const ProjectFileSystemItem& item : items)
        m_highlighted.push_back(m_isHighlighted(item));
    if (!m_usedProjects.empty()) {
        m_rows.emplace_back(Header{});
        m_rows.insert(m_rows.end(), m_usedProjects.begin(), m_usedProjects.end());
    }
    // The header and project rows are never highlighted. With 3 entries and 2 used projects there
    // are 6 rows, the header is row 3, and marks 3 to 5 are filled with false.
    m_highlighted.resize(m_rows.size(), false);
    endResetModel();
}

int DirectoryRowsModel::firstHighlightedRow() const
{
    for (std::size_t index = 0; index < m_highlighted.size(); ++index) {
        if (m_highlighted[index])
            return int(index);
    }
    return -1;
}

int DirectoryRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DirectoryRowsModel::data(const QModelIndex& index, int role) const
{
    // Must come before row(), which indexes the vector unchecked.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& shown = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return nameOf(shown);
    case RowLabelDelegate::idRole:
        return idOf(shown);
    case RowLabelDelegate::shapeRole:
        return shapeOf(shown);
    case RowLabelDelegate::highlightRole:
        return bool(m_highlighted[std::size_t(index.row())]);
    default:
        return {};
    }
}

Qt::ItemFlags DirectoryRowsModel::flags(const QModelIndex& index) const
{
    // Enabled but not selectable, so the header is drawn normally yet cannot be picked.
    if (index.isValid() && std::holds_alternative<Header>(row(index.row())))
        return Qt::ItemIsEnabled;
    return QAbstractListModel::flags(index);
}

} // namespace vosk
