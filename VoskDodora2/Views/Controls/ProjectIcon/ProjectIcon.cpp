/*
 * Paints a project's tile as a blend of placeholder and icon image, with m_imageOpacity as the
 * mix. followIcons takes up the image the store holds now; refresh reads the repository type again
 * and asks the store to reload, and the store's iconsChanged signal leads back to followIcons.
 * Most causes of a refresh pass through scheduleRefresh, which merges them, while the end of
 * running work calls refresh directly. m_hasImage says what the store holds and m_image what is
 * drawn, so the two differ while an image fades out.
 */
#include "Views/Controls/ProjectIcon/ProjectIcon.h"

#include "Core/Application/AppNotifications.h"
#include "Views/Controls/ProjectIcon/ProjectIconLook.h"
#include "Views/Symbols/RepositoryArtwork.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVariantAnimation>

namespace vosk {

ProjectIcon::ProjectIcon(duzudevi::ProjectModel* project, int size, int cornerRadius, bool isRunning,
                         ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_cornerRadius(cornerRadius)
    , m_isRunning(isRunning)
    , m_icons(icons)
    , m_fade(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    m_fade->setDuration(ProjectIconLook::fadeMilliseconds);
    m_fade->setEasingCurve(ProjectIconLook::fadeCurve());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_imageOpacity = value.toDouble();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // This also runs after a fade-in, when the image must stay. Only when the store holds none
        // are both copies let go.
        if (!m_hasImage) {
            m_image = QImage();
            m_scaledImage = QImage();
        }
    });

    connect(&m_icons, &ProjectIconStore::iconsChanged, this, [this](const QString& changed) {
        if (changed == projectID())
            followIcons(isVisible());
    });
    // Any project's repository types may have changed, this one's among them.
    connect(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange, this, [this] {
        if (isVisible())
            scheduleRefresh();
    });
    connect(&AppNotifications::shared(), &AppNotifications::projectIconStoreDidChange, this,
            &ProjectIcon::heardIconChange);

    setProject(project);
    // setProject takes up the image only if id or folder differ from those of an empty tile; this
    // call covers the other case, such as a null project, without a fade.
    followIcons(false);
}

ProjectIcon::~ProjectIcon() = default;

duzudevi::ProjectModel* ProjectIcon::project() const
{
    return m_project;
}

void ProjectIcon::setProject(duzudevi::ProjectModel* project)
{
    // Without a live connection the call goes on even for an equal pointer: in the constructor, or
    // for null after the shown project was deleted.
    if (project == m_project && m_layoutConnection)
        return;
    // Read before m_project changes, so that another object with the same id and folder keeps the
    // type and image already shown.
    const QString previousID = projectID();
    const std::optional<QString> previousFolder = projectFolder();
    disconnect(m_layoutConnection);
    m_project = project;
    if (project) {
        m_layoutConnection = connect(project, &duzudevi::ProjectModel::layoutChanged, this, [this] {
            updateAccessibleName();
            update();
        });
    }
    if (projectID() != previousID || projectFolder() != previousFolder) {
        // Another project's type says nothing about this one.
        m_repoType.reset();
        followIcons(isVisible());
        // A hidden tile can wait, since showEvent asks for a refresh.
        if (isVisible())
            scheduleRefresh();
    }
    updateAccessibleName();
    update();
}

void ProjectIcon::setRunning(bool isRunning)
{
    // Only the step from true to false counts; a repeated false does nothing. Unlike a scheduled
    // refresh, this one also runs while the tile is hidden.
    const bool ended = m_isRunning && !isRunning;
    m_isRunning = isRunning;
    // The work may have written a new icon.
    if (ended)
        refresh();
}

QString ProjectIcon::fallbackImage() const
{
    // Without a folder there is no layout to go by (the model calls it an
    // empty folder): the tile shows the repository picture.
    const bool hasFolder = projectFolder().has_value();
    // hasFolder can be true only with a live project, so m_project is not null where its layout is
    // read.
    return ProjectIconLook::fallbackImage(hasFolder ? m_project->layout() : duzudevi::ProjectLayout::repository(),
                                          m_repoType);
}

QSize ProjectIcon::sizeHint() const
{
    return {m_size, m_size};
}

QString ProjectIcon::projectID() const
{
    return m_project ? m_project->id() : QString();
}

std::optional<QString> ProjectIcon::projectFolder() const
{
    return m_project ? m_project->url() : std::nullopt;
}

void ProjectIcon::refresh()
{
    if (!m_project)
        return;
    const std::optional<QString> folder = projectFolder();
    // Cleared first, so that a project without a folder or without a root entry does not keep its
    // old type.
    m_repoType.reset();
    if (folder) {
        const QMap<QString, RepoType> types = RunConfigurationStore::repoTypes(*folder);
        const auto root = types.constFind(QStringLiteral("."));
        if (root != types.cend())
            m_repoType = *root;
    }
    updateAccessibleName();
    update();
    // The image is not read here: a change comes back through iconsChanged. The store is asked
    // even when there is no folder.
    m_icons.refresh(m_project->id(), folder);
}

void ProjectIcon::scheduleRefresh()
{
    // Three requests before the event loop turns give one refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so that a request made during it queues another instead
            // of being lost.
            m_refreshPending = false;
            if (isVisible())
                refresh();
        },
        Qt::QueuedConnection);
}

void ProjectIcon::heardIconChange(const QString& place)
{
    if (isVisible() && ProjectIconLook::concernsProject(projectFolder(), place))
        scheduleRefresh();
}

void ProjectIcon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from a minimized window is no new appearance.
    if (!event->spontaneous())
        scheduleRefresh();
}

void ProjectIcon::followIcons(bool animated)
{
    const QImage image = m_icons.icon(projectID());
    const bool hasImage = !image.isNull();
    // Another image replaces the shown one at once; only appearing and
    // disappearing fade.
    if (hasImage)
        m_image = image;
    if (hasImage != m_hasImage) {
        // Set before fadeTo, which reads it to decide whether the image may be dropped, as does
        // the handler at the end of the fade.
        m_hasImage = hasImage;
        fadeTo(hasImage ? 1 : 0, animated);
    }
    updateAccessibleName();
    update();
}

void ProjectIcon::fadeTo(double opacity, bool animated)
{
    // Stopped first, or an earlier fade would go on overwriting the opacity set here.
    m_fade->stop();
    if (!animated) {
        m_imageOpacity = opacity;
        if (!m_hasImage)
            m_image = QImage();
        return;
    }
    // Starts from the opacity now shown: a fade-in turned back at 0.4 runs from 0.4 to 0 without a
    // jump.
    m_fade->setStartValue(m_imageOpacity);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void ProjectIcon::updateAccessibleName()
{
    // The image is decoration; the placeholder says what kind of project it is.
    setAccessibleName(m_hasImage ? QString() : ProjectIconLook::accessibleName(fallbackImage()));
}

void ProjectIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF tile(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0), QSizeF(m_size, m_size));
    const QPainterPath outline = ContinuousRoundedRect::path(tile, m_cornerRadius);
    painter.fillPath(outline, ProjectIconLook::tileColor(palette()));
    // At opacity 0.3 the placeholder is drawn at 0.7 and the image over it at 0.3. The ground was
    // filled before any opacity was set, so it stays the same throughout.
    if (m_imageOpacity < 1) {
        painter.setOpacity(1 - m_imageOpacity);
        drawPlaceholder(painter, tile);
    }
    if (m_imageOpacity > 0 && !m_image.isNull()) {
        painter.setOpacity(m_imageOpacity);
        drawImage(painter, tile, outline);
    }
}

void ProjectIcon::drawPlaceholder(QPainter& painter, const QRectF& tile) const
{
    const QString image = fallbackImage();
    const double edge = ProjectIconLook::symbolEdge(ProjectIconLook::symbolFont(m_size), font(), logicalDpiY());
    QRectF box(0, 0, edge, edge);
    box.moveCenter(tile.center());
    const QColor color = ProjectIconLook::symbolColor(palette());
    if (ProjectIconLook::isSystemSymbol(image))
        SystemSymbols::icon(image, color).paint(&painter, box.toAlignedRect());
    else
        RepositoryArtwork::draw(painter, box, color);
}

void ProjectIcon::drawImage(QPainter& painter, const QRectF& tile, const QPainterPath& outline)
{
    // The target may reach beyond the tile; the outline cuts off the rest when it is filled.
    const QRectF target = ProjectIconLook::aspectFillRect(tile, m_image.size());
    const double ratio = devicePixelRatioF();
    // Scaled once per image and screen, smoothly, rather than sampled down
    // from the large thumbnail at every paint.
    if (m_scaledImage.isNull() || m_scaledKey != m_image.cacheKey() || m_scaledRatio != ratio) {
        // A 512 by 256 image on a 32 pixel tile fills 64 by 32, which at a ratio of 1.5 becomes 96
        // by 48 pixels. At least one pixel each way keeps the divisions below from meeting zero.
        const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
        m_scaledImage = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = m_image.cacheKey();
        m_scaledRatio = ratio;
    }
    // Filling the outline with the image as a brush keeps the clipped
    // corners smooth.
    QTransform placement;
    // The scale applies to the image first and the move after it: 96 pixels shrink by 64 / 96 to
    // the target's width, then shift to its corner.
    placement.translate(target.x(), target.y());
    placement.scale(target.width() / m_scaledImage.width(), target.height() / m_scaledImage.height());
    QBrush brush(m_scaledImage);
    brush.setTransform(placement);
    painter.fillPath(outline, brush);
}

} // namespace vosk
