#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vosk {

// A small window that opens beside the button that asked for it and closes
// when the person clicks elsewhere or presses Escape (a Qt popup). It sits
// below its anchor, or above it where the screen has no room below, and
// keeps to that side while its content grows or shrinks.
class AnchoredPopover final : public QWidget {
    Q_OBJECT

public:
    // Where a popover of the given size goes for an anchor (both in screen
    // coordinates): centred on the anchor, `gap` away from it, below unless
    // only above has room, and held inside the screen's area.
    struct Placement {
        QRect frame;
        bool above = false;

        bool operator==(const Placement&) const = default;
    };
    static Placement place(const QRect& anchor, const QSize& size, const QRect& screenArea, int gap,
        std::optional<bool> keepAbove = std::nullopt);

    static constexpr int gap = 6;

    explicit AnchoredPopover(QWidget* anchor);

    // The popover's content, owned by it; its size decides the popover's.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Shows the popover at its anchor and gives it the focus.
    void present();
    bool isAbove() const { return m_above; }

    // Runs the action once the popover has hidden, on a later turn of the
    // event loop, while the anchor still exists: what a choice in the
    // popover starts (a sheet, a sign-in) must not open over it.
    void runAfterHiding(std::function<void()> action);

signals:
    // The popover hid: the person clicked elsewhere, pressed Escape, or
    // the owner closed it.
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void moveToAnchor(std::optional<bool> keepAbove);

    QPointer<QWidget> m_anchor;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    bool m_above = false;
    std::function<void()> m_afterHiding;
};

} // namespace vosk
