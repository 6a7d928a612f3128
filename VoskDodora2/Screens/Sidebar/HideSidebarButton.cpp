/*
 * Adds, updates or removes the sidebar-hiding button in a page's navigation bar. No pointer is
 * kept: find() looks the button up in the page's leading items each time, and place() relies on it
 * to tell an update from a first placement.
 */
#include "Screens/Sidebar/HideSidebarButton.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QCoreApplication>

namespace vosk::HideSidebarButton {

void place(QWidget* page, std::function<void()> toggle)
{
    NavigationItem* item = NavigationItem::of(page);
    if (!toggle) {
        item->setLeading({});
        return;
    }
    // An existing button only gets the new action, so repeated calls neither stack up buttons nor
    // replace the one on screen.
    if (VoskToolbarIconButton* button = find(page)) {
        button->setAction(std::move(toggle));
        return;
    }
    item->setLeading({new VoskToolbarIconButton(QCoreApplication::translate("HideSidebarButton", "Hide Sidebar"),
        QStringLiteral("sidebar.left"), false, false, false, false, std::move(toggle))});
}

VoskToolbarIconButton* find(QWidget* page)
{
    // Only the first leading item is looked at; the cast gives null when it is some other kind of
    // widget.
    const QList<QWidget*> leading = NavigationItem::of(page)->leading();
    return leading.isEmpty() ? nullptr : qobject_cast<VoskToolbarIconButton*>(leading.first());
}

} // namespace vosk::HideSidebarButton
