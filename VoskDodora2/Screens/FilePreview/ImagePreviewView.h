#pragma once

#include <QImage>
#include <QWidget>

namespace vosk {

// One picture, as large as fits the view with its proportions kept and
// never larger than its own size, centred. GUI thread only.
class ImagePreviewView final : public QWidget {
    Q_OBJECT

public:
    explicit ImagePreviewView(QWidget* parent = nullptr);

    void setImage(QImage image);
    const QImage& image() const { return m_image; }

    // Where the picture goes in a view of the given size.
    static QRectF placement(QSizeF imageSize, QSizeF view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace vosk
