#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vosk {

// Whether a widget shows any of itself on screen: visible, and not wholly
// clipped away by the widgets it sits in (a scroll area's viewport above
// all). It hears its ancestors move, resize, show and hide, and says so
// once per change, after the events that caused it have passed.
class ViewportPresence final : public QObject {
    Q_OBJECT

public:
    explicit ViewportPresence(QWidget* widget);

    bool isOnScreen() const { return m_isOnScreen; }

    // Pure: whether any of the widget's rectangle survives the clips of its
    // ancestors up to its window.
    static bool showsAnyOf(const QWidget& widget);

signals:
    void changed(bool isOnScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();
    void scheduleCheck();
    void check();

    QWidget* m_widget;
    QList<QPointer<QWidget>> m_watched;
    bool m_isOnScreen = false;
    bool m_checkScheduled = false;
};

} // namespace vosk
