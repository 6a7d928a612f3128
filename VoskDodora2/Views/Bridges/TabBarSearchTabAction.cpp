/*
 * Settings, layout events and the constructor all lead to one delayed read, which finds the tab
 * bar, adopts it, applies the compact and hidden looks and reports the search tab's frame. Presses
 * on the search tab are caught in the event filter before the bar sees them. Switches made in
 * other ways arrive through currentChanged and are turned back to the last selected tab, which is
 * why that index is tracked from the bar's adoption on.
 */
#include "Views/Bridges/TabBarSearchTabAction.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QQueue>
#include <QTimer>

namespace vosk {
namespace {

// Tests only what is below the root, level by level, so a bar near the root wins over one nested
// deeper.
QTabBar* firstTabBarBelow(QObject* root)
{
    QQueue<QObject*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        QObject* next = queue.dequeue();
        for (QObject* child : next->children()) {
            if (auto* tabBar = qobject_cast<QTabBar*>(child))
                return tabBar;
            queue.enqueue(child);
        }
    }
    return nullptr;
}

// An icon of the size that draws nothing, so a tab with an icon keeps its
// width.
QIcon transparentIcon(const QSize& size)
{
    // An icon size that is empty would give a null pixmap, and so an icon that takes no width; 16
    // by 16 stands in for it.
    QPixmap empty(size.isEmpty() ? QSize(16, 16) : size);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}

} // namespace

TabBarSearchTabAction::TabBarSearchTabAction(QWidget* place)
    : QObject(place)
    , m_place(place)
{
    place->installEventFilter(this);
    // A place that is already visible may get no Show event, so the first read is asked for here.
    scheduleRead();
}

QTabBar* TabBarSearchTabAction::findTabBar(const QWidget* place)
{
    // The bar need not be an ancestor of the place: it may be a sibling, or sit anywhere below a
    // shared ancestor.
    for (QObject* ancestor = place->parent(); ancestor; ancestor = ancestor->parent()) {
        if (QTabBar* tabBar = firstTabBarBelow(ancestor))
            return tabBar;
    }
    return nullptr;
}

int TabBarSearchTabAction::searchTabIndex(const QTabBar* tabBar)
{
    for (int index = 0; index < tabBar->count(); ++index) {
        if (tabBar->tabData(index).toString() == searchTabData)
            return index;
    }
    return -1;
}

void TabBarSearchTabAction::update(Settings settings)
{
    m_onTap = std::move(settings.onTap);
    m_onFrameChange = std::move(settings.onFrameChange);
    m_forcesCompactWidth = settings.forcesCompactWidth;
    // Compares with the hidden state in force and acts at once where it can; the compact width
    // waits for the read.
    setCircleHidden(settings.isHidden);
    scheduleRead();
}

void TabBarSearchTabAction::scheduleRead()
{
    if (m_isReadScheduled)
        return;
    m_isReadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the read, so that layout events the read itself sets off can schedule
        // another one.
        m_isReadScheduled = false;
        read();
    });
}

void TabBarSearchTabAction::read()
{
    // Nothing is lost by leaving here, since the place's Show event schedules a new read.
    if (!m_place || !m_place->isVisible())
        return;
    QTabBar* tabBar = findTabBar(m_place);
    if (!tabBar)
        return;
    if (tabBar != m_tabBar)
        adopt(tabBar);
    // Acts only on a change: giving the compact look twice would store that look as the one to
    // restore.
    if (m_forcesCompactWidth != m_hasGivenCompactWidth) {
        giveCompactWidth(m_forcesCompactWidth);
        m_hasGivenCompactWidth = m_forcesCompactWidth;
    }
    if (m_isCircleHidden)
        hideSearchTabDrawing();

    const int search = searchTabIndex(tabBar);
    if (tabBar->isHidden() || search < 0)
        return;
    const QRect inBar = tabBar->tabRect(search);
    if (inBar.isEmpty())
        return;
    // Neither widget need contain the other, so the position goes through the window they share.
    // With the tab at (300, 40) in the window and the place at (100, 30), the frame starts at
    // (200, 10).
    QWidget* window = m_place->window();
    const QRect frame(m_place->mapFrom(window, tabBar->mapTo(window, inBar.topLeft())), inBar.size());
    if (m_lastFrame == frame)
        return;
    m_lastFrame = frame;
    if (m_onFrameChange)
        m_onFrameChange(frame);
}

// Watches the bar's clicks, selection and layout from now on.
void TabBarSearchTabAction::adopt(QTabBar* tabBar)
{
    if (m_tabBar)
        m_tabBar->removeEventFilter(this);
    m_tabBar = tabBar;
    tabBar->installEventFilter(this);
    // With the search tab already current there is no tab to go back to, which -1 stands for.
    m_lastSelected = tabBar->currentIndex() == searchTabIndex(tabBar) ? -1 : tabBar->currentIndex();
    // Removing the event filter leaves a former bar's connection in place; the comparison drops
    // its signals.
    connect(tabBar, &QTabBar::currentChanged, this, [this, tabBar](int index) {
        if (tabBar == m_tabBar)
            searchTabChosen(index);
    });
}

// A switch to the search tab that got past the click filter (the keyboard,
// a wheel) is undone and counts as a tap.
void TabBarSearchTabAction::searchTabChosen(int index)
{
    if (index < 0 || index != searchTabIndex(m_tabBar)) {
        m_lastSelected = index;
        return;
    }
    // This emits currentChanged again and re-enters the function. With the search tab at 2 and the
    // last selected at 0, the inner call gets 0, stores it and returns, so onTap runs once, after
    // the selection is back.
    if (m_lastSelected >= 0)
        m_tabBar->setCurrentIndex(m_lastSelected);
    if (m_onTap)
        m_onTap();
}

void TabBarSearchTabAction::setCircleHidden(bool hidden)
{
    if (hidden == m_isCircleHidden)
        return;
    m_isCircleHidden = hidden;
    if (hidden) {
        // Hides without waiting for the read, adopting a bar if there is none yet. When none is
        // found, a later read hides the tab, as the flag is already set.
        if (QTabBar* tabBar = m_tabBar ? m_tabBar.data() : (m_place ? findTabBar(m_place) : nullptr)) {
            if (tabBar != m_tabBar)
                adopt(tabBar);
            hideSearchTabDrawing();
        }
        return;
    }
    const int search = m_tabBar ? searchTabIndex(m_tabBar) : -1;
    if (m_hiddenLook && search >= 0) {
        m_tabBar->setTabTextColor(search, m_hiddenLook->textColor);
        m_tabBar->setTabIcon(search, m_hiddenLook->icon);
    }
    // Forgotten even when the tab is gone, so that the next hiding records the look of the tab it
    // finds.
    m_hiddenLook.reset();
}

// Remembers the tab's look only the first time, so hiding again (for a tab
// the bar rebuilt) keeps the look to restore.
void TabBarSearchTabAction::hideSearchTabDrawing()
{
    const int search = m_tabBar ? searchTabIndex(m_tabBar) : -1;
    if (search < 0)
        return;
    if (!m_hiddenLook)
        m_hiddenLook = TabLook{m_tabBar->tabTextColor(search), m_tabBar->tabIcon(search)};
    m_tabBar->setTabTextColor(search, Qt::transparent);
    // A tab without an icon gets none, as even a transparent one would widen it.
    if (!m_tabBar->tabIcon(search).isNull())
        m_tabBar->setTabIcon(search, transparentIcon(m_tabBar->iconSize()));
}

void TabBarSearchTabAction::giveCompactWidth(bool compact)
{
    if (compact) {
        m_barLookBeforeCompact = BarLook{m_tabBar->expanding(), m_tabBar->elideMode()};
        m_tabBar->setExpanding(false);
        m_tabBar->setElideMode(Qt::ElideRight);
        return;
    }
    if (m_barLookBeforeCompact) {
        m_tabBar->setExpanding(m_barLookBeforeCompact->expanding);
        m_tabBar->setElideMode(m_barLookBeforeCompact->elideMode);
        m_barLookBeforeCompact.reset();
    }
}

bool TabBarSearchTabAction::isPressOnSearchTab(QEvent* event) const
{
    // A quick second click comes as a double click instead of a press, so both types must be
    // matched to keep it from the bar.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int search = searchTabIndex(m_tabBar);
    return mouse->button() == Qt::LeftButton && search >= 0 && m_tabBar->tabAt(mouse->position().toPoint()) == search;
}

bool TabBarSearchTabAction::eventFilter(QObject* watched, QEvent* event)
{
    // Both events are swallowed, so the bar does not select the tab, but only the press counts as
    // a tap: a double click runs onTap once.
    if (m_tabBar && watched == m_tabBar && isPressOnSearchTab(event)) {
        if (event->type() == QEvent::MouseButtonPress && m_onTap)
            m_onTap();
        return true;
    }
    // Reached for the place and for the adopted bar alike, since a move of either can change the
    // frame.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutRequest:
        scheduleRead();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
