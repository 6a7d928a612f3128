/*
 * Shows the camera sheet as a function of its controller. Each controller signal leads to refresh,
 * which has CameraSheetLayout decide from the state, the presence of a photo and a running capture
 * which children are visible. The buttons call back into the controller, and attach passes the
 * photo to the owner's handler. The taken photo is no child widget: paintEvent draws it on the
 * view itself, beneath the children.
 */
#include "Screens/Camera/TemporaryCameraView.h"

#include "Screens/Camera/CameraSessionPreview.h"
#include "Core/Camera/CameraSheetLayout.h"
#include "Screens/Camera/CameraShutterButton.h"
#include "Screens/Camera/CaptureSheetButton.h"
#include "Core/Camera/TemporaryCameraController.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int spinnerSide = 36;
// Leaves 1 pixel on each side of the shutter's 72 pixel disc.
constexpr int shutterSide = 74;
constexpr int bottomPadding = 12;
constexpr int topBarMargin = 8;
constexpr int messageSpacing = 14;
constexpr int messagePadding = 32;
constexpr int messageSymbolSide = 38;
// 153 of 255 is 60 percent white.
constexpr int secondaryWhiteAlpha = 153;

QLabel* plainLabel(const QFont& font, QColor color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Keeps a text that happens to contain markup from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

} // namespace

TemporaryCameraView::TemporaryCameraView(AttachHandler onAttach, QWidget* parent)
    : TemporaryCameraView(std::move(onAttach), std::make_unique<TemporaryCameraController>(), parent)
{
}

// Takes over the given controller, which must not be null: the body uses it at once.
TemporaryCameraView::TemporaryCameraView(AttachHandler onAttach, std::unique_ptr<TemporaryCameraController> camera,
                                         QWidget* parent)
    : QWidget(parent)
    , m_onAttach(std::move(onAttach))
    , m_camera(std::move(camera))
    , m_spinner(new ProminentButtonSpinner(this))
    , m_preview(new CameraSessionPreview(this))
    , m_message(new QWidget(this))
    , m_shutter(new CameraShutterButton(this))
    , m_retake(new CaptureSheetButton(QStringLiteral("retake"), this))
    , m_attach(new CaptureSheetButton(QStringLiteral("attach"), this))
{
    // Qt then clears nothing before painting, so paintEvent must cover the whole area, as its
    // black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_spinner->setColor(QColor(Qt::white));
    m_spinner->setFixedSize(spinnerSide, spinnerSide);
    m_preview->setSession(m_camera->session());
    m_shutter->setFixedSize(shutterSide, shutterSide);
    m_retake->setBorderedOnDark();

    auto* messageLayout = new QVBoxLayout(m_message);
    messageLayout->setSpacing(messageSpacing);
    messageLayout->setContentsMargins(messagePadding, messagePadding, messagePadding, messagePadding);
    m_messageSymbol = plainLabel(font(), Qt::white, m_message);
    m_messageTitle = plainLabel(TextStyles::font(TextStyle::Headline), Qt::white, m_message);
    QColor secondary(Qt::white);
    secondary.setAlpha(secondaryWhiteAlpha);
    m_messageText = plainLabel(TextStyles::font(TextStyle::Subheadline), secondary, m_message);
    messageLayout->addWidget(m_messageSymbol);
    messageLayout->addWidget(m_messageTitle);
    messageLayout->addWidget(m_messageText);

    connect(m_shutter, &QAbstractButton::clicked, m_camera.get(), &TemporaryCameraController::capturePhoto);
    connect(m_retake, &QAbstractButton::clicked, m_camera.get(), &TemporaryCameraController::retake);
    connect(m_attach, &QAbstractButton::clicked, this, &TemporaryCameraView::attach);
    // All three signals share one slot that reads the whole state again, so the order in which
    // they arrive does not matter.
    connect(m_camera.get(), &TemporaryCameraController::stateChanged, this, &TemporaryCameraView::refresh);
    connect(m_camera.get(), &TemporaryCameraController::capturedImageChanged, this, &TemporaryCameraView::refresh);
    connect(m_camera.get(), &TemporaryCameraController::isCapturingChanged, this, &TemporaryCameraView::refresh);
    // Gives the children their first visibility and places, before any signal has come.
    refresh();
}

TemporaryCameraView::~TemporaryCameraView()
{
    // The attach button may live in the presenter's bar; it must not call
    // into a view that is gone.
    m_attach->disconnect(this);
    // The controller closes the camera as it goes.
    m_preview->setSession(nullptr);
    // Done after the preview has let go, so that no frame of a closing session reaches it.
    m_camera.reset();
}

void TemporaryCameraView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The camera runs only while the view is shown; start and stop may alternate many times in one
    // view's life.
    m_camera->start();
}

void TemporaryCameraView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_camera->stop();
}

void TemporaryCameraView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// Sets everything anew from the controller, so an extra call does no harm.
void TemporaryCameraView::refresh()
{
    const CameraSheetLayout layout =
        CameraSheetLayout::of(m_camera->state(), m_camera->capturedImage().has_value(), m_camera->isCapturing());
    using Stage = CameraSheetLayout::Stage;
    using Bottom = CameraSheetLayout::Bottom;
    m_spinner->setVisible(layout.stage == Stage::Spinner);
    m_preview->setVisible(layout.stage == Stage::LivePicture);
    m_message->setVisible(layout.stage == Stage::Message);
    // Without a message the labels keep their old contents, unseen because their container is
    // hidden.
    if (layout.message) {
        // At a ratio of 2 the 38 pixel symbol is rendered with 76 device pixels and stays sharp.
        const qreal scale = devicePixelRatioF();
        QPixmap symbol = SystemSymbols::icon(layout.message->symbolName, QColor(Qt::white))
                             .pixmap(QSize(messageSymbolSide, messageSymbolSide), scale);
        m_messageSymbol->setPixmap(symbol);
        m_messageTitle->setText(layout.message->title);
        m_messageText->setText(layout.message->text);
    }
    m_shutter->setVisible(layout.bottom == Bottom::Shutter);
    m_shutter->setOpacity(layout.shutterOpacity);
    m_shutter->setEnabled(layout.isShutterEnabled);
    m_retake->setVisible(layout.bottom == Bottom::Retake);
    m_attach->setVisible(layout.showsAttach);
    // Comes after the texts are set, since the message's height depends on them.
    placeChildren();
    // The photo is painted by this view, so changes to the children alone would not bring it up.
    update();
}

// Places the children by hand, with no layout, so it must run after each resize and each change of
// contents.
void TemporaryCameraView::placeChildren()
{
    const QRect area = rect();
    m_preview->setGeometry(area);
    m_spinner->move(area.center() - QPoint(spinnerSide / 2, spinnerSide / 2));
    const int messageWidth = std::max(0, area.width());
    // heightForWidth is -1 when height does not depend on width; the size hint then serves. Either
    // is capped at the view's height.
    const int messageHeight = std::min(area.height(), m_message->heightForWidth(messageWidth) > 0
                                                          ? m_message->heightForWidth(messageWidth)
                                                          : m_message->sizeHint().height());
    m_message->setGeometry(area.x(), area.center().y() - messageHeight / 2, messageWidth, messageHeight);
    // QRect::bottom() is one less than the true edge, hence the + 1: in a view 700 high the
    // shutter's top is 700 - 12 - 74 = 614.
    m_shutter->move(area.center().x() - shutterSide / 2, area.bottom() + 1 - bottomPadding - shutterSide);
    const QSize retakeSize = m_retake->sizeHint();
    m_retake->setGeometry(area.center().x() - retakeSize.width() / 2,
                          area.bottom() + 1 - bottomPadding - retakeSize.height(), retakeSize.width(),
                          retakeSize.height());
    // The presenter may have moved the button into its own bar; its place is then not this view's
    // to set.
    if (m_attach->parentWidget() == this) {
        const QSize attachSize = m_attach->sizeHint();
        m_attach->setGeometry(area.right() + 1 - topBarMargin - attachSize.width(), area.top() + topBarMargin,
                              attachSize.width(), attachSize.height());
        // The preview fills the whole view and would otherwise be able to cover the button.
        m_attach->raise();
    }
}

// Measures by the retake button's size hint, so the area is the same whether or not that button is
// visible. A hint 30 high takes 42 off the bottom.
QRect TemporaryCameraView::photoArea() const
{
    // The photo keeps clear of the bottom controls; the live picture runs
    // under them.
    return rect().adjusted(0, 0, 0, -(m_retake->sizeHint().height() + bottomPadding));
}

void TemporaryCameraView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const auto& photo = m_camera->capturedImage();
    if (!photo || photo->isNull())
        return;
    const QRect area = photoArea();
    // The photo is shown whole, with black around it: 1600 by 1200 in an area of 400 by 650
    // becomes 400 by 300, placed 175 from the top.
    QSizeF fitted = QSizeF(photo->size()).scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF(area.x() + (area.width() - fitted.width()) / 2,
                                area.y() + (area.height() - fitted.height()) / 2),
                        fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *photo);
}

void TemporaryCameraView::attach()
{
    const auto& photo = m_camera->capturedImage();
    // A click without a photo does nothing, and calling an empty std::function would throw.
    if (photo && m_onAttach)
        m_onAttach(*photo);
}

} // namespace vosk
