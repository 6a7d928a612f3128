#pragma once

#include <QAbstractButton>

namespace vosk {

// A plain choice beside a prominent one: its title in the text colour on a
// glass capsule that lights faintly while pressed, centred in the width it is
// given.
class GlassCapsuleButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int paddingX = 10;
    static constexpr int buttonHeight = 40;

    explicit GlassCapsuleButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vosk
