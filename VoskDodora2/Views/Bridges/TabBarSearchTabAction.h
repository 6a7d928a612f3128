#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

// Turns the search tab of the tab bar around a place into a button: a click
// on it (or a keyboard switch to it) runs onTap and the selected tab stays
// selected; other tabs select as ever. It reports where the search tab is,
// in the place's coordinates, whenever that changes, so a control of our own
// can sit on it; it can hide the tab's own drawing (text and icon made
// transparent, its size kept) and give the tab bar the compact look (tabs at
// their own width, long titles elided).
//
// The search tab is the first tab whose data is searchTabData.
class TabBarSearchTabAction final : public QObject {
    Q_OBJECT

public:
    static inline const QString searchTabData = QStringLiteral("tarnwick.searchTab");

    explicit TabBarSearchTabAction(QWidget* place);

    struct Settings {
        bool isHidden = false;
        bool forcesCompactWidth = false;
        std::function<void()> onTap;
        std::function<void(const QRect&)> onFrameChange;
    };
    void update(Settings settings);

    // The tab bar serving the place: from the place's parent up, the first
    // ancestor holding one among its descendants (breadth first).
    static QTabBar* findTabBar(const QWidget* place);
    // The search tab's index; -1 when the bar has none.
    static int searchTabIndex(const QTabBar* tabBar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the search tab drew before it was hidden.
    struct TabLook {
        QColor textColor;
        QIcon icon;
    };
    // The tab bar's look before the compact one was given.
    struct BarLook {
        bool expanding = true;
        Qt::TextElideMode elideMode = Qt::ElideNone;
    };

    void scheduleRead();
    void read();
    void adopt(QTabBar* tabBar);
    void setCircleHidden(bool hidden);
    void hideSearchTabDrawing();
    void giveCompactWidth(bool compact);
    void searchTabChosen(int index);
    bool isPressOnSearchTab(QEvent* event) const;

    QPointer<QWidget> m_place;
    QPointer<QTabBar> m_tabBar;
    std::function<void()> m_onTap;
    std::function<void(const QRect&)> m_onFrameChange;
    bool m_forcesCompactWidth = false;
    bool m_hasGivenCompactWidth = false;
    std::optional<BarLook> m_barLookBeforeCompact;
    std::optional<QRect> m_lastFrame;
    bool m_isReadScheduled = false;
    bool m_isCircleHidden = false;
    std::optional<TabLook> m_hiddenLook;
    int m_lastSelected = -1;
};

} // namespace vosk
