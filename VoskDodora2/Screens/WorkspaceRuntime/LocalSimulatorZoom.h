#pragma once

#include <QGraphicsEffect>

class QWidget;

namespace vosk {

class TimedSpring;

// How the simulator's column arrives and goes: from 92% of its size about
// its centre and transparent, to its own size and opaque, on a critically
// damped spring of 0.3 s response, and back the same way as it closes. Once
// it has arrived the effect leaves the widget, so the live screen is painted
// without a detour. Main thread only.
class LocalSimulatorZoom final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr double smallestScale = 0.92;

    // Zooms the widget in; the effect is the widget's until it has arrived.
    static LocalSimulatorZoom* arrive(QWidget* widget);
    // Zooms the widget away; the effect stays, small and transparent, until
    // the owner takes it off.
    static LocalSimulatorZoom* leave(QWidget* widget);

    // 0: away (small and transparent); 1: arrived.
    double share() const { return m_share; }
    void setShare(double share);
    double scale() const;
    // Whether the zoom still runs.
    bool isArriving() const;

protected:
    void draw(QPainter* painter) override;

private:
    LocalSimulatorZoom(QWidget* widget, double from, double to);
    static LocalSimulatorZoom* start(QWidget* widget, double from, double to);

    double m_share = 0;
    TimedSpring* m_spring;
};

} // namespace vosk
