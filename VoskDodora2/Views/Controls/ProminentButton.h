#pragma once

#include "Views/Controls/ProminentButtonLook.h"

#include <QPushButton>

namespace vosk {

// A main call-to-action button ("Continue", "Done"): a capsule filled with
// the accent of the app's flavour and its label in a colour readable on it;
// disabled, the fill is dimmed and the label subdued. It follows every
// change of the flavour, the palette and its enabled state. While its action
// runs, the caller puts a ProminentButtonSpinner in it and clears the text.
// An icon, when set, leads the title in the label's colour.
class ProminentButton final : public QPushButton {
    Q_OBJECT

public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

    const ProminentButtonLook::Look& look() const;

    QSize sizeHint() const override;

signals:
    void restyled(const QString& identity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A look of another identity restyles the button (its size hint may
    // change); the same identity only repaints it.
    void refreshLook();
    int iconSide() const;

    ProminentButtonLook::Look m_look;
};

} // namespace vosk
