/*
 * Each change signal from the workspace state runs follow(), which hands the state's values to the
 * overlay and starts or undoes the closing. The closing picture doubles as the closing flag: while
 * it is set, the overlay is hidden and paintEvent draws the picture by the spring's progress;
 * otherwise the panel paints nothing itself. Full screen also travels back, from the overlay into
 * the state.
 */
#include "Screens/WorkspaceRuntime/BrowserPagePanel.h"

#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Browser/LivePageHost.h"
#include "Screens/Browser/BrowserPreviewOverlayView.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"

#include <QPainter>

namespace vosk {

BrowserPagePanel::BrowserPagePanel(WorkspaceState& state, BrowserAnnotation& annotation, WebPageSession& session,
    double bottomPadding, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_overlay(new BrowserPreviewOverlayView(&session, &annotation, state.isBrowserAnnotationMode(),
          state.isSimulatorFullScreenPresented(), state.simulatorScreenshotFlashOpacity(), bottomPadding, this))
    , m_liveHost(LivePageHost::make())
    , m_closing(new SpringAnimation(closingResponse, closingDamping, this))
{
    m_overlay->setLiveView(m_liveHost);
    m_liveHost->setSession(&session, m_overlay->hostToken());
    m_overlay->setChatKey(state.chatID());
    // The browser and the simulator share one full-screen state.
    connect(m_overlay, &BrowserPreviewOverlayView::fullScreenPresentedChanged, &m_state,
        &WorkspaceState::setSimulatorFullScreenPresented);
    m_closing->setStartValue(0.0);
    m_closing->setEndValue(1.0);
    connect(m_closing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_closingProgress = value.toDouble();
        update();
    });
    connect(&m_state, &WorkspaceState::changed, this, &BrowserPagePanel::follow);
    follow();
}

BrowserPagePanel::~BrowserPagePanel() = default;

void BrowserPagePanel::follow()
{
    m_overlay->setAnnotationMode(m_state.isBrowserAnnotationMode());
    m_overlay->setFullScreenPresented(m_state.isSimulatorFullScreenPresented());
    m_overlay->setScreenshotFlashOpacity(m_state.simulatorScreenshotFlashOpacity());
    // The state may signal again while the closing runs; without the isClosing() test the spring
    // would start over with a new picture.
    if (m_state.isBrowserClosing() && !isClosing())
        startClosing();
    else if (!m_state.isBrowserClosing() && isClosing())
        stopClosing();
}

void BrowserPagePanel::startClosing()
{
    m_closingPicture = m_overlay->grab().toImage();
    m_overlay->hide();
    m_closingProgress = 0;
    // With reduced motion the closing jumps to its end: progress 1 means opacity 0, so the panel
    // is blank at once, yet isClosing() holds until the state drops the closing.
    if (ReducedMotion::shared().isOn()) {
        m_closingProgress = 1;
        update();
        return;
    }
    m_closing->start();
    update();
}

void BrowserPagePanel::stopClosing()
{
    // Stopped first, so no later spring value overwrites the progress set back to 0.
    m_closing->stop();
    m_closingPicture = QImage();
    m_closingProgress = 0;
    m_overlay->show();
    update();
}

void BrowserPagePanel::paintEvent(QPaintEvent*)
{
    if (!isClosing())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1 - m_closingProgress);
    // Halfway, at progress 0.5, the scale is 1 - 0.08 * 0.5 = 0.96 and the opacity 0.5.
    const double scale = 1 - (1 - closedScale) * m_closingProgress;
    const QPointF centre = QRectF(rect()).center();
    // Scaling alone would pull the picture towards the top left corner; the two moves keep its
    // centre in place.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawImage(QRectF(rect()), m_closingPicture);
}

void BrowserPagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout places the overlay. It is sized while hidden too, so it fits when a closing is
    // undone.
    m_overlay->setGeometry(rect());
}

} // namespace vosk
