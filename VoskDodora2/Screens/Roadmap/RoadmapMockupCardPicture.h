#pragma once

#include "Core/Roadmap/RoadmapItem.h"
#include "Screens/Roadmap/RoadmapMockupCardContent.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace vosk {

class RoadmapMockupImages;
class RoadmapMockupLoader;
class RoadmapMockupViewer;

// A milestone card's mockups as at most two fanned portrait cards, the front
// one held by a paperclip, their border orange while the milestone is being
// built. A click opens the first mockup in the viewer.
class RoadmapMockupCardPicture final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 208;
    static constexpr double cardCornerRadius = 14;
    static constexpr int frameWidth = 112;
    static constexpr double frontTurn = -4;
    static constexpr double backTurn = 3;
    static constexpr QPointF backShift{10, -8};

    RoadmapMockupCardPicture(QString projectLocation, std::vector<RoadmapMockup> mockups, RoadmapItemStatus status,
                             QWidget* parent = nullptr);
    RoadmapMockupCardPicture(QString projectLocation, std::vector<RoadmapMockup> mockups, RoadmapItemStatus status,
                             RoadmapMockupImages& images, QWidget* parent = nullptr);

    const RoadmapMockupCardContent& content() const { return m_content; }
    void setStatus(RoadmapItemStatus status);
    // Where the front card's untilted box lies, before it is turned.
    QRectF cardBox() const;
    // The viewer this picture opened, while it shows.
    RoadmapMockupViewer* viewer() const;

    QSize sizeHint() const override;

signals:
    void picturesLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RoadmapMockupLoader* loaderFor(const std::optional<RoadmapMockup>& mockup, std::optional<QImage>& image,
                                   RoadmapMockupImages& images);
    void paintCard(QPainter& painter, const std::optional<QImage>& image) const;
    void paintPaperclip(QPainter& painter) const;

    QString m_projectLocation;
    std::vector<RoadmapMockup> m_mockups;
    RoadmapMockupCardContent m_content;
    std::optional<QImage> m_front;
    std::optional<QImage> m_back;
    QPointer<RoadmapMockupViewer> m_viewer;
};

} // namespace vosk
