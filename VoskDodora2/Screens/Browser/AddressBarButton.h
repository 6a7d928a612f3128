#pragma once

#include "Views/Animation/SpringAnimation.h"

#include <QAbstractButton>

namespace vosk {

// A round button of the address bar showing a system symbol, on a disc of
// glass in the regular bar and bare in the compact one. It comes and goes
// on the interface spring, fading and growing from a smaller size.
class AddressBarButton final : public QAbstractButton {
    Q_OBJECT

public:
    // `hiddenScale` is its size, as a share, when it has just come or almost gone.
    AddressBarButton(QString symbolName, QString accessibleName, int side, bool hasGlass, bool isSecondary,
                     double hiddenScale, QWidget* parent = nullptr);

    bool hasGlass() const { return m_hasGlass; }
    // Shows or hides the button with its transition; it leaves the layout
    // once it has gone.
    void setShown(bool shown);
    bool isShown() const { return m_isShown; }
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QString m_symbolName;
    int m_side;
    bool m_hasGlass;
    bool m_isSecondary;
    double m_hiddenScale;
    bool m_isShown = true;
    // 0 gone, 1 fully there.
    double m_presence = 1;
    SpringAnimation m_transition;
};

} // namespace vosk
