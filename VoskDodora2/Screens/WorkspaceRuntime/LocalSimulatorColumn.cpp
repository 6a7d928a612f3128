/*
 * Shows a local simulator's screen as a stack of layers inside a frame: the stage, the annotation
 * surface, the flash, a sentence for an ended session and a spinner. Session changes flow in
 * through followSession, while full screen, padding, starting, flash and annotation are set from
 * outside and passed on to the layer concerned. m_annotating and the strokes together decide
 * whether the surface shows and who gets the pointer.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"

#include "Core/Simulators/LocalSimulatorSession.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenFrame.h"
#include "Screens/WorkspaceRuntime/SimulatorSpinner.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace vosk {

// The screen's layers, each filling it but the spinner, which is centred.
class LocalSimulatorColumn::ScreenLayers final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Direct children only, so the inner widgets of a layer keep the places their own parent
        // gives them.
        for (QWidget* layer : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* spinner = qobject_cast<SimulatorSpinner*>(layer)) {
                QRect centred(QPoint(), spinner->size());
                centred.moveCenter(rect().center());
                spinner->setGeometry(centred);
            } else {
                layer->setGeometry(rect());
            }
        }
    }
};

// The capture flash: white over the screen, lightening it as a screen blend does.
class LocalSimulatorColumn::Flash final : public QWidget {
public:
    explicit Flash(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        setVisible(opacity > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Screen blending only lightens: at opacity 0.5 black becomes mid grey, mid grey goes to
        // about 0.75, and white stays white.
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, float(m_opacity)));
    }

private:
    double m_opacity = 0;
};

// Members are made in their order of declaration, not in the order of this list. The layers must
// exist before the widgets parented to them, and m_strokes must be copied before strokes is moved
// into the overlay. Siblings made later lie above earlier ones. Without a session the frame starts
// as an iPhone.
LocalSimulatorColumn::LocalSimulatorColumn(LocalSimulatorSession* session, AnnotationStrokesBinding strokes,
                                           LocalSimulatorStage::Services stage, QWidget* parent)
    : QWidget(parent)
    , m_strokes(strokes)
    , m_session(session)
    , m_layers(new ScreenLayers())
    , m_stage(new LocalSimulatorStage(session, std::move(stage), m_layers))
    , m_overlay(new SimulatorAnnotationOverlay(std::move(strokes), m_layers))
    , m_flash(new Flash(m_layers))
    , m_ended(new QLabel(m_layers))
    , m_spinner(new SimulatorSpinner(m_layers))
    , m_frame(new SimulatorScreenFrame(m_layers, session ? session->pick().family : SimulatorFamily::iPhone, this))
    , m_exit(new QToolButton(this))
{
    m_ended->setAlignment(Qt::AlignCenter);
    m_ended->setWordWrap(true);
    m_ended->setContentsMargins(24, 24, 24, 24);
    // The sentence covers the whole screen, so it lets the pointer through to the layers beneath.
    m_ended->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette endedPalette = m_ended->palette();
    endedPalette.setColor(QPalette::WindowText, Qt::white);
    m_ended->setPalette(endedPalette);
    m_flash->setOpacity(0);
    m_spinner->hide();

    m_exit->setIcon(SystemSymbols::icon(QStringLiteral("arrow.down.right.and.arrow.up.left")));
    m_exit->setAccessibleName(QStringLiteral("Exit Full Screen"));
    m_exit->setToolTip(QStringLiteral("Exit Full Screen"));
    m_exit->setAutoRaise(true);
    m_exit->hide();
    connect(m_exit, &QToolButton::clicked, this, &LocalSimulatorColumn::exitFullScreenRequested);
    connect(m_frame, &SimulatorScreenFrame::screenPlaced, this, &LocalSimulatorColumn::screenFrameChanged);

    if (m_session)
        connect(m_session, &LocalSimulatorSession::screenChanged, this, &LocalSimulatorColumn::followSession);
    // The signal tells only of later changes, so the present state is taken over once by hand.
    followSession();
    showOverlayAsStrokesSay();
}

LocalSimulatorSession* LocalSimulatorColumn::session() const
{
    return m_session;
}

void LocalSimulatorColumn::followSession()
{
    if (!m_session)
        return;
    m_frame->setScreenSize(m_session->pointSize());
    m_frame->setFamily(m_session->pick().family);
    // An ended session says why; a live one, why it did not turn.
    const std::optional<QString> sentence =
        m_session->endedReason() ? m_session->endedReason() : m_session->rotationFailure();
    m_ended->setText(sentence.value_or(QString()));
    m_ended->setVisible(sentence.has_value());
}

void LocalSimulatorColumn::setFullScreen(bool fullScreen)
{
    m_frame->setFullScreen(fullScreen);
    m_exit->setVisible(fullScreen);
    m_exit->raise();
}

void LocalSimulatorColumn::setBottomPadding(double bottomPadding)
{
    m_frame->setBottomPadding(bottomPadding);
}

void LocalSimulatorColumn::setStarting(bool starting)
{
    m_spinner->setVisible(starting);
    m_spinner->raise();
}

void LocalSimulatorColumn::setFlashOpacity(double opacity)
{
    m_flashOpacity = opacity;
    m_flash->setOpacity(opacity);
}

// While the person draws, the stage hears nothing and the surface takes the pointer.
void LocalSimulatorColumn::setAnnotationMode(bool annotating)
{
    // Set before showOverlayAsStrokesSay, which reads it.
    m_annotating = annotating;
    m_stage->setTakesInput(!annotating);
    m_frame->setAnnotationMode(annotating);
    showOverlayAsStrokesSay();
}

void LocalSimulatorColumn::strokesChanged()
{
    showOverlayAsStrokesSay();
    // If the surface was already visible, setting its visibility repaints nothing, so new strokes
    // need this update.
    m_overlay->update();
}

void LocalSimulatorColumn::showOverlayAsStrokesSay()
{
    // The read function may be empty, which counts as no strokes. Finished strokes stay visible
    // after drawing ends, but the surface then lets the pointer through to the stage.
    const bool hasStrokes = m_strokes.read && !m_strokes.read().isEmpty();
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !m_annotating);
    m_overlay->setVisible(m_annotating || hasStrokes);
}

QRect LocalSimulatorColumn::screenFrame() const
{
    // pos() is relative to the layers' parent, so this holds as long as the layers sit directly in
    // the frame.
    return QRect(m_frame->mapTo(this, m_layers->pos()), m_layers->size());
}

void LocalSimulatorColumn::resizeEvent(QResizeEvent*)
{
    m_frame->setGeometry(rect());
    placeExitButton();
}

void LocalSimulatorColumn::placeExitButton()
{
    m_exit->adjustSize();
    // Keeps 12 from the top and right edges: in a column 400 wide, a button 32 wide goes to x =
    // 356. It is sized first because its width enters the sum.
    m_exit->move(width() - m_exit->width() - 12, 12);
    m_exit->raise();
}

} // namespace vosk
