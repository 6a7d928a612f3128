/*
 * Gives toolbar buttons near a place a menu with one entry, opened by holding the button. update()
 * rebuilds the menu when the action differs and schedules an apply, which looks the buttons up
 * again and hands them the menu; events of the place schedule it too. The menu belongs to this
 * object, and the buttons only point to it.
 */
#include "Views/Bridges/ToolbarButtonHoldMenu.h"

#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QToolBar>

namespace vosk {
namespace {

// The tool buttons of the toolbars of one widget and every widget above it.
QList<QToolButton*> toolbarButtonsAround(const QWidget* place)
{
    QList<QToolButton*> buttons;
    for (const QWidget* ancestor = place->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // Taking direct children only yields each toolbar once, at its own parent, though the loop
        // goes on through the ancestors above.
        for (const QToolBar* toolbar : ancestor->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            buttons += toolbar->findChildren<QToolButton*>();
    }
    return buttons;
}

} // namespace

ToolbarButtonHoldMenu::ToolbarButtonHoldMenu(QWidget* place)
    : QObject(place)
    , m_place(place)
{
    place->installEventFilter(this);
}

void ToolbarButtonHoldMenu::update(const QString& identifier, const QString& title, std::optional<Action> action,
                                   std::function<void()> perform)
{
    m_identifier = identifier;
    m_itemTitle = title;
    m_perform = std::move(perform);
    setAction(std::move(action));
    // Needed even when the action is unchanged, since a new identifier or title can match other
    // buttons.
    scheduleApply();
}

QMenu* ToolbarButtonHoldMenu::menu() const
{
    return m_menu.get();
}

void ToolbarButtonHoldMenu::setAction(std::optional<Action> action)
{
    // An equal action keeps the menu, so one that is open stays open.
    if (action == m_action)
        return;
    m_action = std::move(action);
    // The old menu may be open right now (its entry may have led here): it
    // goes on the next turn, and the buttons holding it then hold none.
    QMenu* old = m_menu.release();
    if (old)
        old->deleteLater();
    if (!m_action)
        return;
    m_menu = std::make_unique<QMenu>();
    // A QMenu shows its entries' tooltips only with this on, and the subtitle is given as a
    // tooltip.
    m_menu->setToolTipsVisible(true);
    const std::optional<QColor> tint = m_action->isDestructive
        ? std::optional<QColor>(standardColor(StandardColor::red, QGuiApplication::palette()))
        : std::nullopt;
    QAction* entry = m_menu->addAction(SystemSymbols::icon(m_action->systemImage, tint), m_action->title);
    if (m_action->subtitle)
        entry->setToolTip(*m_action->subtitle);
    entry->setEnabled(m_action->isEnabled);
    // Reads m_perform when triggered, so a callback replaced by update() takes effect without a
    // new menu.
    connect(entry, &QAction::triggered, this, [this] {
        if (m_perform)
            m_perform();
    });
}

QList<QToolButton*> ToolbarButtonHoldMenu::matchingButtons() const
{
    if (!m_place)
        return {};
    const QList<QToolButton*> buttons = toolbarButtonsAround(m_place);
    // Titles count only when no button has the identifier. An empty identifier is ruled out, as it
    // would match every button without an object name.
    QList<QToolButton*> byIdentifier;
    for (QToolButton* button : buttons) {
        if (!m_identifier.isEmpty() && button->objectName() == m_identifier)
            byIdentifier.append(button);
    }
    if (!byIdentifier.isEmpty())
        return byIdentifier;
    QList<QToolButton*> byTitle;
    for (QToolButton* button : buttons) {
        // The accessible name also finds a button that shows no text.
        if (button->text() == m_itemTitle || button->accessibleName() == m_itemTitle)
            byTitle.append(button);
    }
    return byTitle;
}

void ToolbarButtonHoldMenu::scheduleApply()
{
    if (m_isApplyScheduled)
        return;
    m_isApplyScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_isApplyScheduled = false;
        apply();
    });
}

void ToolbarButtonHoldMenu::apply()
{
    // A hidden place needs no menu yet: its Show event schedules this again.
    if (!m_place || !m_place->isVisible())
        return;
    for (QToolButton* button : matchingButtons()) {
        // Without an action m_menu is null, so a button that has no menu is passed over as well.
        if (button->menu() == m_menu.get())
            continue;
        // With this mode a plain click still triggers the button itself, and only holding it opens
        // the menu.
        button->setPopupMode(QToolButton::DelayedPopup);
        button->setMenu(m_menu.get());
    }
}

bool ToolbarButtonHoldMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Each of these leads to a fresh lookup, so a matching button added in the meantime gets the
    // menu too.
    if (watched == m_place && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        scheduleApply();
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
