/*
 * Caps how tall the chat composer may grow. Show and parent-change events of the bar stack lead
 * follow() to the chat screen around it. That screen's resizes, changes of the workspace state and
 * refreshes of the bars then lead apply() to work out the limit and hand it to the input bar.
 */
#include "Screens/Workspace/WorkspaceComposerHeightLimit.h"

#include "Core/Workspace/WorkspaceComposerHeight.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Screens/Workspace/WorkspaceBarStack.h"

#include <QEvent>

namespace vosk {

namespace {

template <class Widget>
Widget* ancestorOf(QWidget* widget)
{
    // The walk starts at the parent, so the widget itself is never the answer; a null widget gives
    // null.
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* found = qobject_cast<Widget*>(up))
            return found;
    }
    return nullptr;
}

} // namespace

WorkspaceComposerHeightLimit::WorkspaceComposerHeightLimit(WorkspaceBarStack& bars, WorkspaceState& state)
    : QObject(&bars)
    , m_bars(bars)
    , m_state(&state)
{
    // The composer takes the stack in after it is made: the stack's first
    // showing finds the screen it stands in.
    m_bars.stack()->installEventFilter(this);
    connect(&state, &WorkspaceState::changed, this, &WorkspaceComposerHeightLimit::apply);
    connect(&bars, &WorkspaceBarStack::refreshed, this, &WorkspaceComposerHeightLimit::apply);
}

bool WorkspaceComposerHeightLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bars.stack() && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        follow();
    else if (watched == m_screen && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void WorkspaceComposerHeightLimit::follow()
{
    ChatScreen* screen = ancestorOf<ChatScreen>(m_bars.stack());
    // Being shown again in the same screen changes nothing, so the filter is not installed anew.
    if (screen == m_screen)
        return;
    // Without this, resizes of the screen left behind would still reach this filter.
    if (m_screen)
        m_screen->removeEventFilter(this);
    m_screen = screen;
    if (m_screen)
        m_screen->installEventFilter(this);
    apply();
}

void WorkspaceComposerHeightLimit::apply()
{
    auto* inputBar = ancestorOf<ChatInputBar>(m_bars.stack());
    if (!m_screen || !inputBar || !m_state)
        return;
    const double limit = WorkspaceComposerHeight::maximum(m_screen->height(), m_state->composerAccessoriesHeight(),
                                                          m_bars.hasComposerAccessories());
    // An empty m_limit equals no number, so the first limit is handed over even if it is 0; later
    // ones only when they differ.
    if (limit == m_limit)
        return;
    m_limit = limit;
    inputBar->setMaximumComposerHeight(limit);
}

} // namespace vosk
