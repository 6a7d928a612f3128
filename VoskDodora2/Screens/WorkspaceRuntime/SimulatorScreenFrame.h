#pragma once

#include "Core/Simulators/SimulatorPick.h"

#include <QMargins>
#include <QRectF>
#include <QWidget>

namespace vosk {

// The device around a simulator's screen: the screen fitted into the room
// with its proportions kept, its corners rounded as the device's are, a
// glass bezel around it, and in annotation mode a red border inside it. In
// full screen the screen takes the whole room, square, without a bezel.
// The content (the screen) is the frame's child, placed and clipped by it.
// Main thread only.
class SimulatorScreenFrame final : public QWidget {
    Q_OBJECT

public:
    struct Geometry {
        double bezel = 0;
        // The screen, inside the room the frame was given.
        QRectF screen;
        double cornerRadius = 0;
        // The bezel's outer edge, concentric with the screen's corners.
        QRectF outer;
        double outerRadius = 0;
    };

    static constexpr double bezelWidth = 14;
    static constexpr double annotationBorderWidth = 2.5;

    // Where the screen goes in a room (the space inside the frame's padding).
    static Geometry geometry(QSizeF room, QSizeF screen, SimulatorFamily family, bool fullScreen);
    // The space the frame leaves around the room: none in full screen.
    static QMarginsF padding(bool fullScreen, double bottomPadding);

    SimulatorScreenFrame(QWidget* content, SimulatorFamily family, QWidget* parent = nullptr);

    // The screen's size in points as displayed; zero while not known.
    void setScreenSize(QSizeF screen);
    void setFamily(SimulatorFamily family);
    void setFullScreen(bool fullScreen);
    void setBottomPadding(double bottomPadding);
    void setAnnotationMode(bool annotating);

    QWidget* content() const { return m_content; }
    bool isFullScreen() const { return m_fullScreen; }
    bool isAnnotationMode() const { return m_annotating; }
    // The present geometry, in the frame's coordinates.
    Geometry currentGeometry() const;

signals:
    // The screen moved or took another size.
    void screenPlaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class AnnotationBorder;

    void place();

    QWidget* m_content;
    AnnotationBorder* m_border;
    QSizeF m_screen{0, 0};
    SimulatorFamily m_family;
    bool m_fullScreen = false;
    double m_bottomPadding = 16;
    bool m_annotating = false;
};

} // namespace vosk
