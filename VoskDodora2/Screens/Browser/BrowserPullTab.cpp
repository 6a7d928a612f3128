/*
 * Draws the tab and turns mouse and key input into samples for m_gesture, which decides what a
 * drag means. Four animated amounts hold the displayed state, and each change of one renews the
 * mask and repaints, so drawing and hit testing read the same values. The setters store the
 * workspace's choices and bring the gesture and the animation targets into line through refresh
 * and placeGesture. A touch begins in mousePressEvent and ends in loseTouch, whether by release,
 * cover or hiding.
 */
#include "Screens/Browser/BrowserPullTab.h"

#include "Core/Browser/BrowserDismissDrag.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/AnimatedAmount.h"
#include "Views/Controls/PlainMessageBox.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace vosk {

namespace {

constexpr double glassCornerRadius = 32;
constexpr int symbolSide = 36;
// How far the tab moves out past the trailing edge while it is not shown.
constexpr double hiddenShift = 80;

} // namespace

// The gesture gets copies of four callbacks out of m_actions, so m_actions must stay declared
// before m_gesture. onEnd is left out: only the menu and the alert opened here run it.
BrowserPullTab::BrowserPullTab(BrowserDismissDrag& dismiss, Actions actions, Haptics& haptics,
                               DeferredWork::Schedule schedule, QWidget* parent)
    : QWidget(parent)
    , m_dismiss(dismiss)
    , m_actions(std::move(actions))
    , m_gesture(dismiss, {m_actions.onOpen, m_actions.onPull, m_actions.onRelease, m_actions.onDrop}, haptics,
                std::move(schedule))
    , m_shown(new AnimatedAmount(0, this))
    , m_height(new AnimatedAmount(BrowserPullTabGesture::tabHeight(0), this))
    , m_away(new AnimatedAmount(0, this))
    , m_opacity(new AnimatedAmount(1, this))
{
    setAccessibleName(tr("Open the browser"));
    setFocusPolicy(Qt::TabFocus);
    // The mask must follow each animation step; left at an old place, it would clip the glass that
    // has moved on.
    for (AnimatedAmount* amount : {m_shown, m_height, m_away, m_opacity}) {
        connect(amount, &AnimatedAmount::changed, this, [this] {
            updateInput();
            update();
        });
    }
    connect(&m_gesture, &BrowserPullTabGesture::awayOffsetChanged, this,
            [this](std::optional<ChromeSpring> spring) { m_away->moveTo(m_gesture.awayOffset(), spring); });
    // The amount also arrives when it has moved out to a swipe's offset; only an arrival at 0 is a
    // return.
    connect(m_away, &AnimatedAmount::arrived, this, [this] {
        if (m_away->value() == 0)
            m_gesture.awayReturned();
    });
    connect(&m_gesture, &BrowserPullTabGesture::endMenuRequested, this, &BrowserPullTab::openEndMenu);
    connect(&m_gesture, &BrowserPullTabGesture::endAlertRequested, this, &BrowserPullTab::openEndAlert);
    // The bubble stands in for the tab while the drag to close runs.
    connect(&m_dismiss, &BrowserDismissDrag::phaseChanged, this, qOverload<>(&QWidget::update));
    // With no session yet, this makes the new tab let clicks through.
    updateInput();
}

BrowserPullTab::~BrowserPullTab() = default;

void BrowserPullTab::setSession(WebPageSession* session)
{
    // Otherwise the page followed before would keep calling refresh.
    disconnect(m_sessionChanges);
    m_session = session;
    if (session) {
        m_sessionChanges = connect(session, &WebPageSession::changed, this, &BrowserPullTab::refresh);
        // A QPointer is already null when destroyed is emitted, hence the test for an empty
        // m_session. This connection outlives a change of session, so the end of an earlier page
        // is ignored while another is followed. The captured pointer is only compared, never
        // dereferenced.
        connect(session, &QObject::destroyed, this, [this, session] {
            if (m_session == session || !m_session)
                setSession(nullptr);
        });
    }
    refresh();
}

void BrowserPullTab::setAllowed(bool isAllowed)
{
    m_isAllowed = isAllowed;
    refresh();
}

bool BrowserPullTab::isShown() const
{
    return m_isAllowed && m_session && !m_session->isBlank();
}

// Brings the gesture and the slide in line with the session and the stored flags. It runs on each
// change of the page, so it must be cheap to repeat.
void BrowserPullTab::refresh()
{
    m_gesture.setCanEnd(m_canEnd && m_session && !m_session->isBusy());
    const double shown = isShown() ? 1 : 0;
    // Compares the target, not the value, so that a page change during the slide does not start
    // the spring again.
    if (m_shown->target() != shown)
        m_shown->moveTo(shown, BrowserPullTabGesture::tabSpring);
    // Clicks follow isShown at once, while the glass may still be sliding.
    updateInput();
}

void BrowserPullTab::setCovered(bool isCovered)
{
    m_isCovered = isCovered;
    m_opacity->moveTo(isCovered ? 0 : 1, Transition::timed(std::chrono::milliseconds(80), QEasingCurve::OutCubic));
    // A drag under way ends here without a release; later moves are then ignored because
    // m_isTouching is false.
    if (isCovered && m_isTouching)
        loseTouch();
    updateInput();
}

void BrowserPullTab::setResting(bool isResting)
{
    m_gesture.setResting(isResting);
}

void BrowserPullTab::setCanEnd(bool canEnd)
{
    m_canEnd = canEnd;
    refresh();
}

void BrowserPullTab::setEdge(double edge)
{
    m_edge = edge;
    placeGesture();
    update();
}

void BrowserPullTab::setPageHeight(double pageHeight)
{
    // Moved before placeGesture, which reads the target: the gesture reckons with the final height
    // while the drawn one still springs towards it.
    m_height->moveTo(BrowserPullTabGesture::tabHeight(pageHeight), BrowserPullTabGesture::tabSpring);
    placeGesture();
}

// Centres the tab in the room between the margins. In a widget 712 high the room is 600 and its
// middle lies at 312, so a tab 100 high starts at 262. With the edge at 16, x is -16 in place and
// 64 when fully hidden. A widget lower than both margins gives a room of height 0, not a negative
// one.
QRectF BrowserPullTab::columnRect() const
{
    const QRectF room(0, topMargin, width(), std::max(0.0, height() - topMargin - bottomMargin));
    const double x = m_edge - columnWidth + m_away->value() + (1 - m_shown->value()) * hiddenShift;
    const double tabHeight = m_height->value();
    return {x, room.center().y() - tabHeight / 2, columnWidth, tabHeight};
}

// The glass starts with the column but is 48 wider, so it runs on past the column at the trailing
// side.
QRectF BrowserPullTab::glassRect() const
{
    const QRectF column = columnRect();
    return {column.left(), column.top(), glassWidth, column.height()};
}

void BrowserPullTab::placeGesture()
{
    const double roomHeight = std::max(0.0, height() - topMargin - bottomMargin);
    // In window coordinates, to match the scene positions of the mouse events that sampleAt uses.
    const double midY = mapTo(window(), QPointF(0, topMargin + roomHeight / 2)).y();
    m_gesture.setPlacement({midY, m_height->target(), BrowserPullTabGesture::maxPull(width(), m_edge)});
}

void BrowserPullTab::updateInput()
{
    // Only the tab takes clicks (and is drawn); a covered or hidden tab takes none.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isShown() || m_isCovered);
    // Rounded outwards to whole pixels, so the mask does not cut the glass's smoothed edge.
    setMask(QRegion(glassRect().toAlignedRect()));
}

void BrowserPullTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGesture();
    updateInput();
}

void BrowserPullTab::paintEvent(QPaintEvent*)
{
    const double opacity = m_opacity->value() * (m_dismiss.phase() == BrowserDismissDrag::Phase::idle ? 1 : 0);
    if (m_shown->value() <= 0 || opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    QPainterPath glass;
    glass.addRoundedRect(glassRect(), glassCornerRadius, glassCornerRadius);
    GlassPanel::paint(painter, glass, colorSchemeOf(palette()), m_isTouching);
    // The symbol is centred on the column, not on the wider glass.
    const QRectF column = columnRect();
    const QRectF symbol(column.center().x() - symbolSide / 2.0, column.center().y() - symbolSide / 2.0, symbolSide,
                        symbolSide);
    SystemSymbols::icon(QStringLiteral("chevron.compact.left"), palette().color(QPalette::WindowText))
        .paint(&painter, symbol.toRect());
}

void BrowserPullTab::mousePressEvent(QMouseEvent* event)
{
    // The mask lets through presses on the whole glass, but only the column counts; an ignored
    // press goes on to the parent.
    if (event->button() != Qt::LeftButton || !columnRect().contains(event->position())) {
        event->ignore();
        return;
    }
    m_isTouching = true;
    m_pressLocation = event->scenePosition();
    m_fling.clear();
    m_fling.remember(m_pressLocation, event->timestamp());
    // A move of an ancestor changes the window position without a resize here, so the placement is
    // renewed before the first sample.
    placeGesture();
    // The first sample has no translation; it tells the gesture that a touch has begun.
    m_gesture.dragChanged(sampleAt(m_pressLocation));
    update();
}

void BrowserPullTab::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isTouching)
        return;
    m_fling.remember(event->scenePosition(), event->timestamp());
    m_gesture.dragChanged(sampleAt(event->scenePosition()));
}

void BrowserPullTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_isTouching || event->button() != Qt::LeftButton)
        return;
    m_fling.remember(event->scenePosition(), event->timestamp());
    // Must come before loseTouch, which clears the moves the predicted end is reckoned from.
    m_gesture.dragEnded(sampleAt(event->scenePosition()));
    loseTouch();
}

void BrowserPullTab::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_actions.onOpen)
            m_actions.onOpen();
        return;
    // Keyboard way to the end menu, which opens only if ending is offered.
    case Qt::Key_Menu:
        openEndMenu();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void BrowserPullTab::hideEvent(QHideEvent* event)
{
    // A hidden widget may never get the release, which would leave the touch open.
    if (m_isTouching)
        loseTouch();
    QWidget::hideEvent(event);
}

void BrowserPullTab::loseTouch()
{
    m_isTouching = false;
    m_fling.clear();
    m_gesture.touchLost();
    update();
}

// Gives the drag as it is and as it would coast to. Pressed at (300, 400), now at (250, 410) with
// a coast of (-30, 0): the translation is (-50, 10), its predicted end (-80, 10) and the predicted
// location (220, 410).
BrowserPullTabGesture::DragSample BrowserPullTab::sampleAt(QPointF location) const
{
    const QPointF translation = location - m_pressLocation;
    const QPointF coast = m_fling.coast();
    return {translation, translation + coast, location, location + coast};
}

void BrowserPullTab::openEndMenu()
{
    // The menu key comes here without asking the gesture first.
    if (!m_gesture.canEnd())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* end = menu->addAction(tr("End Browser Session"));
    connect(end, &QAction::triggered, this, [this] {
        if (m_actions.onEnd)
            m_actions.onEnd();
    });
    // popup returns at once, so the menu lives on the heap and deletes itself on closing.
    menu->popup(mapToGlobal(columnRect().topRight().toPoint()));
}

void BrowserPullTab::openEndAlert()
{
    QMessageBox* alert = makePlainMessageBox(this, tr("Are you sure?"), tr("Do you want to end the browser session?"));
    // Escape then means Cancel and ends nothing.
    alert->setEscapeButton(alert->addButton(QMessageBox::Cancel));
    QPushButton* end = alert->addButton(tr("End Session"), QMessageBox::DestructiveRole);
    connect(end, &QPushButton::clicked, this, [this] {
        if (m_actions.onEnd)
            m_actions.onEnd();
    });
    alert->open();
}

} // namespace vosk
