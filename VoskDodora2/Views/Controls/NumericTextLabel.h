#pragma once

#include "Views/Animation/Transition.h"

#include <QLabel>
#include <QPointer>

#include <optional>
#include <vector>

class QVariantAnimation;

namespace vosk {

// A plain-text label for a count whose changes roll: the characters that
// differ from the text before slide out and fade while the new ones slide
// in from the other side (up when the count rises, down when it falls); the
// characters that stay the same stand still. Under reduced motion the
// changed characters only cross-fade. Main thread.
class NumericTextLabel final : public QLabel {
    Q_OBJECT

public:
    explicit NumericTextLabel(QWidget* parent = nullptr);

    // Shows the count's text, rolling in with that timing from the text of
    // the count before (the first count rolls in from nothing).
    void setCount(qint64 count, const QString& text, const Transition::Animation& roll);
    // Shows the count's text at once, ending a roll that is running: for
    // counts that must not move at all.
    void showCount(qint64 count, const QString& text);

    bool isRolling() const;
    // How far the running roll has come, 0 to 1.
    double rollProgress() const { return m_progress; }
    // For each character of the new text, whether it rolls in (in the font given).
    static std::vector<bool> rollingCharacters(const QString& from, const QString& to, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the rolling characters of one text stand in a frame of the roll.
    struct RollStep {
        double shift;
        double opacity;
        // The still characters are drawn once, with the new text.
        bool drawsStill;
    };

    void setProgress(double progress);
    void paintCharacters(
        QPainter& painter, const QString& text, const std::vector<bool>& rolling, const RollStep& step) const;

    std::optional<qint64> m_count;
    QString m_previousText;
    bool m_rises = true;
    QPointer<QVariantAnimation> m_roll;
    double m_progress = 1;
};

} // namespace vosk
