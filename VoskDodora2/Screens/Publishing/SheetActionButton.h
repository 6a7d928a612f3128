#pragma once

#include "Views/Controls/ProminentButtonLook.h"

#include <QAbstractButton>

#include <functional>

namespace vosk {

// A full-width button of a publishing sheet's bottom bar, its title in the
// headline font on a capsule: prominent (the app's prominent look, following
// the flavour, the palette and its enabled state), plain (the text colour on
// glass) or destructive (red on glass). A click runs its action.
class SheetActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { prominent, plain, destructive };

    static constexpr int verticalPadding = 6;
    // The capsule's own room around the padded title.
    static constexpr int capsuleInset = 7;

    SheetActionButton(const QString& title, Kind kind, std::function<void()> action, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The title's colour as drawn now.
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ProminentButtonLook::Look prominentLook() const;

    Kind m_kind;
};

} // namespace vosk
