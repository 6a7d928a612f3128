#pragma once

#include "Core/ProjectFiles/ProjectFileSystemItem.h"
#include "Projects/ProjectsManager.h"

#include <QAbstractListModel>

#include <functional>
#include <variant>
#include <vector>

namespace vosk {

// The rows of a folder's list: one per entry in the listing's order, then,
// when the project uses others, the "Also Uses" header and one row per
// used project. GUI thread only.
class DirectoryRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static inline const QString usedProjectsHeader = QStringLiteral("Also Uses");

    struct Header {};
    using UsedProject = std::shared_ptr<duzudevi::ProjectModel>;
    using Row = std::variant<ProjectFileSystemItem, Header, UsedProject>;
    using HighlightTest = std::function<bool(const ProjectFileSystemItem& item)>;

    DirectoryRowsModel(duzudevi::ProjectsManager::ProjectList usedProjects, HighlightTest isHighlighted,
                       QObject* parent = nullptr);

    void setItems(const std::vector<ProjectFileSystemItem>& items);
    const Row& row(int index) const { return m_rows[std::size_t(index)]; }
    // The row of the first highlighted entry; -1 when none is.
    int firstHighlightedRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<Row> m_rows;
    // Whether each row is the highlighted entry, tested once per listing.
    std::vector<bool> m_highlighted;
    duzudevi::ProjectsManager::ProjectList m_usedProjects;
    HighlightTest m_isHighlighted;
};

} // namespace vosk
