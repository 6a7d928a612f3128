#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Screens/Transcript/LineLimitedLayout.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace vosk {

// One tool call in the activity log: its text in a small monospaced font,
// led by a checkmark once the call completed (drawn in over 0.3 s while
// the text brightens), pulsing while the call is live and the turn's clock
// runs.
class ToolLineRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 4;
    static constexpr double textPointSize = 11;
    static constexpr double symbolPointSize = 9;

    ToolLineRow(const QString& text, bool isCompleted, bool blinks, FrameTicker& ticker, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isCompleted() const { return m_isCompleted; }
    bool blinks() const { return m_blinks; }
    void setText(const QString& text);
    void setCompleted(bool completed);
    void setBlinks(bool blinks);
    // Shows another call at once, without drawing the checkmark in: a row
    // taken up again for another line of the log.
    void setLine(const QString& text, bool isCompleted, bool blinks);

    // The opacity of the whole row in the frame on screen.
    double opacity() const;
    // How far the checkmark has drawn in, 0 to 1.
    double completion() const { return m_completion; }
    // The text's colour strength: 0.5 while started, 0.7 once completed.
    double textOpacity() const { return 0.5 + 0.2 * m_completion; }
    bool isPulsing() const { return !m_frames.isPaused(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    int symbolSide() const;
    int textLeft() const;
    const LineLimitedLayout::Lines& linesFor(int width) const;
    void subscribe();

    QString m_text;
    bool m_isCompleted;
    bool m_blinks;
    double m_completion;
    duzudevi::Date m_date;
    QVariantAnimation* m_completing;
    FrameTicker& m_ticker;
    bool m_subscribed;
    FrameTicker::Subscription m_frames;
    // The last layout, by width: a layout asks again and again.
    mutable std::optional<std::pair<int, LineLimitedLayout::Lines>> m_lines;
};

} // namespace vosk
