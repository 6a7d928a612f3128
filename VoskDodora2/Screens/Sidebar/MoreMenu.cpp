/*
 * Builds the sidebar's "More" menu from a plain description and turns picks into signals. items()
 * computes the entries from the Input alone, the constructor makes a QAction or submenu for each,
 * and run() maps a triggered entry to its signal. The menu carries out nothing itself; whoever
 * connects to the signals does. Entries reflect the Input given at construction, so a changed
 * filter or project list calls for a new menu.
 */
#include "Screens/Sidebar/MoreMenu.h"

#include "Screens/Projects/AddProjectMenu.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QActionGroup>

namespace vosk {

namespace {

using Item = MoreMenu::Item;

// A default-made Item stands for a separator, so this depends on the kind's default being divider.
Item moreMenuDivider()
{
    return {};
}

Item moreMenuSheetItem(const QString& title, const QString& symbol, ListSheet::Kind sheet)
{
    Item item{Item::Kind::sheet, title, symbol};
    item.sheet = sheet;
    // A sheet that is not built still gets its entry, greyed out: "Your Sites" is listed but
    // cannot be picked.
    item.isEnabled = MoreMenu::isSheetBuilt(sheet);
    return item;
}

Item moreMenuFilterItem(ThreadListFilter filter, ThreadListFilter current)
{
    // Both tables are indexed by the filter's number, so their order must follow ThreadListFilter,
    // and a new filter needs an entry in each or the lookup runs past the end.
    static const QString titles[] = {QStringLiteral("All"), QStringLiteral("Chats"), QStringLiteral("Projects")};
    static const QString symbols[]
        = {QStringLiteral("square.grid.2x2"), QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("folder")};
    Item item{Item::Kind::filter, titles[int(filter)], symbols[int(filter)]};
    item.filter = filter;
    item.isChecked = filter == current;
    return item;
}

} // namespace

// The sheets whose entries can be picked. A newly supported sheet must be added here, or its entry
// stays disabled.
bool MoreMenu::isSheetBuilt(ListSheet::Kind sheet)
{
    return sheet == ListSheet::Kind::accounts || sheet == ListSheet::Kind::artifacts
        || sheet == ListSheet::Kind::sendFeedback || sheet == ListSheet::Kind::alwaysAllowed;
}

// The order of the pushes is the order on screen, with dividers between the sections.
std::vector<Item> MoreMenu::items(const Input& input)
{
    std::vector<Item> items;
    for (const ThreadListFilter filter : allThreadListFilters)
        items.push_back(moreMenuFilterItem(filter, input.filter));
    items.push_back(moreMenuDivider());
    // Without visible projects there is no group to expand or collapse, so the entry is left out
    // instead of disabled.
    if (input.hasVisibleProjects) {
        Item expansion{
            Item::Kind::groupExpansion, QStringLiteral("Expand All"), QStringLiteral("rectangle.expand.vertical")};
        // One open group among many is enough to offer "Collapse All"; "Expand All" appears only
        // when every group is closed. The collapses flag travels with the item and becomes the
        // signal's argument.
        if (input.someGroupExpanded) {
            expansion.title = QStringLiteral("Collapse All");
            expansion.symbol = QStringLiteral("rectangle.compress.vertical");
            expansion.collapses = true;
        }
        items.push_back(expansion);
    }
    items.push_back({Item::Kind::select, QStringLiteral("Select"), QStringLiteral("checklist")});
    items.push_back(moreMenuDivider());
    items.push_back({Item::Kind::addProject, QStringLiteral("Add Project"), QStringLiteral("folder.badge.plus")});
    items.push_back(moreMenuDivider());
    // Only a narrow layout lists Artifacts here.
    if (!input.isRegularWidth)
        items.push_back(
            moreMenuSheetItem(QStringLiteral("Artifacts"), QStringLiteral("tray.full"), ListSheet::Kind::artifacts));
    items.push_back(moreMenuSheetItem(QStringLiteral("Your Sites"), QStringLiteral("globe"), ListSheet::Kind::yourSites));
    items.push_back(moreMenuSheetItem(
        QStringLiteral("Always Allowed"), QStringLiteral("checkmark.shield"), ListSheet::Kind::alwaysAllowed));
    items.push_back(moreMenuDivider());
    items.push_back(
        moreMenuSheetItem(QStringLiteral("Send Feedback"), QStringLiteral("text.bubble"), ListSheet::Kind::sendFeedback));
    items.push_back(
        moreMenuSheetItem(QStringLiteral("Account"), QStringLiteral("person.crop.circle"), ListSheet::Kind::accounts));
    return items;
}

MoreMenu::MoreMenu(const Input& input, QWidget* parent)
    : QMenu(QStringLiteral("More"), parent)
    , m_filter(input.filter)
{
    setIcon(SystemSymbols::icon(QStringLiteral("ellipsis")));
    // The exclusive group keeps one filter checked at a time: checking "Chats" unchecks "All".
    auto* filters = new QActionGroup(this);
    filters->setExclusive(true);
    for (const Item& item : items(input)) {
        // Adding a project is a submenu with its own signal, so it bypasses addItem() and run().
        if (item.kind == Item::Kind::addProject) {
            auto* addProject = new AddProjectMenu(this);
            addProject->setIcon(SystemSymbols::icon(item.symbol));
            addMenu(addProject);
            connect(addProject, &AddProjectMenu::picked, this, [this](const AddProjectChoice& choice) {
                // Opening a folder is split off into its own signal, so receivers of
                // addProjectPicked never see that choice.
                if (choice == AddProjectChoice::fromPicker(AddProjectPicker::openFolder))
                    emit openFolderPicked();
                else
                    emit addProjectPicked(choice);
            });
            continue;
        }
        QAction* action = addItem(*this, item);
        if (item.kind == Item::Kind::filter)
            filters->addAction(action);
    }
}

// A separator is returned without icon, state or connection. Other entries are wired to run(), and
// only filters are checkable.
QAction* MoreMenu::addItem(QMenu& menu, const Item& item)
{
    if (item.kind == Item::Kind::divider)
        return menu.addSeparator();
    QAction* action = menu.addAction(SystemSymbols::icon(item.symbol), item.title);
    action->setEnabled(item.isEnabled);
    if (item.kind == Item::Kind::filter) {
        action->setCheckable(true);
        action->setChecked(item.isChecked);
    }
    // The item is captured by value because the vector it comes from is gone once the
    // constructor's loop ends, long before a click.
    connect(action, &QAction::triggered, this, [this, item] { run(item); });
    return action;
}

void MoreMenu::run(const Item& item)
{
    switch (item.kind) {
    case Item::Kind::filter:
        // The checked filter stays on; picking it again changes nothing.
        if (item.filter != m_filter)
            emit filterPicked(item.filter);
        return;
    case Item::Kind::groupExpansion:
        emit groupExpansionPicked(item.collapses);
        return;
    case Item::Kind::select:
        emit selectPicked();
        return;
    case Item::Kind::sheet:
        emit sheetPicked(item.sheet);
        return;
    // Neither kind arrives here, as separators are not connected and the submenu reports through
    // its own signal; they are listed so that the switch names each kind.
    case Item::Kind::divider:
    case Item::Kind::addProject:
        return;
    }
}

} // namespace vosk
