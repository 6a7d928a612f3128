#pragma once

#include "Screens/Projects/AddProjectChoice.h"
#include "Screens/Sidebar/ListSheet.h"
#include "Screens/Sidebar/ThreadListFilter.h"

#include <QMenu>

#include <vector>

namespace vosk {

// The sidebar's More menu: the list's filter, collapsing or expanding every
// project group, selection mode, adding a project and the app's sheets.
// Entries whose screens this app does not have yet are shown disabled.
class MoreMenu final : public QMenu {
    Q_OBJECT

public:
    struct Item {
        enum class Kind { filter, divider, groupExpansion, select, addProject, sheet };
        Kind kind = Kind::divider;
        QString title;
        QString symbol;
        bool isEnabled = true;
        bool isChecked = false;
        ThreadListFilter filter = ThreadListFilter::all;
        ListSheet::Kind sheet = ListSheet::Kind::accounts;
        // Of the group expansion: Collapse All rather than Expand All.
        bool collapses = false;

        bool operator==(const Item&) const = default;
    };

    struct Input {
        ThreadListFilter filter = ThreadListFilter::all;
        bool hasVisibleProjects = false;
        bool someGroupExpanded = true;
        bool isRegularWidth = true;
    };

    // Top to bottom; the add-project entries are the submenu's (AddProjectMenu).
    static std::vector<Item> items(const Input& input);
    static bool isSheetBuilt(ListSheet::Kind sheet);

    explicit MoreMenu(const Input& input, QWidget* parent = nullptr);

signals:
    // Only for a filter other than the current one.
    void filterPicked(ThreadListFilter filter);
    void groupExpansionPicked(bool collapses);
    void selectPicked();
    void openFolderPicked();
    // Any other pick of the Add Project submenu.
    void addProjectPicked(const vosk::AddProjectChoice& choice);
    void sheetPicked(ListSheet::Kind sheet);

private:
    QAction* addItem(QMenu& menu, const Item& item);
    void run(const Item& item);

    ThreadListFilter m_filter;
};

} // namespace vosk
