#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

// Tells where a part of a widget lies in the widget's window each time that
// changes while the widget is shown: also when a scroll area or a layout
// moves one of its containers, which the widget itself hears nothing of.
// When the widget lays its part out anew (on a resize, say), it calls
// report() itself.
class FrameInWindowReporter final : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const QRectF& frame)>;
    // `area`: the part, in the widget's own coordinates.
    using Area = std::function<QRectF()>;

    FrameInWindowReporter(QWidget* widget, Area area, Callback callback);

    // The part in the window's coordinates now.
    QRectF frame() const;
    // Reports the frame when it differs from the last one reported.
    void report();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();

    QWidget* m_widget;
    Area m_area;
    Callback m_callback;
    std::optional<QRectF> m_reported;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace vosk
