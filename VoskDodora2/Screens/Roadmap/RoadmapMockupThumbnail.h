#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace vosk {

class RoadmapMockupImages;
class RoadmapMockupLoader;

// One mockup as a rounded portrait thumbnail, 6 wide to 13 high: its picture
// filling the box once loaded, a placeholder symbol on a faint ground until
// then or when the picture cannot be read.
class RoadmapMockupThumbnail final : public QWidget {
    Q_OBJECT

public:
    static constexpr double aspectRatio = 6.0 / 13.0;

    RoadmapMockupThumbnail(QString projectLocation, QString imageID, int height, double cornerRadius,
                           QWidget* parent = nullptr);
    RoadmapMockupThumbnail(QString projectLocation, QString imageID, int height, double cornerRadius,
                           RoadmapMockupImages& images, QWidget* parent = nullptr);

    static int widthFor(int height);
    // A thumbnail's face in the box: the ground, the picture filling it (or
    // the placeholder symbol) and the border, within the rounded corners.
    static void paint(QPainter& painter, const QRectF& box, double cornerRadius, const std::optional<QImage>& image,
                      const QColor& borderColor, double borderWidth, const QPalette& palette);

    // Drawn inside the edge along the rounded corners.
    void setBorder(QColor color, double width);
    QColor borderColor() const { return m_borderColor; }
    double borderWidth() const { return m_borderWidth; }

    const QString& imageID() const { return m_imageID; }
    // Keeps the previous picture until the new one has loaded.
    void setImageID(QString imageID);
    const std::optional<QImage>& thumbnail() const { return m_thumbnail; }

signals:
    void thumbnailLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageID;
    double m_cornerRadius;
    RoadmapMockupLoader* m_loader;
    std::optional<QImage> m_thumbnail;
    QColor m_borderColor = Qt::transparent;
    double m_borderWidth = 0;
};

} // namespace vosk
