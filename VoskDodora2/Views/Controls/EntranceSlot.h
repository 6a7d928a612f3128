#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

namespace vosk {

// Holds one widget and shows it faded and moved down by a few points while
// it makes its entrance, without changing the room it takes in a layout, so
// the elements around it stand still. Main thread.
class EntranceSlot final : public QWidget {
    Q_OBJECT

public:
    // Takes the content; it starts fully shown, in place.
    explicit EntranceSlot(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    double contentOpacity() const;
    double contentOffset() const { return m_offset; }

    // Opacity is held to 0…1; the offset moves the content down, in points.
    void setAppearance(double opacity, double offset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    QWidget* m_content;
    QGraphicsOpacityEffect* m_opacity;
    double m_offset = 0;
};

} // namespace vosk
