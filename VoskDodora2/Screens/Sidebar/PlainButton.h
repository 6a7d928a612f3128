#pragma once

#include <QAbstractButton>

namespace vosk {

// A button that draws nothing of its own: its child widgets are its label
// and its whole rectangle takes clicks.
class PlainButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit PlainButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vosk
