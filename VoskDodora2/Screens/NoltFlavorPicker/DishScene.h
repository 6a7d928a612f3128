#pragma once

#include "Screens/NoltFlavorPicker/DishGeometry.h"
#include "Views/Style/NoltFlavor.h"

#include <QImage>
#include <QWidget>

#include <array>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace vosk {

class DishBottleEffect;
class VoskBottleNoltView;

// The flavour dish drawn for the picker's numbers: a frosted backdrop, the
// plate, contact shadows, the eight flavours' bottles on their shared
// drinks, the hero flying between the home bottle and its place, and the
// front flavour's name over "Select Theme". It takes no input but its
// button. Main thread.
class DishScene final : public QWidget {
    Q_OBJECT

public:
    explicit DishScene(QWidget* parent = nullptr);

    // The window behind the dish, blurred once per opening.
    void setBackdrop(const QImage& behind);
    // The picker's animated values and the bottles' level.
    void present(double focus, double appear, NoltFlavor hero, const QRectF& homeFrame, double level);

    DishGeometry geometry() const { return DishGeometry::of(size()); }
    VoskBottleNoltView* bottle(NoltFlavor flavor) const;
    QPushButton* selectButton() const { return m_select; }
    QString title() const;

signals:
    void chooseRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeBottles();
    void placeTitle();
    void paintBackdrop(QPainter& painter, double shown) const;
    void paintPlate(QPainter& painter, double shown) const;
    void paintShadows(QPainter& painter, double shown) const;
    QRectF heroFlight(const QRectF& placed) const;
    // The backdrop and plate, which move only while the dish fades in or out.
    const QImage& ground(double shown);
    bool isDark() const;

    std::array<VoskBottleNoltView*, 8> m_bottles{};
    std::array<DishBottleEffect*, 8> m_looks{};
    QLabel* m_title;
    QPushButton* m_select;
    QGraphicsOpacityEffect* m_titleOpacity;
    QImage m_backdrop;
    QImage m_ground;
    double m_groundShown = -1;
    double m_focus = 0;
    double m_appear = 0;
    NoltFlavor m_hero = NoltFlavor::classic;
    QRectF m_homeFrame;
    double m_level = 0.5;
};

} // namespace vosk
