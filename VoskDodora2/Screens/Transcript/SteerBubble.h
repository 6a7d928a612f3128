#pragma once

#include "Core/ChatSession/ChatSteer.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace vosk {

class FrameInWindowReporter;

// One steering message in the transcript, a bubble at the trailing edge like
// a sent prompt: dashed and with subdued text while the message waits to be
// handed to the running turn, solid with a steering wheel beside it once
// the agent has taken it. It can tell where its bubble is laid out, in the
// coordinates of its window, each time that changes while it is shown.
class SteerBubble final : public QWidget {
    Q_OBJECT

public:
    struct Item {
        ChatSteer steer;
        // On once the message was handed to the running turn.
        bool isDelivered = false;

        bool operator==(const Item&) const = default;
    };

    using FrameCallback = std::function<void(const QRectF& frame)>;

    static constexpr int minimumLeadingSpace = 60;
    static constexpr int spacing = 8;
    static constexpr int regularMaximumWidth = 540;
    static constexpr int paddingX = 16;
    static constexpr int paddingY = 10;
    static constexpr double cornerRadius = 20;

    // Without a callback the bubble draws the same and reports nothing.
    explicit SteerBubble(Item item, FrameCallback onBubbleFrameChange = {}, QWidget* parent = nullptr);

    const Item& item() const { return m_item; }
    // Animated, a change of delivery cross-fades the outlines and grows the
    // steering wheel in.
    void setItem(Item item, bool animated = false);
    // A regular width stops the bubble at 540; a compact one lets it take
    // all the room beside the leading space.
    bool isRegularWidth() const { return m_regularWidth; }
    void setRegularWidth(bool regular);

    QLabel* textLabel() const { return m_text; }
    // The bubble in its window's coordinates.
    QRectF bubbleFrame() const;
    // Whether the steering wheel is drawn.
    bool showsSymbol() const { return m_item.isDelivered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int symbolSide() const;
    int naturalBubbleWidth() const;
    int bubbleWidth(int width) const;
    int bubbleHeight(int bubbleWidth) const;
    // The bubble in the widget: the text with its padding.
    QRect bubbleRect() const;
    void applyItem();
    void layOut();

    Item m_item;
    bool m_regularWidth = true;
    QLabel* m_text;
    // 0 waiting, 1 delivered; between them while the looks cross-fade.
    double m_delivered = 0;
    QPointer<QVariantAnimation> m_deliveryAnimation;
    FrameInWindowReporter* m_reporter;
};

} // namespace vosk
