#pragma once

#include <QToolButton>

#include <functional>

class QVariantAnimation;

namespace vosk {

// The one button the screens put into toolbars, bars and column headers: a
// system symbol with a title. It can show a small spinner and refuse taps
// while its work runs, be disabled, draw its symbol alone in the primary
// colour, or take the prominent look: a capsule in the accent of the chosen
// flavour with the label in the colour readable on it. Every look takes taps
// anywhere in at least 44 × 44 points. The title is its accessible name and
// tooltip, shown as plain text, also when only the symbol is drawn.
//
// The caller sets every field; the look follows from them, the palette's
// colour scheme and the flavour at each redraw. The container decides how
// much of a title-and-symbol label shows (setToolButtonStyle; a toolbar
// shows the symbol alone). A disabled container disables the button whatever
// its own fields say.
class VoskToolbarIconButton final : public QToolButton {
    Q_OBJECT

public:
    struct Fields {
        QString title;
        QString systemImage;
        // A spinner in place of the symbol; taps are refused.
        bool isLoading = false;
        bool isDisabled = false;
        bool usesMonochromeSymbol = false;
        bool isProminent = false;

        bool operator==(const Fields&) const = default;
    };

    // The first of loading, monochrome symbol and prominent that holds
    // decides; none gives the plain look.
    enum class Look { loading, monochromeSymbol, prominent, plain };
    static Look lookOf(const Fields& fields);
    // Loading refuses taps whatever isDisabled says.
    static bool refusesTaps(const Fields& fields);

    VoskToolbarIconButton(const QString& title, const QString& systemImage, bool isLoading, bool isDisabled, bool usesMonochromeSymbol,
                          bool isProminent, std::function<void()> action, QWidget* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    Look look() const { return lookOf(m_fields); }
    // A redraw with new fields.
    void setFields(const Fields& fields);
    void setAction(std::function<void()> action);

    // The prominent look's capsule fill and label colour as they are drawn
    // now: the flavour's accent for the palette's scheme, dimmed while
    // disabled, and the label colour readable on it, which stays while
    // disabled.
    QColor prominentFill() const;
    QColor prominentLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply();
    // The spinner turns only while it is shown.
    void updateSpinner();
    QIcon spinnerFrame() const;

    Fields m_fields;
    std::function<void()> m_action;
    QVariantAnimation* m_spinnerTurn;
};

} // namespace vosk
