#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QPainter;

namespace vosk {

class GitHubAvatarLoader;

// An owner's picture: a square of the given side clipped to a rounded
// square for an organisation (corners at 0.22 of the side) or to a circle
// for a person, with a hairline border inside the shape. The picture fills
// the square, cropped; until it arrives, and when there is none or it could
// not be loaded, the plain secondary fill shows. Hidden from accessibility.
class GitHubAvatar final : public QWidget {
    Q_OBJECT

public:
    // The loader fetches (and keeps) the pictures; its owner keeps it alive.
    GitHubAvatar(std::optional<QUrl> address, bool isOrganization, int side, GitHubAvatarLoader* loader,
                 QWidget* parent = nullptr);

    // The clipping shape of the square.
    static QPainterPath shape(const QRectF& square, bool isOrganization);
    // Draws the avatar into the square; a null picture draws the fill.
    static void paint(QPainter& painter, const QRectF& square, const QImage& picture, bool isOrganization,
                      const QPalette& palette);

    bool showsPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takePicture(const QUrl& address);

    std::optional<QUrl> m_address;
    bool m_isOrganization;
    QPointer<GitHubAvatarLoader> m_loader;
    QImage m_picture;
};

} // namespace vosk
