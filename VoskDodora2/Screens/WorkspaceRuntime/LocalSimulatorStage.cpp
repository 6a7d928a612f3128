#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"

#include "Core/LocalSimulators/KeyboardUsages.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/Simulators/LocalSimulatorSession.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStageInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSocketNotifier>
#include <QtMath>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vosk {

LocalSimulatorStage::Services LocalSimulatorStage::Services::application()
{
    return {[](const QString& selector, duzudevi::Json arguments) {
        SimulatorServiceClient::shared().send(selector, std::move(arguments));
    }};
}

LocalSimulatorStage::LocalSimulatorStage(LocalSimulatorSession* session, Services services, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_services(std::move(services))
{
    setAccessibleName(QStringLiteral("Simulator screen"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollQuiet.setSingleShot(true);
    m_scrollQuiet.setInterval(scrollQuietMilliseconds);
    connect(&m_scrollQuiet, &QTimer::timeout, this, &LocalSimulatorStage::endScroll);
    if (m_session)
        connect(m_session, &LocalSimulatorSession::screenChanged, this, &LocalSimulatorStage::followSession);
    followSession();
}

LocalSimulatorStage::~LocalSimulatorStage() = default;

void LocalSimulatorStage::setTakesInput(bool takes)
{
    if (m_takesInput == takes)
        return;
    if (!takes && m_touching)
        endTouch(m_lastTouch);
    if (!takes && m_scrollStart)
        endScroll();
    m_takesInput = takes;
}

bool LocalSimulatorStage::listensToDoorbell() const
{
    return m_doorbellNotifier && m_doorbellNotifier->isEnabled();
}

// A new surface (or none) shows at once; a new rotation turns the picture.
void LocalSimulatorStage::followSession()
{
    const std::optional<QImage> surface = m_session ? m_session->surface() : std::nullopt;
    const qint64 key = surface ? surface->cacheKey() : 0;
    if (key != m_surfaceKey || !surface) {
        m_surfaceKey = key;
        m_frame.reset();
    }
    // Taken afresh also for a new rotation, which turns the frame's place.
    takeFrame();
    watchDoorbell();
    update();
}

namespace {

// The doorbell is read on the GUI thread: a read must never wait for a ring.
bool readsWithoutWaiting(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ((flags & O_NONBLOCK) || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0);
}

} // namespace

void LocalSimulatorStage::watchDoorbell()
{
    const int doorbell = m_session && m_session->surface() ? m_session->doorbell() : -1;
    if (doorbell != m_doorbell) {
        m_doorbellNotifier.reset();
        m_doorbell = doorbell;
        // Without a doorbell to listen to, frames come with the session's changes only.
        if (doorbell >= 0 && readsWithoutWaiting(doorbell)) {
            m_doorbellNotifier = std::make_unique<QSocketNotifier>(doorbell, QSocketNotifier::Read);
            connect(m_doorbellNotifier.get(), &QSocketNotifier::activated, this, &LocalSimulatorStage::doorbellRang);
        }
    }
    if (m_doorbellNotifier)
        m_doorbellNotifier->setEnabled(isVisible());
}

void LocalSimulatorStage::doorbellRang()
{
    quint64 rings = 0;
    // The eventfd's count only says that frames came; the last one is all that
    // shows. A doorbell that ended or failed would wake the loop for ever.
    const ssize_t count = ::read(m_doorbell, &rings, sizeof rings);
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
        m_doorbellNotifier->setEnabled(false);
    takeFrame();
    update();
}

// A frame the simulator is still writing keeps the one before on the stage.
void LocalSimulatorStage::takeFrame()
{
    if (!m_session || !m_session->surface())
        return;
    const QSizeF pixels = framePlace() * devicePixelRatioF();
    if (std::optional<QImage> frame = m_session->wholeFrame(QSize(qCeil(pixels.width()), qCeil(pixels.height()))))
        m_frame = std::move(frame);
}

// The frame's rectangle before it is turned with the device, in the stage's pixels.
QSizeF LocalSimulatorStage::framePlace() const
{
    const int degrees = LocalSimulatorStageInput::degreesOf(m_session ? m_session->rotation() : QString());
    const bool quarter = degrees == 90 || degrees == -90;
    return quarter ? QSizeF(height(), width()) : QSizeF(size());
}

void LocalSimulatorStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame || m_frame->isNull())
        return;
    const QSizeF bounds = framePlace();
    painter.translate(QRectF(rect()).center());
    painter.rotate(LocalSimulatorStageInput::degreesOf(m_session ? m_session->rotation() : QString()));
    painter.drawImage(QRectF(QPointF(-bounds.width() / 2, -bounds.height() / 2), bounds), *m_frame);
    // The last frame of an ended session stays, veiled, so it never reads as live.
    if (m_session && m_session->endedReason()) {
        painter.resetTransform();
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.45f));
    }
    emit framePainted();
}

void LocalSimulatorStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Frames rang while hidden were not taken.
    takeFrame();
    watchDoorbell();
}

// The frame is taken at the stage's size: a new size takes it again.
void LocalSimulatorStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    takeFrame();
}

void LocalSimulatorStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    watchDoorbell();
}

QPointF LocalSimulatorStage::unitOf(QPointF location) const
{
    return LocalSimulatorStageInput::unitPoint(location, QSizeF(size()));
}

void LocalSimulatorStage::sendTouch(Phase phase, QPointF unit, std::optional<QString> edge)
{
    if (!m_session)
        return;
    duzudevi::Json edgeArgument = edge ? duzudevi::Json(*edge) : duzudevi::Json();
    m_services.send(QStringLiteral("touchWithDevice:phase:x:y:edge:"),
                    duzudevi::Json::array({m_session->device(), qint64(phase), unit.x(), unit.y(), std::move(edgeArgument)}));
}

void LocalSimulatorStage::sendFingers(Phase phase, QPointF unit)
{
    if (!m_session)
        return;
    const QPointF second = LocalSimulatorStageInput::mirrored(unit);
    m_services.send(QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:"),
                    duzudevi::Json::array({m_session->device(), qint64(phase), unit.x(), unit.y(), second.x(), second.y()}));
}

void LocalSimulatorStage::sendKey(quint32 usage, bool down)
{
    if (!m_session)
        return;
    m_services.send(QStringLiteral("keyWithDevice:usage:isDown:"), duzudevi::Json::array({m_session->device(), usage, down}));
}

void LocalSimulatorStage::mousePressEvent(QMouseEvent* event)
{
    if (!m_takesInput || event->button() != Qt::LeftButton || m_touching)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPointF unit = unitOf(event->position());
    m_touching = true;
    m_lastTouch = unit;
    // Whether the touch is a pinch is settled as it begins.
    m_pinching = event->modifiers().testFlag(Qt::AltModifier);
    if (m_pinching)
        sendFingers(Phase::began, unit);
    else
        sendTouch(Phase::began, unit, LocalSimulatorStageInput::edgeOf(unit, m_session ? m_session->pointSize() : QSizeF()));
}

void LocalSimulatorStage::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_takesInput || !m_touching)
        return;
    const QPointF unit = unitOf(event->position());
    m_lastTouch = unit;
    if (m_pinching)
        sendFingers(Phase::moved, unit);
    else
        sendTouch(Phase::moved, unit);
}

void LocalSimulatorStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_takesInput || !m_touching || event->button() != Qt::LeftButton)
        return;
    endTouch(unitOf(event->position()));
}

void LocalSimulatorStage::endTouch(QPointF unit)
{
    if (m_pinching)
        sendFingers(Phase::ended, unit);
    else
        sendTouch(Phase::ended, unit);
    m_touching = false;
    m_pinching = false;
}

// The wheel drags one finger from where it began; the finger lifts once
// the wheel has rested a moment.
void LocalSimulatorStage::wheelEvent(QWheelEvent* event)
{
    if (!m_takesInput) {
        event->ignore();
        return;
    }
    if (!m_scrollStart) {
        m_scrollStart = unitOf(event->position());
        m_scrollTranslation = {};
        sendTouch(Phase::began, *m_scrollStart);
    }
    const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) * (notchDistance / 120.0)
                                                       : QPointF(event->pixelDelta());
    m_scrollTranslation += delta;
    const QPointF moved(m_scrollStart->x() * width() + m_scrollTranslation.x(),
                        m_scrollStart->y() * height() + m_scrollTranslation.y());
    sendTouch(Phase::moved, unitOf(moved));
    if (event->phase() == Qt::ScrollEnd)
        endScroll();
    else
        m_scrollQuiet.start();
}

void LocalSimulatorStage::endScroll()
{
    m_scrollQuiet.stop();
    if (!m_scrollStart)
        return;
    const QPointF moved(m_scrollStart->x() * width() + m_scrollTranslation.x(),
                        m_scrollStart->y() * height() + m_scrollTranslation.y());
    sendTouch(Phase::ended, unitOf(moved));
    m_scrollStart.reset();
}

bool LocalSimulatorStage::isCommand(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.matches(QKeySequence::Paste))
        return true;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return event.key() == Qt::Key_H;
    if (modifiers == Qt::ControlModifier)
        return event.key() == Qt::Key_Right || event.key() == Qt::Key_L;
    return false;
}

bool LocalSimulatorStage::runCommand(const QKeyEvent& event)
{
    if (!isCommand(event))
        return false;
    if (event.isAutoRepeat() || !m_session)
        return true;
    if (event.matches(QKeySequence::Paste)) {
        paste();
    } else if (event.key() == Qt::Key_H) {
        m_session->press(QStringLiteral("home"));
    } else if (event.key() == Qt::Key_L) {
        m_session->press(QStringLiteral("lock"));
    } else {
        QPointer<LocalSimulatorSession> session = m_session;
        // A turn that fails is published by the session, whose column shows the service's sentence.
        duzudevi::launchTask(this, QStringLiteral("simulator_rotate"), [session]() -> QCoro::Task<> {
            if (session)
                co_await session->rotate();
        });
    }
    return true;
}

void LocalSimulatorStage::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    QPointer<LocalSimulatorSession> session = m_session;
    duzudevi::launchTask(this, QStringLiteral("simulator_paste"), [session, text]() -> QCoro::Task<> {
        if (!session)
            co_return;
        co_await session->paste(text);
        if (!session)
            co_return;
        // The app inside pastes what now lies on its pasteboard, also when putting it there failed.
        session->key(KeyboardUsages::leftCommand, true);
        session->key(KeyboardUsages::letterV, true);
        session->key(KeyboardUsages::letterV, false);
        session->key(KeyboardUsages::leftCommand, false);
    });
}

// Ctrl chords and the Control keys stay with the app, so its shortcuts keep working.
void LocalSimulatorStage::keyPressEvent(QKeyEvent* event)
{
    if (runCommand(*event))
        return;
    const std::optional<quint32> usage = KeyboardUsages::ofNativeScanCode(event->nativeScanCode());
    const bool control = event->modifiers().testFlag(Qt::ControlModifier) || event->key() == Qt::Key_Control;
    if (!m_takesInput || !usage || control) {
        event->ignore();
        return;
    }
    if (event->isAutoRepeat())
        return;
    if (!KeyboardUsages::isModifier(*usage) && event->modifiers().testFlag(Qt::ShiftModifier) && !m_addedShift) {
        m_addedShift = true;
        sendKey(KeyboardUsages::leftShift, true);
    }
    m_downKeys.insert(*usage);
    sendKey(*usage, true);
}

// A key that went down goes up, also when input stopped meanwhile.
void LocalSimulatorStage::keyReleaseEvent(QKeyEvent* event)
{
    const std::optional<quint32> usage = KeyboardUsages::ofNativeScanCode(event->nativeScanCode());
    if (!usage || event->isAutoRepeat() || !m_downKeys.remove(*usage)) {
        event->ignore();
        return;
    }
    sendKey(*usage, false);
    if (m_addedShift) {
        m_addedShift = false;
        sendKey(KeyboardUsages::leftShift, false);
    }
}

// The stage's own chords and plain typing come before the window's shortcuts.
bool LocalSimulatorStage::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers().testFlag(Qt::ControlModifier);
        if (isCommand(*key) || (m_takesInput && !control)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace vosk
