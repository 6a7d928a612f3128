/*
 * Turns a fixed table of folder additions into menu actions, each of which passes its own addition
 * to the callback given at construction.
 */
#include "Screens/FolderAdditions/FolderAdditionMenuItems.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QAction>
#include <QMenu>

namespace vosk {

FolderAdditionMenuItems::FolderAdditionMenuItems(std::function<void(FolderAddition)> onSelect)
    : m_onSelect(std::move(onSelect))
{
}

const QList<FolderAdditionMenuItems::Item>& FolderAdditionMenuItems::items()
{
    // Built once on first use; the table's order is the order in the menu.
    static const QList<Item> entries{
        {QStringLiteral("Create File…"), QStringLiteral("doc.badge.plus"), FolderAddition::file},
        {QStringLiteral("Create Folder…"), QStringLiteral("folder.badge.plus"), FolderAddition::folder},
        {QStringLiteral("Add File…"), QStringLiteral("arrow.down.doc"), FolderAddition::files},
        {QStringLiteral("Add Photos…"), QStringLiteral("photo.badge.plus"), FolderAddition::photos},
    };
    return entries;
}

QList<QAction*> FolderAdditionMenuItems::addTo(QMenu& menu) const
{
    const QList<QAction*> existing = menu.actions();
    // An empty menu gets no leading separator, and one that already ends in a separator gets no
    // second.
    if (!existing.isEmpty() && !existing.last()->isSeparator())
        menu.addSeparator();
    QList<QAction*> added;
    for (const Item& item : items()) {
        QAction* action = menu.addAction(SystemSymbols::icon(item.symbol), item.title);
        const FolderAddition selects = item.selects;
        // The callback is copied into the connection, so the actions keep working after this
        // object is gone. An empty callback makes a click do nothing.
        QObject::connect(action, &QAction::triggered, &menu, [onSelect = m_onSelect, selects] {
            if (onSelect)
                onSelect(selects);
        });
        added.append(action);
    }
    return added;
}

} // namespace vosk
