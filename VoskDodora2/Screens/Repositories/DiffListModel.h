#pragma once

#include "Screens/Repositories/RepositoryDiffSection.h"

#include <QAbstractListModel>

#include <vector>

namespace vosk {

// The commit sheet's diff as one flat list for a painting view: every file's
// header, then its rows while expanded, or a divider while collapsed. The
// rows are the sheet's values, read in place and never copied, so the list
// must be set again (or cleared) before its values change, and told at once
// of each file whose lines were filled in; a new list or a flip of expansion
// resets the model, a file read inserts its rows. GUI thread only.
class DiffListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    struct Item {
        enum class Kind { header, row, divider };
        Kind kind = Kind::header;
        int repository = 0;
        int section = 0;
        // Only for a row: its position among the file's rows.
        int row = 0;
        // The list position of the file's header.
        int header = 0;
    };

    explicit DiffListModel(QObject* parent = nullptr);

    void setRepositories(const std::vector<RepositoryDiffSection>* repositories);
    void setExpanded(bool isExpanded);
    // The files of the repository at these positions, in order, were read.
    void filesRead(int repository, const std::vector<int>& sections);
    bool isExpanded() const { return m_isExpanded; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Item& item(int position) const { return m_items[size_t(position)]; }
    const RepositoryDiffSection& repositoryOf(const Item& item) const;
    const DiffSection& sectionOf(const Item& item) const;
    const DiffRow& rowOf(const Item& item) const;

private:
    void rebuild();
    // The list position of the section's header.
    int headerPosition(int repository, int section) const;
    void insertSectionRows(int header);

    const std::vector<RepositoryDiffSection>* m_repositories = nullptr;
    bool m_isExpanded = true;
    std::vector<Item> m_items;
};

} // namespace vosk
