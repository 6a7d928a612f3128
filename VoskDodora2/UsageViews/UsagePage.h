#pragma once

#include "UsageViews/UsageRingState.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace vosk {

// The usage popover's first page: the ChatGPT plan's windows with their
// reset times and a Refresh button, or the daily allowance with one bar
// per tier and the reset line, and at its foot the row that leads to the
// context page. It keeps no state of its own: a new snapshot rebuilds it.
class UsagePage final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openContext;
        // Reads the plan's usage again, past the once-a-minute limit.
        std::function<void()> refresh;
    };
    using Clock = std::function<QDateTime()>;

    UsagePage(UsageRingState state, Actions actions, Clock now = &QDateTime::currentDateTime,
              QWidget* parent = nullptr);

    const UsageRingState& state() const { return m_state; }
    // Builds the page anew for a changed snapshot; the same one changes nothing.
    void setState(UsageRingState state);

    // The reset line's text for a moment: the allowance's reset time and
    // the countdown to it, empty without one.
    QString resetLineText(const QDateTime& now) const;

private:
    void rebuild();
    void addPlanSection(QVBoxLayout* page, QWidget* body);
    void addAllowanceSection(QVBoxLayout* page, QWidget* body);
    void addContextRow(QVBoxLayout* page, QWidget* body);
    // The reset line changes at the start of every minute.
    void scheduleResetLine();

    UsageRingState m_state;
    Actions m_actions;
    Clock m_now;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    QPointer<QLabel> m_resetLine;
    QTimer* m_minute;
};

} // namespace vosk
