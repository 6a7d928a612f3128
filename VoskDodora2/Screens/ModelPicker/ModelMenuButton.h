#pragma once

#include <QAbstractButton>

namespace vosk {

// The composer's model button: the model's name on one line, cut at its
// end when the row is short of room, followed by a small down chevron.
// The name is drawn as plain text, whatever it holds.
class ModelMenuButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 32;
    static constexpr int spacing = 4;

    explicit ModelMenuButton(QWidget* parent = nullptr);

    // The name as drawn now, cut to the width.
    QString drawnText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont nameFont() const;
    QFont chevronFont() const;
    int chevronSide() const;
    int textWidth(const QString& shown) const;
};

} // namespace vosk
