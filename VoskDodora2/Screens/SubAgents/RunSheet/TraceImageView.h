#pragma once

#include "Core/SubAgentRuns/RunSheet/TraceImages.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace vosk {

// One picture a tool call kept, under the call's line: a 120 × 160 placeholder
// until its bytes are decoded (for good when they are no picture), then the
// picture scaled to fit, with rounded corners and a fine border. Collapsed it
// is at most 260 points high; opened it takes the whole width. A tap on the
// picture asks to open or close it; the owner decides and binds it again.
// Decoding starts when the view comes on screen and never runs twice for the
// same picture.
class TraceImageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;

    TraceImageView(TraceImages& images, QWidget* parent = nullptr);

    // Shows the picture of that step and position; a picture decoded before
    // shows at once.
    void bind(const TraceImages::Key& key, const QByteArray& data, bool isExpanded);

    const TraceImages::Key& key() const { return m_key; }
    bool isExpanded() const { return m_isExpanded; }
    // The decoded picture; none while decoding and when the bytes are no picture.
    std::optional<QImage> image() const;
    bool showsPlaceholder() const { return !image(); }
    // Where the picture (or the placeholder) is drawn: the tap target.
    QRect frameRect() const;
    QRect frameRect(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggleRequested();
    // The picture was decoded: the view's height changed.
    void pictureArrived();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void decodedPicture(int stepID, int index);
    void refreshAccessibility();

    TraceImages& m_images;
    TraceImages::Key m_key;
    QByteArray m_data;
    bool m_isExpanded = false;
    // Decoding finished for the bound bytes (a null picture when they are none).
    std::optional<QImage> m_image;
    double m_opacity = 1;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace vosk
