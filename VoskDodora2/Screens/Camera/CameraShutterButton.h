#pragma once

#include <QAbstractButton>

namespace vosk {

// The camera sheet's round shutter: a white disc with a dark ring inside,
// drawn dimmer while a photo is on its way.
class CameraShutterButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit CameraShutterButton(QWidget* parent = nullptr);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_opacity = 1;
};

} // namespace vosk
