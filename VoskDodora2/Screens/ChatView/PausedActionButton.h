#pragma once

#include <QAbstractButton>

namespace vosk {

// Resume or Cancel of a paused request: its title after a glyph on a glass
// capsule, 42 high, as wide as it is given.
class PausedActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 42;

    PausedActionButton(const QString& title, const QString& symbolName, const QString& accessibleDescription,
                       QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString m_symbolName;
};

} // namespace vosk
