#pragma once

#include "Foundation/CrossThreadHandle.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

namespace vosk {

class RoadmapMockupImages;

// Loads one view's mockup picture off the GUI thread and hands it back
// there. A view that asks for another image id gets only the newest id's
// result: a late one for an earlier id is dropped.
class RoadmapMockupLoader final : public QObject {
    Q_OBJECT

public:
    enum class Size { thumbnail, picture };

    RoadmapMockupLoader(Size size, QString projectLocation, QObject* parent = nullptr);
    RoadmapMockupLoader(Size size, QString projectLocation, RoadmapMockupImages& images, QObject* parent = nullptr);
    ~RoadmapMockupLoader() override;

    void load(const QString& imageID);
    const QString& imageID() const { return m_imageID; }

signals:
    // On the GUI thread, for the id last asked for; none when it could not be read.
    void loaded(const QString& imageID, const std::optional<QImage>& image);

private:
    void deliver(const QString& imageID, const std::optional<QImage>& image);

    const Size m_size;
    const QString m_projectLocation;
    RoadmapMockupImages& m_images;
    QString m_imageID;
    duzudevi::CrossThreadHandle<RoadmapMockupLoader> m_handle;
};

} // namespace vosk
