#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vosk {

class RoadmapGlyphImage;

// The bubble that stands in place of a prompt that started a roadmap
// milestone: at the trailing edge, on tinted glass, the milestone's icon,
// the caption "Roadmap milestone" and its title, with the pictures that
// went with the request above it, hanging into its top. With a tap action
// it is a button with a chevron; without one it is inert.
class RoadmapItemStartBubble final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumLeadingSpace = 60;
    static constexpr int spacing = 12;
    static constexpr int textSpacing = 3;
    static constexpr int paddingX = 16;
    static constexpr int paddingY = 12;
    static constexpr double cornerRadius = 20;
    static constexpr int glyphSide = 24;
    // The pictures hang into the bubble's top: shifted without taking room.
    static constexpr int mockupsShift = 35;
    static constexpr int mockupsTopPadding = 12;
    static constexpr double glassTintOpacity = 0.7;

    RoadmapItemStartBubble(QString title, std::optional<QImage> glyph, QList<QImage> mockupImages,
                           std::function<void()> onTap, QWidget* parent = nullptr);

    // What assistive technologies read for the bubble.
    static QString accessibilityLabel(const QString& title);

    // Shows the icon, or none.
    void setGlyph(std::optional<QImage> glyph);

    // The glass bubble; a button exactly when it has a tap action.
    QWidget* bubble() const { return m_bubble; }
    QLabel* captionLabel() const { return m_caption; }
    QLabel* titleLabel() const { return m_title; }
    // Null without an icon.
    RoadmapGlyphImage* glyphImage() const { return m_glyph; }
    // Null without a tap action.
    QLabel* chevron() const { return m_chevron; }
    // The row of pictures; null without any.
    QWidget* mockups() const { return m_mockups; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Placement {
        QRect mockups;
        QRect bubble;
        int height = 0;
    };

    void applyColors();
    int fixedBubbleWidth() const;
    int naturalBubbleWidth() const;
    int rowHeight(int bubbleWidth) const;
    Placement place(int width) const;
    void layOut();
    void layOutBubble();
    void paintBubble(QPainter& painter, const QWidget& bubble, bool isPressed) const;

    QWidget* m_mockups = nullptr;
    QWidget* m_bubble;
    RoadmapGlyphImage* m_glyph = nullptr;
    QLabel* m_caption;
    QLabel* m_title;
    QLabel* m_chevron = nullptr;
};

} // namespace vosk
