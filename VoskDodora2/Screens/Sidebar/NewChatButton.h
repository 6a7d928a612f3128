#pragma once

#include <QAbstractButton>

namespace vosk {

class NoltTint;

// The sidebar's "New" button: a capsule in the chosen flavour's accent with
// the title and a pencil symbol, in a smaller font below 56 pixels of
// height. It starts a new chat.
class NewChatButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int compactBelowHeight = 56;

    // The button's height and least width.
    NewChatButton(QSize size, NoltTint& tint, QWidget* parent = nullptr);

    bool isCompact() const { return m_size.height() < compactBelowHeight; }
    int horizontalInset() const { return isCompact() ? 14 : 18; }
    QFont labelFont() const;
    QColor fillColor() const;
    QColor labelColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize m_size;
    NoltTint& m_tint;
};

} // namespace vosk
