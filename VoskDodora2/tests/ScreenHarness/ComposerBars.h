#pragma once

#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Transcript/AccessoryBarSlot.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QRect>

#include <gtest/gtest.h>

namespace vosk::screens {

// The bar of the type above the chat's composer once its slot has brought
// it in; none (and a failed test) when it does not come.
template<class Bar>
Bar* shownBar(ChatScreen* screen)
{
    Bar* bar = nullptr;
    const bool shown = waitUntil([&] {
        bar = screen->findChild<Bar*>();
        auto* slot = bar ? qobject_cast<AccessoryBarSlotBase*>(bar->parentWidget()) : nullptr;
        // At rest: its slot's insertion has ended.
        return bar && bar->isVisible() && bar->height() > 0
            && (!slot || (slot->isBarVisible() && slot->barOpacity() == 1.0 && slot->slotHeight() == slot->naturalHeight()));
    });
    if (!shown)
        ADD_FAILURE() << "no " << Bar::staticMetaObject.className() << " came above the composer";
    return shown ? bar : nullptr;
}

// Whether the bar of the type leaves the chat (or is hidden) within the screens' wait.
template<class Bar>
bool isGone(ChatScreen* screen)
{
    return waitUntil([&] {
        Bar* bar = screen->findChild<Bar*>();
        return !bar || !bar->isVisible();
    });
}

// The bar as the X server draws it: its title in text that stands out from the window.
inline void expectDrawn(QWidget* bar, QLabel* title)
{
    const Screenshot shot = Screenshot::of(bar);
    const QColor background = bar->window()->palette().color(QPalette::Window);
    const QRect area(title->mapTo(bar, QPoint(0, 0)), title->size());
    EXPECT_GE(shot.count(bar, area, [&](QColor pixel) { return !Screenshot::isNear(pixel, background, 60); }), 30)
        << "the bar's title is not drawn";
}

} // namespace vosk::screens
