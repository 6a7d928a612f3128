#pragma once

#include "Core/ChatSession/TurnOutcome.h"

#include <QWidget>

namespace vosk {

// Beside a chat in a list, how its turn ended while the person was away: a
// blue dot when it finished, a red exclamation mark when it failed, an
// orange pause symbol when it paused. A decoration only: no taps, nothing
// for screen readers.
class ChatUnreadMark final : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotSide = 12;

    explicit ChatUnreadMark(TurnOutcome outcome, QWidget* parent = nullptr);

    TurnOutcome outcome() const { return m_outcome; }
    void setOutcome(TurnOutcome outcome);
    // The system symbol a failed or paused turn stands for; empty for the dot.
    QString symbolName() const;
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The symbols take the size of the body text.
    int symbolSide() const;

    TurnOutcome m_outcome;
};

} // namespace vosk
