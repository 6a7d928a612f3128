#pragma once

#include "Git/GitCommitValues.h"

#include <QFont>
#include <QWidget>

class QLabel;

namespace vosk {

class TimedSpring;

// One commit of the history list: its message re-flowed for reading and cut
// to three lines until a tap opens it, over the short hash, the author and
// how long ago it was made. A message that fits in three lines takes no taps.
class CommitRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int collapsedLines = 3;

    CommitRow(duzudevi::GitCommitInfo commit, duzudevi::Date now, QWidget* parent = nullptr);

    const duzudevi::GitCommitInfo& commit() const { return m_commit; }
    const QString& message() const { return m_message; }
    bool isExpanded() const { return m_isExpanded; }
    // The message needs more than three lines at the row's width.
    bool isTruncated() const;
    void setExpanded(bool expanded);
    // The relative date counts from this moment.
    void setNow(duzudevi::Date now);

    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* dateLabel() const { return m_date; }
    // "Show more" or "Show less"; hidden while nothing is cut.
    QLabel* toggleLabel() const { return m_toggle; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The message's height with no limit at one width and font.
    struct MeasuredHeight {
        int width = -1;
        QFont font;
        int height = 0;
    };

    // The message's height at the label's width, with no limit and cut to three lines.
    int fullHeight() const;
    int collapsedHeight() const;
    void applyHeights(bool animated);
    void updateAccessibility();

    duzudevi::GitCommitInfo m_commit;
    QString m_message;
    bool m_isExpanded = false;
    QLabel* m_messageLabel;
    QLabel* m_date;
    QLabel* m_toggle;
    TimedSpring* m_spring;
    // Laying the message out is the row's costliest step, and every layout pass asks again.
    mutable MeasuredHeight m_measured;
};

} // namespace vosk
