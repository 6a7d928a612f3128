#pragma once

#include "Views/Controls/MacTabButton.h"
#include "Views/Controls/HomeTab.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace vosk {

class SpringAnimation;

// The app's own tab bar: a floating glass capsule of icon-over-title tabs,
// a view of the caller's at its trailing end (the new-chat button), at
// least 12 points between them and 10 points of room below. A soft capsule
// marks the selected tab; a tap slides it to the tapped tab with a spring
// without overshoot. The bar owns no data: the caller holds the items and
// the selection, and hears of a tap through selectionChanged.
class MacTabBar final : public QWidget {
    Q_OBJECT

public:
    using Item = MacTabButton::Item;

    static constexpr int barHeight = 48;
    static constexpr int sideInset = 10;
    static constexpr int bottomInset = 10;
    static constexpr int minimumGap = 12;
    static constexpr int groupInset = 4;
    static constexpr double markSpringResponse = 0.3;
    static constexpr double markSpringDamping = 1.0;

    // items: distinct tabs, drawn in order from the leading edge. The bar
    // takes the trailing view.
    MacTabBar(QList<Item> items, HomeTab selection, QWidget* newChat, QWidget* parent = nullptr);

    const QList<Item>& items() const { return m_items; }
    // New items and badges show at once.
    void setItems(QList<Item> items);

    HomeTab selection() const { return m_selection; }
    // The caller's own change: the mark moves without sliding.
    void setSelection(HomeTab selection);

    MacTabButton* tabButton(HomeTab tab) const;
    QWidget* newChatView() const { return m_newChat; }
    // The glass capsule that holds the tabs.
    QWidget* tabGroup() const { return m_group; }
    // The selection mark's frame in the tab group; none while no item has
    // the selected tab.
    std::optional<QRectF> selectionMark() const { return m_mark; }

signals:
    // A tap selected another tab.
    void selectionChanged(HomeTab selection);

private:
    void rebuildTabs();
    void tap(HomeTab tab);
    std::optional<QRectF> frameOf(HomeTab tab) const;
    void placeMark();
    void paintGroup(QPainter& painter);

    friend class MacTabGroup;

    QList<Item> m_items;
    HomeTab m_selection;
    QWidget* m_group;
    QPointer<QWidget> m_newChat;
    QList<MacTabButton*> m_buttons;
    std::optional<QRectF> m_mark;
    SpringAnimation* m_markSlide;
};

} // namespace vosk
