#pragma once

#include <QAbstractButton>

namespace vosk {

// A publishing sheet's "Close": a borderless, full-width button whose title
// is in the app's tint; a click dismisses the dialog that holds it (as its
// Escape would, so a dialog that refuses to close while busy stays).
class SheetCloseButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 36;

    explicit SheetCloseButton(QWidget* parent = nullptr);

    QColor titleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();
};

} // namespace vosk
