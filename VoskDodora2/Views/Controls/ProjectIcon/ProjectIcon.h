#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QPainterPath;
class QVariantAnimation;

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class ProjectIconStore;

// The square tile that stands for a project: its icon image from the store,
// or a placeholder for the kind of project on a soft rounded ground. It keeps
// itself current: on coming on screen, on being given another project, on
// any change of a run configuration, on a note that an icon inside the
// project's folder changed, and when the project's running work ends, it
// reads the root repository's type again and asks the store to reload the
// icon. Main thread only.
class ProjectIcon : public QWidget {
    Q_OBJECT

public:
    // size and cornerRadius in pixels; isRunning: whether work of the project
    // runs (callers that do not follow it pass false).
    ProjectIcon(duzudevi::ProjectModel* project, int size, int cornerRadius, bool isRunning, ProjectIconStore& icons,
                QWidget* parent = nullptr);
    ~ProjectIcon() override;

    duzudevi::ProjectModel* project() const;
    // Shows another project; a project of another id or folder is refreshed
    // while the tile is on screen.
    void setProject(duzudevi::ProjectModel* project);
    bool isRunning() const { return m_isRunning; }
    // Work that ends (true to false) refreshes the tile at once.
    void setRunning(bool isRunning);

    int tileSize() const { return m_size; }
    int cornerRadius() const { return m_cornerRadius; }
    // The root repository's type as last read; none until the first refresh.
    const std::optional<RepoType>& repoType() const { return m_repoType; }
    // The placeholder for the project as it stands.
    QString fallbackImage() const;
    // Whether the store holds an image for the project.
    bool hasImage() const { return m_hasImage; }
    // How far the image has faded in: 1 shows only the image, 0 only the placeholder.
    double imageOpacity() const { return m_imageOpacity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Refreshes on the next turn of the event loop, once however often asked,
    // and only while the tile is still on screen then.
    void scheduleRefresh();
    void heardIconChange(const QString& place);
    // Takes up the store's image of the project; appearing and disappearing
    // fade while the tile is on screen.
    void followIcons(bool animated);
    void fadeTo(double opacity, bool animated);
    void updateAccessibleName();
    void drawPlaceholder(QPainter& painter, const QRectF& tile) const;
    void drawImage(QPainter& painter, const QRectF& tile, const QPainterPath& outline);
    QString projectID() const;
    std::optional<QString> projectFolder() const;

    QPointer<duzudevi::ProjectModel> m_project;
    QMetaObject::Connection m_layoutConnection;
    const int m_size;
    const int m_cornerRadius;
    bool m_isRunning;
    ProjectIconStore& m_icons;
    std::optional<RepoType> m_repoType;
    bool m_refreshPending = false;

    bool m_hasImage = false;
    // The image drawn, kept while it fades out after the store dropped it.
    QImage m_image;
    // m_image scaled to fill the tile at the screen's pixel ratio.
    QImage m_scaledImage;
    qint64 m_scaledKey = 0;
    double m_scaledRatio = 0;
    double m_imageOpacity = 0;
    QVariantAnimation* m_fade;
};

} // namespace vosk
