#pragma once

#include "Core/Accounts/SipsBalance.h"

#include <QDateTime>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class HomeAllowanceNote;

// The small line beside the home bottle's foot: the share of today's
// allowance left ("42%") and, while the note is shown or when little is
// left, a short explanation that slides in from 6 points to the left.
// It reports its frame in the window to the note, and an empty frame when
// it leaves the screen. It takes no clicks itself. Main thread.
class HomeAllowanceRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int itemSpacing = 4;
    static constexpr double explanationShift = 6;

    HomeAllowanceRow(HomeAllowanceNote& note, std::function<QDateTime()> now, QWidget* parent = nullptr);

    // The balance to show; no line without a percentage left.
    void setBalance(const std::optional<SipsBalance>& balance);
    bool hasLine() const { return m_percent.has_value(); }
    QString percentText() const;
    // What follows the percentage now; none or empty shows nothing.
    const std::optional<QString>& explanation() const { return m_explanation; }
    QSize sizeHint() const override;
    QFont rowFont() const;

signals:
    // The row's texts changed its natural size; whoever places it does so again.
    void naturalSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Hands the row's frame in the window to the note.
    void reportFrame();
    void refresh();
    void scheduleMinuteRefresh();
    void paintExplanation(QPainter& painter, const QString& text, double x, double presence) const;

    HomeAllowanceNote& m_note;
    std::function<QDateTime()> m_now;
    std::optional<SipsBalance> m_balance;
    std::optional<int> m_percent;
    std::optional<QString> m_explanation;
    std::optional<QString> m_leavingExplanation;
    QVariantAnimation m_transition;
    QTimer m_minuteRefresh;
};

} // namespace vosk
