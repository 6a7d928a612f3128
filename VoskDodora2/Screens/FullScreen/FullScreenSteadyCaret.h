#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vosk {

// Keeps the text caret of a text view from blinking while the view's window
// is full screen. Only the focused view's caret blinks, so the rule is
// applied to the application's caret flash time whenever the view gains or
// loses focus and whenever its window enters or leaves full screen; other
// views get the desktop's flash time back when this one loses focus.
class FullScreenSteadyCaret final : public QObject {
    Q_OBJECT

public:
    // Gives the text view its steady caret; installing again (say after a
    // move to another window) keeps the one it has.
    static FullScreenSteadyCaret* install(QWidget* textView);
    // The one a text view has; none before install.
    static FullScreenSteadyCaret* of(const QWidget* textView);

    // Whether the caret blinks now under the rule.
    bool isBlinking() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FullScreenSteadyCaret(QWidget* textView);

    void watchWindow();
    void applyBlinkingRule();

    QPointer<QWidget> m_textView;
    QPointer<QWidget> m_window;
};

} // namespace vosk
