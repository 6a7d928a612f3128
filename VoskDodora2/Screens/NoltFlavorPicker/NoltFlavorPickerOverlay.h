#pragma once

#include "Screens/NoltFlavorPicker/DishSwipe.h"

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

namespace vosk {

class DishScene;
class FreeSips;
class NoltFlavorPicker;

// The flavour picker over the whole window while it is presented: draws the
// dish from the picker's numbers and turns drags, clicks, trackpad swipes
// and keys into calls on it. Arrow keys step, Return, Space and Escape
// choose the front flavour. Main thread.
class NoltFlavorPickerOverlay final : public QWidget {
    Q_OBJECT

public:
    // The drag distance that turns the dish by one flavour.
    static double stepWidth(double width);
    // A flick rests at most two flavours beyond where the finger left it.
    static long long dragTarget(double start, double predictedTranslation, double width, double focus);

    NoltFlavorPickerOverlay(NoltFlavorPicker& picker, FreeSips& sips, QWidget* parent = nullptr);

    DishScene* scene() const { return m_scene; }
    // The front flavour's name, read out as the picker's value.
    QString frontName() const;
    void stepBy(int delta);
    void chooseFront();
    // Taking the window behind as the dish's frosted backdrop.
    void grabBackdrop(QWidget* behind);
    // Every flavour's drink sloshes with the dish.
    static void kickAllBottles(double amount);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPicker();
    void dragChanged(double translation);
    void dragEnded(double predictedTranslation);
    void tap(QPointF point);
    void swipe(int direction);
    bool isOpen() const;

    NoltFlavorPicker& m_picker;
    FreeSips& m_sips;
    DishScene* m_scene;
    DishSwipe m_swipe;
    QElapsedTimer m_sinceWheel;
    std::optional<QPointF> m_pressedAt;
    bool m_isDragging = false;
    std::optional<double> m_dragStart;
    double m_lastDragFocus = 0;
    // The pointer's last sideways speed, for the flick's predicted end.
    double m_velocity = 0;
    QPointF m_lastPoint;
    QElapsedTimer m_sinceMove;
};

} // namespace vosk
