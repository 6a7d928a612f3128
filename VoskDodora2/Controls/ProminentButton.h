#pragma once

#include "Controls/ProminentButtonLook.h"

#include <QPushButton>

namespace vosk {

// A main call-to-action button ("Continue", "Done"): a capsule filled with
// the accent and its label in the look's label colour; disabled, the fill
// is dimmed. While its action runs, the caller puts a ProminentButtonSpinner
// in it and clears the text.
class ProminentButton final : public QPushButton {
    Q_OBJECT

public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

    const ProminentButtonLook::Look& look() const;
    // A look of another identity restyles the button (its size hint may
    // change); the same identity only repaints it.
    void setLook(const ProminentButtonLook::Look& look);

    QSize sizeHint() const override;

signals:
    void restyled(const QString& identity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProminentButtonLook::Look m_look;
};

} // namespace vosk
