#pragma once

#include "Foundation/Date.h"
#include "Views/Animation/FrameTicker.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace vosk {

// One line of text, with an optional dimmer hint after it, in whatever width
// it is given. A line that fits stands still at the leading edge; a longer
// one rests, then slides left until a second copy behind it has taken its
// place, and starts again, with soft edges. Its position is a pure function
// of the ticker's time since the series began; only a scrolling line takes
// frames, and none while it rests.
class MarqueeText final : public QWidget {
    Q_OBJECT

public:
    static constexpr double restSeconds = 1.5;
    static constexpr double pointsPerSecond = 28;
    static constexpr double gap = 40;
    static constexpr double fadeWidth = 10;
    // A line this much wider than the space still stands.
    static constexpr double tolerance = 0.5;

    MarqueeText(QString text, QFont font, std::optional<QString> hint, QWidget* parent = nullptr);
    MarqueeText(QString text, QFont font, std::optional<QString> hint, FrameTicker& ticker, QWidget* parent = nullptr);
    ~MarqueeText() override;

    static bool isScrolling(double textWidth, double containerWidth);
    // How far left the line has moved that long after its series began.
    static double offset(double elapsedSeconds, double textWidth);
    // What stands between the text and its hint: a full stop unless the
    // text ends in one of its own.
    static QString separator(const QString& text);
    static QString accessibilityLabel(const QString& text, const std::optional<QString>& hint);
    // The text, the separator and the hint, as drawn.
    static QString line(const QString& text, const std::optional<QString>& hint);

    const QString& text() const { return m_text; }
    // Starts a new series from rest.
    void setText(QString text);
    double textWidth() const;
    bool isScrolling() const { return isScrolling(textWidth(), width()); }
    // Where the line stands at the last frame drawn.
    double currentOffset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    std::unique_ptr<QTextLayout> layOutLine() const;
    void restart();
    void onFrame(duzudevi::Date date);
    int lineHeight() const;

    FrameTicker& m_ticker;
    QString m_text;
    QFont m_font;
    std::optional<QString> m_hint;
    std::unique_ptr<QTextLayout> m_layout;
    // The line's glyphs: the text with its separator, and the hint.
    QList<QGlyphRun> m_textRuns;
    QList<QGlyphRun> m_hintRuns;
    duzudevi::Date m_start;
    duzudevi::Date m_date;
    bool m_wasScrolling = false;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
