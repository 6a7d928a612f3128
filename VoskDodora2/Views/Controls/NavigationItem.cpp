/*
 * Keeps what a page lends to the bar in an object that is the page's direct child, and reports
 * changes through changed(). Controls are held by QPointer, because they move between page and bar
 * and may be deleted elsewhere; leading() and trailing() leave out those that are gone.
 */
#include "Views/Controls/NavigationItem.h"

#include "Views/Controls/DiscardWidget.h"

namespace vosk {

NavigationItem* NavigationItem::of(QWidget* page)
{
    if (NavigationItem* item = find(page))
        return item;
    return new NavigationItem(page);
}

NavigationItem* NavigationItem::find(const QWidget* page)
{
    // Direct children only, so that the item of a page nested deeper is not taken for this page's
    // own.
    return page ? page->findChild<NavigationItem*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

NavigationItem::NavigationItem(QWidget* page) : QObject(page), m_page(page) {}

NavigationItem::~NavigationItem()
{
    // Controls the bar holds are not the page's children: they go with it.
    for (const QPointer<QWidget>& control : m_leading + m_trailing)
        delete control.data();
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget* view)
{
    if (view == m_titleView)
        return;
    discardWidget(m_titleView.data());
    m_titleView = view;
    // A view that already has a parent stays where it is; a loose one waits hidden in the page
    // until the bar shows it.
    if (view && view->parentWidget() == nullptr) {
        view->hide();
        view->setParent(m_page);
    }
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

QList<QWidget*> NavigationItem::leading() const
{
    return live(m_leading);
}

QList<QWidget*> NavigationItem::trailing() const
{
    return live(m_trailing);
}

void NavigationItem::setLeading(const QList<QWidget*>& controls)
{
    replace(m_leading, controls);
}

void NavigationItem::setTrailing(const QList<QWidget*>& controls)
{
    replace(m_trailing, controls);
}

// Own A with shown B and C gives A, B, C at the leading end; at the trailing end the shown ones
// come first. The title and the title view are not carried. Listeners may hear changed() up to
// three times.
void NavigationItem::carry(const NavigationItem& shown, const QList<QWidget*>& ownLeading, const QList<QWidget*>& ownTrailing)
{
    setLeading(ownLeading + shown.leading());
    setTrailing(shown.trailing() + ownTrailing);
    setHidesBackButton(shown.hidesBackButton());
}

void NavigationItem::replace(QList<QPointer<QWidget>>& slot, const QList<QWidget*>& controls)
{
    // A replaced control leaves the bar at once, not only when it is deleted.
    for (const QPointer<QWidget>& old : slot) {
        // Going from A, B to B, C discards only A; B keeps its current parent.
        if (old && !controls.contains(old.data()))
            discardWidget(old.data());
    }
    slot.clear();
    for (QWidget* control : controls) {
        if (control->parentWidget() == nullptr) {
            control->setParent(m_page);
            control->hide();
        }
        slot.append(control);
    }
    // The lists are not compared, so setting equal ones reports a change too.
    emit changed();
}

QList<QWidget*> NavigationItem::live(const QList<QPointer<QWidget>>& slot)
{
    QList<QWidget*> controls;
    for (const QPointer<QWidget>& control : slot) {
        if (control)
            controls.append(control.data());
    }
    return controls;
}

} // namespace vosk
