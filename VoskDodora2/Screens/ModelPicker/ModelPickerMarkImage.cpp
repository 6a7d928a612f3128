#include "Screens/ModelPicker/ModelPickerMarkImage.h"

#include "Core/Models/HostedModelMarks.h"

#include <QHash>
#include <QImage>

#include <cmath>

namespace vosk::ModelPickerMarkImage {

namespace {

// The application's marks as read from disk, by name; a name that does not
// read stays null. Main thread only, never emptied: there are a handful.
const QImage& assetImage(const QString& name)
{
    static QHash<QString, QImage> images;
    auto found = images.find(name);
    if (found == images.end())
        found = images.insert(name, QImage(HostedModelMarks::iconAssetPath(name)));
    return *found;
}

} // namespace

QPixmap render(const ModelIcon& mark, const QColor& colour, qreal devicePixelRatio)
{
    const QImage& source = mark.kind == ModelIcon::Kind::asset ? assetImage(mark.assetName) : mark.downloaded;
    if (source.isNull())
        return {};
    const int pixels = int(std::lround(side * devicePixelRatio));
    QImage fitted = source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(maskedInColour(fitted, colour));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace vosk::ModelPickerMarkImage
