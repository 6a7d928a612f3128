#pragma once

#include "Core/Accounts/Subscription.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace vosk {

class DepartingSnapshot;
class FadingLine;
class NumericTextLabel;
class PremiumSubscription;
class SmallProgressIndicator;
class VoskToolbarIconButton;

// The plan sheet, modal in its window: the account's sip balance, what the
// plan being wound down means for the person, and unsubscribing after a
// question. Each time it comes on screen it reads the balance and the plan
// again; Refresh reads them once more. It cannot be closed while an
// unsubscribe runs.
class ManagePremiumSheet final : public QDialog {
    Q_OBJECT

public:
    struct Services {
        PremiumSubscription* premium = nullptr;
        // The premium models' names in catalogue order.
        std::function<QStringList()> premiumModelNames;

        static Services app();
    };

    static constexpr int pageWidth = 560;
    static constexpr int pageHeight = 640;

    explicit ManagePremiumSheet(QWidget* window, Services services = Services::app());

    // Opens a sheet over the window that goes away once closed.
    static void present(QWidget* window);

    // Reads the balance and the plan, unless a read of this sheet runs.
    void load();

    bool isLoading() const { return m_isLoading; }
    bool isUnsubscribing() const { return m_isUnsubscribing; }
    const std::optional<qint64>& sips() const { return m_sips; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    VoskToolbarIconButton* closeButton() const { return m_close; }
    SmallProgressIndicator* balanceSpinner() const { return m_balanceSpinner; }
    QLabel* balanceFailure() const { return m_balanceFailure; }
    QPushButton* refreshButton() const { return m_refresh; }
    QLabel* sipsLabel() const;
    NumericTextLabel* sipsCount() const { return m_sipsLabel; }
    QLabel* balanceSubline() const { return m_subline; }
    QLabel* endedLabel() const { return m_ended; }
    QWidget* sectionsBox() const { return m_sections; }
    QPushButton* unsubscribeButton() const { return m_unsubscribe; }
    QLabel* footnote() const { return m_footnote; }
    FadingLine* footnoteLine() const { return m_footnoteLine; }
    // The open unsubscribe question, if any.
    QMessageBox* confirmation() const;
    // The picture of the plan area's former state while it fades out; none otherwise.
    DepartingSnapshot* departingPlan() const;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeBalanceCard();
    QWidget* makePlanArea();
    QWidget* makeUnsubscribeGroup();

    QCoro::Task<> runLoad();
    void askToUnsubscribe();
    void unsubscribe(const Subscription& plan);
    QCoro::Task<> runUnsubscribe(Subscription plan);

    enum class PlanState { ended, active, cancelled };
    PlanState planState() const;
    void crossFadePlan();
    void renderBalance();
    void renderPlan();
    void renderUnsubscribing();
    void applyColors();

    Services m_services;
    std::optional<qint64> m_sips;
    bool m_sipsFailed = false;
    bool m_isLoading = false;
    bool m_isUnsubscribing = false;
    std::optional<QString> m_errorMessage;

    VoskToolbarIconButton* m_close = nullptr;
    SmallProgressIndicator* m_balanceSpinner = nullptr;
    QWidget* m_failureRow = nullptr;
    QLabel* m_balanceFailure = nullptr;
    QPushButton* m_refresh = nullptr;
    QWidget* m_countRow = nullptr;
    NumericTextLabel* m_sipsLabel = nullptr;
    QLabel* m_remaining = nullptr;
    QLabel* m_subline = nullptr;
    QLabel* m_ended = nullptr;
    QLabel* m_intro = nullptr;
    QWidget* m_sections = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    QWidget* m_unsubscribeGroup = nullptr;
    QPushButton* m_unsubscribe = nullptr;
    SmallProgressIndicator* m_unsubscribeSpinner = nullptr;
    QLabel* m_unsubscribeLabel = nullptr;
    QLabel* m_footnote = nullptr;
    FadingLine* m_footnoteLine = nullptr;
    QWidget* m_planArea = nullptr;
    std::optional<PlanState> m_shownPlanState;
    QPointer<DepartingSnapshot> m_departingPlan;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace vosk
