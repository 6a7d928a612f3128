#pragma once

#include <QPointer>
#include <QToolButton>

class QVariantAnimation;

namespace vosk {

// A button of the composer's controls row that shows one system symbol at
// the subheadline size, optionally on a small glass circle: the attachment
// menu's "plus", the done button and the controls of a simulator screen
// shown beside the chat. It is drawn at 0.36 opacity while disabled, in red
// when asked, and can draw its symbol on once (revealed from its leading
// edge) when its draw-on flag turns on; a new symbol fades in over the old
// one's place. It never shows a menu indicator.
class ComposerGlyphButton final : public QToolButton {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.36;
    static constexpr double glassDiameter = 32;
    static constexpr int drawOnMilliseconds = 300;
    static constexpr int replaceMilliseconds = 150;

    // The button takes at least the given size; the glass circle, when
    // shown, is centred in it.
    ComposerGlyphButton(const QString& symbolName, const QSize& frame, bool onGlass, QWidget* parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    void setSymbolName(const QString& symbolName);
    bool isRed() const { return m_isRed; }
    void setRed(bool red);
    bool isDrawingOn() const { return m_isDrawingOn; }
    void setDrawingOn(bool on);
    // How much of the symbol is drawn now, from 0 to 1.
    double drawnShare() const { return m_drawnShare; }
    // How opaque the symbol is drawn now: below 1 while a new one fades in.
    double symbolOpacity() const { return m_symbolOpacity; }
    // The opacity the whole button is drawn at now.
    double drawnOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbolName;
    QSize m_frame;
    bool m_onGlass;
    bool m_isRed = false;
    bool m_isDrawingOn = false;
    double m_drawnShare = 1;
    double m_symbolOpacity = 1;
    QPointer<QVariantAnimation> m_drawOn;
    QPointer<QVariantAnimation> m_replace;
};

} // namespace vosk
