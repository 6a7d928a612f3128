/*
 * Covers a window with a black view of one mockup. present() creates, shows and focuses it and
 * runs the opening zoom from the source widget; dismiss(), reached by the close button or Escape,
 * runs the zoom back and then deletes the viewer. The full picture loads meanwhile and appears in
 * a portrait box below the title bar. Because the viewer deletes itself, whoever keeps the
 * returned pointer must expect it to go away.
 */
#include "Screens/Roadmap/RoadmapMockupViewer.h"

#include "Screens/Roadmap/AspectFilled.h"
#include "Screens/Roadmap/RoadmapMockupImages.h"
#include "Screens/Roadmap/RoadmapMockupLoader.h"
#include "Screens/Roadmap/RoadmapSurface.h"
#include "Views/Animation/ZoomTransition.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

// Also the side of the close button and the width of the spacer opposite it, which must match for
// the title to stay centred.
constexpr int barHeight = 44;
constexpr int barMargin = 12;
constexpr int verticalPadding = 8;
constexpr int spacing = 16;
constexpr int boxMargin = 24;

QAbstractButton* makeCloseButton(QWidget* parent, std::function<void()> onClose)
{
    auto* button = qobject_cast<QAbstractButton*>(RoadmapSurface::make(
        [](const QRectF& bounds) {
            QPainterPath circle;
            circle.addEllipse(bounds);
            return circle;
        },
        [](QPainter& painter, const QWidget& face, bool isPressed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, isPressed ? 70 : 40));
            painter.drawEllipse(QRectF(face.rect()));
            // A QRect's centre is a whole pixel: (21, 21) for this 44 by 44 button, so the 18 wide
            // symbol starts at (12, 12).
            const QRect symbol = QRect(0, 0, 18, 18).translated(face.rect().center() - QPoint(9, 9));
            SystemSymbols::icon(QStringLiteral("xmark"), Qt::white).paint(&painter, symbol);
        },
        std::move(onClose), parent));
    button->setFixedSize(barHeight, barHeight);
    button->setAccessibleName(QObject::tr("Close"));
    return button;
}

} // namespace

RoadmapMockupViewer* RoadmapMockupViewer::present(QWidget* source, QString projectLocation, RoadmapMockup mockup,
                                                  std::function<void()> onClosed)
{
    auto* viewer = new RoadmapMockupViewer(std::move(projectLocation), std::move(mockup), RoadmapMockupImages::shared(),
                                           source->window());
    // Must be set before the zoom below, which starts from sourceRect().
    viewer->m_source = source;
    // With the source as context, the callback is dropped if the source is destroyed first.
    if (onClosed)
        connect(viewer, &RoadmapMockupViewer::closed, source, std::move(onClosed));
    // A child added to a window that is already visible stays hidden until shown, and raising it
    // puts it above its siblings.
    viewer->show();
    viewer->raise();
    // Without the focus, Escape would go to another widget.
    viewer->setFocus(Qt::PopupFocusReason);
    ZoomTransition::run(viewer, viewer->sourceRect(), viewer->parentWidget()->rect(), 0, 1);
    return viewer;
}

RoadmapMockupViewer::RoadmapMockupViewer(QString projectLocation, RoadmapMockup mockup, RoadmapMockupImages& images,
                                         QWidget* window)
    : QWidget(window)
    , m_mockup(std::move(mockup))
    , m_loader(new RoadmapMockupLoader(RoadmapMockupLoader::Size::picture, std::move(projectLocation), images, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The children inherit this palette, which makes the title white on the black ground.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    // The window must not be null: its size is read here, and its resizes are watched from now on.
    setGeometry(window->rect());
    window->installEventFilter(this);

    m_close = makeCloseButton(this, [this] { dismiss(); });
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(m_mockup.title);
    QFont titleFont = TextStyles::font(TextStyle::Subheadline);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(barMargin, 0, barMargin, 0);
    bar->addWidget(m_close);
    bar->addWidget(m_title, 1);
    // Balances the close button, so that the title stays centred.
    bar->addSpacing(barHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    column->addLayout(bar);
    column->addStretch(1);

    connect(m_loader, &RoadmapMockupLoader::loaded, this, [this](const QString&, const std::optional<QImage>& image) {
        m_picture = image;
        update();
        emit pictureLoaded();
    });
    // Without an image id nothing is loaded, and the box stays a faint empty shape.
    if (m_mockup.imageID)
        m_loader->load(*m_mockup.imageID);
}

QRect RoadmapMockupViewer::pictureBox() const
{
    // In a 1000 by 800 window the room is 952 by 724, after 24 on each side, 8 + 44 + 16 = 68
    // above and 8 below. The largest 6 to 13 box in it is 334 by 724.
    const QRect room = rect().adjusted(boxMargin, verticalPadding + barHeight + spacing, -boxMargin, -verticalPadding);
    const QSize box = QSize(6, 13).scaled(room.size(), Qt::KeepAspectRatio);
    return {room.center() - QPoint(box.width() / 2, box.height() / 2), box};
}

void RoadmapMockupViewer::dismiss()
{
    // A second Escape or click during the zoom out must not start another one or emit closed()
    // twice.
    if (m_isClosing)
        return;
    m_isClosing = true;
    ZoomTransition::run(this, geometry(), sourceRect(), 1, 0, [this] {
        emit closed();
        // Deletion waits for the event loop, so the viewer outlives this callback and the
        // receivers of closed().
        deleteLater();
    });
}

QRect RoadmapMockupViewer::sourceRect() const
{
    // Without a source the zoom uses the whole window.
    if (!m_source)
        return parentWidget()->rect();
    // Worked out anew on each call, so the closing zoom ends where the source lies by then, even
    // if it has scrolled or moved. mapTo() needs the parent to be an ancestor of the source, which
    // holds because present() takes the source's own window.
    return QRect(m_source->mapTo(parentWidget(), QPoint(0, 0)), m_source->size());
}

void RoadmapMockupViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    const QRectF box(pictureBox());
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    // This faint ground is what shows until the picture arrives, or for good when it cannot be
    // read.
    painter.fillPath(shape, QColor(255, 255, 255, 30));
    if (m_picture) {
        painter.setClipPath(shape);
        painter.drawImage(aspectFilled(m_picture->size(), box), *m_picture);
    }
}

void RoadmapMockupViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Keeps covering the window as it is resized.
bool RoadmapMockupViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Stops following once closing has begun, so that a resize does not set the full size again
    // during the zoom out.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_isClosing)
        setGeometry(parentWidget()->rect());
    // The event is only observed here, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace vosk
