/*
 * Describes the Add Project menu once as a list of entries and builds the actions from it;
 * triggering an action emits the choice stored with its entry. The menu carries out nothing
 * itself, so whoever listens to the signal opens the page or the picker. The add-project sheet
 * builds its list from the same entries.
 */
#include "Screens/Projects/AddProjectMenu.h"

#include "Core/Projects/NewProjectKind.h"
#include "Views/Symbols/SystemSymbols.h"

namespace vosk {

namespace {

using Entry = AddProjectMenu::Entry;
using RouteKind = AddProjectRoute::Kind;

Entry pageEntry(const QString& title, const QString& symbol, RouteKind kind, bool startsSection = false)
{
    return {{}, startsSection, title, symbol, AddProjectChoice::page(AddProjectRoute::plain(kind))};
}

Entry pickerEntry(const QString& title, const QString& symbol, AddProjectPicker picker)
{
    return {{}, false, title, symbol, AddProjectChoice::fromPicker(picker)};
}

// A heading as a row of its own, its words lined up with the entries' words:
// the desktop's style draws a section's title over the menu's frame.
void addHeading(QMenu& menu, const QString& title)
{
    QAction* heading = menu.addAction(title);
    // Disabled, so the heading can be neither picked nor triggered.
    heading->setEnabled(false);
    QFont font = menu.font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
}

} // namespace

QString AddProjectMenu::templateSymbol(ProjectTemplate projectTemplate)
{
    // Any template other than the iOS app gets the controller symbol, a newly added one included.
    return projectTemplate == ProjectTemplate::iOSApp ? QStringLiteral("swift") : QStringLiteral("gamecontroller");
}

std::vector<Entry> AddProjectMenu::entries()
{
    std::vector<Entry> entries;
    // entries.empty() holds only in the first round, so just the first template carries the header
    // and starts the section.
    for (const ProjectTemplate projectTemplate : allProjectTemplates)
        entries.push_back({entries.empty() ? tr("Templates") : QString(), entries.empty(),
            NewProjectKind::templateTitle(projectTemplate), templateSymbol(projectTemplate),
            AddProjectChoice::page(AddProjectRoute::fromTemplate(projectTemplate))});
    entries.push_back(pageEntry(tr("GitHub Repos"), QStringLiteral("globe"), RouteKind::gitHub, true));
    entries.push_back(
        pageEntry(tr("Create Empty Repository…"), QStringLiteral("shippingbox"), RouteKind::newRepository, true));
    // Starts no section, so it stays in the empty repository's; likewise the three pickers below
    // stay with the clone entry.
    entries.push_back(pageEntry(tr("Create Empty Folder…"), QStringLiteral("folder"), RouteKind::newFolder));
    entries.push_back(pageEntry(tr("Clone from URL…"), QStringLiteral("link"), RouteKind::cloneFromURL, true));
    entries.push_back(
        pickerEntry(tr("Open Folder…"), QStringLiteral("folder.badge.plus"), AddProjectPicker::openFolder));
    entries.push_back(pickerEntry(tr("Add Folder…"), QStringLiteral("folder"), AddProjectPicker::folders));
    entries.push_back(pickerEntry(tr("Add Files…"), QStringLiteral("doc"), AddProjectPicker::files));
    return entries;
}

AddProjectMenu::AddProjectMenu(QWidget* parent)
    : QMenu(tr("Add Project"), parent)
{
    setIcon(SystemSymbols::icon(QStringLiteral("plus")));
    for (const Entry& entry : entries()) {
        // A heading already parts the sections, so a separator is added only for a section without
        // one.
        if (!entry.sectionHeader.isEmpty())
            addHeading(*this, entry.sectionHeader);
        else if (entry.startsSection)
            addSeparator();
        QAction* action = addAction(SystemSymbols::icon(entry.symbol), entry.title);
        // Copied for the lambda: entries() returns a temporary that ends with the loop.
        const AddProjectChoice choice = entry.choice;
        connect(action, &QAction::triggered, this, [this, choice] { emit picked(choice); });
    }
}

QAction* AddProjectMenu::action(const QString& title) const
{
    for (QAction* action : actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

} // namespace vosk
