#pragma once

#include "Screens/Usage/UsageRingEnvironment.h"
#include "Screens/Usage/UsageRingState.h"

#include "Foundation/CancellationToken.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

namespace vosk {

class AnchoredPopover;
class ContextPage;
class NoltBottleMeter;
class UsagePage;
class UsagePages;

// The composer's usage meter: a small bottle that empties as the chat
// nears its tightest limit (the ChatGPT plan's windows, the free
// allowance and the model's tier, else the context window) and turns red
// above 90 %. Clicking it opens the popover with the usage and context
// pages. While it is on screen and the application is in front, a
// ChatGPT-plan chat reads the plan's usage every minute; the account state throttles
// the reads, so several open composers read once. Absent (hidden, taking
// no room) while no figure is known. Redraws whenever a store it reads
// announces a change, or the provider, model or sign-in mode setting does.
class UsageRingView final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 32;
    static constexpr double meterHeight = 20;
    static constexpr std::chrono::seconds pollInterval{60};
    static inline const QString accessibilityHint = QStringLiteral("Shows context and plan usage");

    UsageRingView(QString chatID, std::optional<qint64> contextTokens, bool canCompact, bool isCompacting,
                  std::function<void()> onCompact, UsageRingEnvironment environment = UsageRingEnvironment::shared(),
                  QWidget* parent = nullptr);
    ~UsageRingView() override;

    void setChatID(const QString& chatID);
    void setContextTokens(std::optional<qint64> contextTokens);
    void setCanCompact(bool canCompact);
    void setIsCompacting(bool isCompacting);
    void setOnCompact(std::function<void()> onCompact);

    const UsageRingState& state() const { return m_state; }
    // The popover is open.
    bool showsBreakdown() const;
    NoltBottleMeter* meter() const { return m_meter; }
    AnchoredPopover* popover() const;
    UsagePages* pages() const;
    // The key of the running plan-usage task; empty while none runs.
    const QString& pollKey() const { return m_pollKey; }

    // The meter's colours for a fill: red above 0.9, else the primary
    // (outline) and secondary (liquid) colours of the palette.
    static std::pair<QColor, QColor> meterColors(double fillFraction, const QPalette& palette);

    QSize sizeHint() const override;

    // Opens the popover, as a click does.
    void openBreakdown();
    void closeBreakdown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void applyVisibility();
    void updatePoll();
    void restartPoll();
    void stopPoll();
    void buildPages();
    void compact();
    static QCoro::Task<> poll(QPointer<ChatGPTAccountState> account, UsageRingEnvironment::Sleep sleep,
                              duzudevi::CancellationToken cancellation);

    QString m_chatID;
    std::optional<qint64> m_contextTokens;
    bool m_canCompact;
    bool m_isCompacting;
    std::function<void()> m_onCompact;
    UsageRingEnvironment m_environment;
    UsageRingState m_state;
    NoltBottleMeter* m_meter;
    QPointer<AnchoredPopover> m_popover;
    QPointer<UsagePages> m_pages;
    QPointer<UsagePage> m_usagePage;
    QPointer<ContextPage> m_contextPage;
    QString m_pollKey;
    duzudevi::CancellationToken m_poll;
};

} // namespace vosk
