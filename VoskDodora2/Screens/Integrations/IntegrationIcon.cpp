/*
 * Draws an integration's square icon, choosing afresh at each paint between a bare device symbol,
 * a stored picture and a tile with a symbol. paintEvent() asks the static drawing() for the choice
 * and then only renders it. drawing() tries the device kinds first, then storedImage(), then falls
 * back to symbolName(). Decoded pictures are shared by all icons through one mutex-guarded cache,
 * so repainting does not normally decode the file again.
 */
#include "Screens/Integrations/IntegrationIcon.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Integrations/IntegrationStore.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace vosk {
namespace {

using duzudevi::DeviceIntegrationKind;

QString deviceSymbol(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return QStringLiteral("calendar");
    case DeviceIntegrationKind::reminders:
        return QStringLiteral("checklist");
    case DeviceIntegrationKind::contacts:
        return QStringLiteral("person.crop.circle");
    case DeviceIntegrationKind::photos:
        return QStringLiteral("photo.on.rectangle");
    case DeviceIntegrationKind::maps:
        return QStringLiteral("map");
    }
    // Reached only for a value outside the listed kinds; such a value gets the same symbol as a
    // general server.
    return QStringLiteral("server.rack");
}

// The decoded icons of the process, by file path. Entries may be dropped
// when the cache is full and are then read from disk again; a changed file
// is not read again.
class IconImageCache {
public:
    static IconImageCache& shared()
    {
        static IconImageCache cache;
        return cache;
    }

    std::optional<QImage> image(const QString& path)
    {
        // The image is copied out while the lock is held. A later insert may evict and delete the
        // cached object, so its pointer must not leave this method.
        const std::lock_guard lock(m_mutex);
        if (const QImage* image = m_images.object(path))
            return *image;
        return std::nullopt;
    }

    void insert(const QString& path, const QImage& image)
    {
        const std::lock_guard lock(m_mutex);
        // The cost is in kilobytes, to match capacity, and at least 1 so that a tiny image still
        // counts. A 256 x 256 image at 4 bytes a pixel costs 256, so 256 of them fill the cache.
        // QCache owns the new object and deletes it at once if it alone costs more than the limit.
        m_images.insert(path, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    }

private:
    // Kilobytes of decoded pixels.
    static constexpr qsizetype capacity = 64 * 1024;

    IconImageCache() { m_images.setMaxCost(capacity); }

    std::mutex m_mutex;
    QCache<QString, QImage> m_images;
};

std::optional<DeviceIntegrationKind> iconDeviceKind(const IntegrationIcon::Source& source)
{
    if (const auto* kind = std::get_if<DeviceIntegrationKind>(&source))
        return *kind;
    // A string source can also name a device kind by its raw value; any other string gives no kind
    // here and is treated as an integration id.
    return duzudevi::DeviceIntegrationKinds::fromRawValue(std::get<QString>(source));
}

int scaledSide(int size, double factor)
{
    // Rounds to the nearest whole pixel: at size 28 a factor of 0.55 gives 15.4, so 15, and 0.45
    // gives 12.6, so 13.
    return static_cast<int>(std::lround(size * factor));
}

} // namespace

IntegrationIcon::IntegrationIcon(Source source, int size, const IntegrationsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_size(size)
    , m_model(model)
{
    setFixedSize(size, size);
    hideFromAccessibility(this);
    if (model)
        connect(model, &IntegrationsModel::integrationsChanged, this, qOverload<>(&QWidget::update));
}

IntegrationIcon::Drawing IntegrationIcon::drawing(const Source& source, int size, const IntegrationsModel* model)
{
    if (const auto kind = iconDeviceKind(source))
        return {Drawing::Kind::symbol, deviceSymbol(*kind), scaledSide(size, 0.55), {}};
    // A source holding a device kind has returned above, so the variant holds a string here and
    // std::get cannot throw.
    const QString& id = std::get<QString>(source);
    if (model) {
        if (auto image = storedImage(id, model->store()))
            return {Drawing::Kind::image, {}, 0, std::move(*image)};
    }
    return {Drawing::Kind::tile, symbolName(source, model), scaledSide(size, 0.45), {}};
}

QString IntegrationIcon::symbolName(const Source& source, const IntegrationsModel* model)
{
    if (const auto kind = iconDeviceKind(source))
        return deviceSymbol(*kind);
    const auto integration = model ? model->integration(std::get<QString>(source)) : std::nullopt;
    // Without a model, or for an id the model does not know, this test fails and the server symbol
    // is used.
    if (integration && integration->kind.httpAPI())
        return QStringLiteral("network");
    return QStringLiteral("server.rack");
}

std::optional<QImage> IntegrationIcon::storedImage(const QString& integrationID, const duzudevi::IntegrationStore* store)
{
    const std::optional<QString> folder = store ? store->integrationFolder(integrationID) : std::nullopt;
    if (!folder)
        return std::nullopt;
    const QString path = QDir(*folder).filePath(duzudevi::IntegrationStore::iconFileName);
    // Checked before the cache is asked, so an icon whose file was deleted stops showing even
    // while its decoded image is still held.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    auto& cache = IconImageCache::shared();
    if (auto cached = cache.image(path))
        return cached;
    QImage image(path);
    // A failed decode is not cached, so the file is tried again at the next paint.
    if (image.isNull())
        return std::nullopt;
    cache.insert(path, image);
    return image;
}

qreal IntegrationIcon::cornerRadius(int size)
{
    return size * 0.25;
}

QSize IntegrationIcon::sizeHint() const
{
    return {m_size, m_size};
}

void IntegrationIcon::paintEvent(QPaintEvent*)
{
    // m_model is a QPointer, so once the model is destroyed this passes null and the icon falls
    // back to what can be drawn without one.
    const Drawing shown = drawing(m_source, m_size, m_model.data());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    const QPainterPath clip = ContinuousRoundedRect::path(square, cornerRadius(m_size));
    painter.setClipPath(clip);
    if (shown.kind == Drawing::Kind::image) {
        // The picture covers the square and keeps its proportions. A 200 x 100 image in a 40
        // square becomes 80 x 40, and once centred the clip cuts 20 off the left and right.
        const QSizeF filled = QSizeF(shown.image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), filled);
        target.moveCenter(square.center());
        painter.drawImage(target, shown.image);
        return;
    }
    if (shown.kind == Drawing::Kind::tile)
        painter.fillPath(clip, HierarchicalColor::quaternary(palette()));
    // On a tile the symbol takes the secondary colour; a device symbol stands directly on the
    // window and takes its text colour.
    const QColor tint = shown.kind == Drawing::Kind::tile ? standardColor(StandardColor::secondary, palette())
                                                          : palette().color(QPalette::WindowText);
    QRectF symbol(0, 0, shown.symbolSide, shown.symbolSide);
    symbol.moveCenter(square.center());
    SystemSymbols::icon(shown.symbolName, tint).paint(&painter, symbol.toRect());
}

} // namespace vosk
