#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class WindowResizeAnimation;

// Keeps a window at the small fixed welcome size while the welcome screen
// shows and at least at the workspace size otherwise. The first sizing of a
// window jumps; later switches animate, relaxing the size limits first and
// tightening them on arrival. A window is never resized while full screen.
// The workspace size a window had is kept in "macWindow.workspaceSize" when
// it switches to the welcome screen. Main thread.
class WindowSizing : public QObject {
    Q_OBJECT

public:
    explicit WindowSizing(QWidget* window);
    ~WindowSizing() override;

    // Whether the welcome screen shows in the window; a change resizes it.
    void setShowsWelcome(bool showsWelcome);
    bool showsWelcome() const { return m_showsWelcome; }
    // Called once the window has reached the size of a switch (not for the
    // window's first sizing), and also when the switch could not size it.
    void setOnResized(std::function<void()> onResized) { m_onResized = std::move(onResized); }

    // Full screen is not offered while the welcome screen shows.
    bool allowsFullScreen() const { return m_allowsFullScreen; }
    // The running resize, or none; tests step it by hand.
    WindowResizeAnimation* animation() const;

    // Sizes the window for the current wish when it is not yet.
    void decide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizeForWelcome(bool sizedBefore, const QRect& current);
    void sizeForWorkspace(bool sizedBefore, const QRect& current);
    // Moves to the target: animated for a window sized before, else at once.
    void resize(bool sizedBefore, const QRect& target, std::function<void()> arrival);
    void stopAnimation();
    void deliverOwedResize();

    QPointer<QWidget> m_window;
    std::function<void()> m_onResized;
    bool m_showsWelcome = false;
    std::optional<bool> m_sizedForWelcome;
    bool m_owesResized = false;
    bool m_allowsFullScreen = true;
    QPointer<WindowResizeAnimation> m_animation;
};

} // namespace vosk
