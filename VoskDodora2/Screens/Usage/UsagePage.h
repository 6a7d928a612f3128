#pragma once

#include "Screens/Usage/UsagePopoverPage.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace vosk {

// The usage popover's first page: the ChatGPT plan's windows with their
// reset times and a Refresh button, or the daily allowance with one bar
// per tier and the reset line, and at its foot the row that leads to the
// context page.
class UsagePage final : public UsagePopoverPage {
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

    // The reset line's text for a moment: the allowance's reset time and
    // the countdown to it, empty without one.
    QString resetLineText(const QDateTime& now) const;

protected:
    void build(QVBoxLayout* page, QWidget* body) override;

private:
    void addPlanSection(QVBoxLayout* page, QWidget* body);
    void addAllowanceSection(QVBoxLayout* page, QWidget* body);
    void addContextRow(QVBoxLayout* page, QWidget* body);
    // The reset line changes at the start of every minute.
    void scheduleResetLine();

    Actions m_actions;
    Clock m_now;
    QPointer<QLabel> m_resetLine;
    QTimer* m_minute;
};

} // namespace vosk
