/*
 * Resizes a window as it switches between the welcome screen and the workspace, and reports when a
 * switch is done. Requests and window events both lead to decide, which compares the mode wanted
 * with the mode last sized for and acts only when they differ. The first sizing is immediate;
 * later ones are animated. Size limits are loosened before a move and tightened on arrival, and
 * m_owesResized holds the report until then.
 */
#include "AppShell/WindowSizing.h"

#include "AppShell/WindowFrames.h"
#include "AppShell/WindowManagerFrame.h"
#include "AppShell/WindowResizeAnimation.h"
#include "Settings/UserDefaults.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>

namespace vosk {
namespace {

const QString workspaceSizeKey = QStringLiteral("macWindow.workspaceSize");
constexpr int largestSize = QWIDGETSIZE_MAX;

// None when nothing is stored or the text does not parse; workspaceFrame then uses its default
// size.
std::optional<QSize> savedWorkspaceSize()
{
    const auto text = duzudevi::UserDefaults::shared()->string(workspaceSizeKey);
    return text ? WindowFrames::sizeFromText(*text) : std::nullopt;
}

} // namespace

WindowSizing::WindowSizing(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

WindowSizing::~WindowSizing()
{
    stopAnimation();
}

void WindowSizing::setShowsWelcome(bool showsWelcome)
{
    if (showsWelcome == m_showsWelcome)
        return;
    // Only a change after the first sizing counts as a switch that someone waits for.
    m_owesResized = m_sizedForWelcome.has_value();
    m_showsWelcome = showsWelcome;
    decide();
}

bool WindowSizing::eventFilter(QObject* watched, QEvent* event)
{
    // These events give a postponed sizing another chance, for instance when the window is shown
    // or leaves full screen.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::WindowStateChange:
        if (watched == m_window)
            decide();
        break;
    case QEvent::Hide:
        if (watched == m_window)
            stopAnimation();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowSizing::decide()
{
    // A window without a screen cannot be sized; whoever waits for the
    // switch hears of it all the same.
    if (!m_window || !m_window->screen()) {
        deliverOwedResize();
        return;
    }
    // An empty m_sizedForWelcome equals neither mode, so a window not sized yet goes on. While an
    // animation runs, the report is left to its arrival.
    if (m_sizedForWelcome == m_showsWelcome) {
        if (!m_animation)
            deliverOwedResize();
        return;
    }
    // The report goes out, but m_sizedForWelcome stays as it was, so the sizing itself happens at
    // a later event outside full screen.
    if (m_window->isFullScreen()) {
        deliverOwedResize();
        return;
    }
    const bool sizedBefore = m_sizedForWelcome.has_value();
    // Recorded before any geometry changes: those send resize events that come back here through
    // the event filter, and they must find the mode already handled.
    m_sizedForWelcome = m_showsWelcome;
    const QRect current = m_window->geometry();
    if (m_showsWelcome)
        sizeForWelcome(sizedBefore, current);
    else
        sizeForWorkspace(sizedBefore, current);
}

void WindowSizing::sizeForWelcome(bool sizedBefore, const QRect& current)
{
    // Saved before the window shrinks. A size of 1300 by 900 is stored as "{1300, 900}"; 1000 by
    // 700 is not, being narrower than the minimum of 1082.
    if (WindowFrames::fitsWorkspace(current.size()))
        duzudevi::UserDefaults::shared()->setValue(workspaceSizeKey, WindowFrames::sizeText(current.size()));
    m_allowsFullScreen = false;
    // Lowered first, as the workspace minimum would stop the window from shrinking. The maximum
    // waits for the arrival, since setting it now would cut the window down at once.
    m_window->setMinimumSize(WindowFrames::welcomeSize);
    const bool needsResize = current.size() != WindowFrames::welcomeSize;
    // A window of 1280 by 820 at (100, 100) has its centre at (740, 510), so the welcome frame
    // starts at (530, 210).
    const QRect target = WindowFrames::centred(current, WindowFrames::welcomeSize);
    QPointer<WindowSizing> self(this);
    auto arrive = [self] {
        if (!self || !self->m_window)
            return;
        self->m_window->setMaximumSize(WindowFrames::welcomeSize);
        self->deliverOwedResize();
    };
    if (needsResize)
        resize(sizedBefore, target, arrive);
    else {
        stopAnimation();
        arrive();
    }
}

void WindowSizing::sizeForWorkspace(bool sizedBefore, const QRect& current)
{
    m_allowsFullScreen = true;
    // Lifted first, or the window could not grow past the welcome size; the larger minimum waits
    // for the arrival, as it would force a jump.
    m_window->setMaximumSize(largestSize, largestSize);
    const bool needsResize = !WindowFrames::fitsWorkspace(current.size());
    const QRect screen = m_window->screen()->availableGeometry();
    QPointer<WindowSizing> self(this);
    auto arrive = [self] {
        if (!self || !self->m_window)
            return;
        self->m_window->setMinimumSize(WindowFrames::workspaceMinimum);
        self->deliverOwedResize();
    };
    // From the welcome frame at (530, 210) on a 1920 by 1080 screen at the origin, with no saved
    // size or margins, the target is 1280 by 820 at (100, 100).
    if (needsResize)
        resize(sizedBefore,
               WindowFrames::workspaceFrame(current, screen, savedWorkspaceSize(), WindowManagerFrame::margins(*m_window)),
               arrive);
    else {
        stopAnimation();
        arrive();
    }
}

void WindowSizing::resize(bool sizedBefore, const QRect& target, std::function<void()> arrival)
{
    stopAnimation();
    if (sizedBefore) {
        m_animation = new WindowResizeAnimation(m_window, m_window->geometry(), target, std::move(arrival), this);
        connect(m_animation, &QAbstractAnimation::finished, this, [this] { m_animation = nullptr; });
        m_animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    m_window->setGeometry(target);
    // A window not shown yet hears of its new size only once it is shown,
    // after its children: they would come on screen laid out for the size
    // it had before.
    if (QLayout* layout = m_window->layout(); layout && !m_window->isVisible()) {
        // Marks the cached layout as stale, so that activate lays the children out again now.
        layout->invalidate();
        layout->activate();
    }
    arrival();
}

void WindowSizing::stopAnimation()
{
    // Cancelling drops the arrival but not m_owesResized, so a later decide can still deliver the
    // report.
    if (m_animation)
        m_animation->cancel();
    m_animation = nullptr;
}

void WindowSizing::deliverOwedResize()
{
    if (!m_owesResized)
        return;
    // Cleared before the call, so a callback that leads back here does not get the same report
    // twice.
    m_owesResized = false;
    if (m_onResized)
        m_onResized();
}

WindowResizeAnimation* WindowSizing::animation() const
{
    return m_animation;
}

} // namespace vosk
