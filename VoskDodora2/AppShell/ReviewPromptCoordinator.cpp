/*
 * Takes one rating ask from a sent prompt to a recorded answer. considerPrompt checks the switch,
 * the schedule and any ask in progress, then presentSheet opens the sheet, at once or on the next
 * activation. The button callbacks note what was answered, and sheetDismissed settles the rest
 * when the dialog finishes. The schedule is loaded afresh and saved at each step instead of being
 * held as a member, while the chat, ordinal and answer flags of the current ask live in members
 * that report also reads.
 */
#include "AppShell/ReviewPromptCoordinator.h"

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppState.h"
#include "Screens/Rating/RatingSheet.h"
#include "Core/Rating/ReviewPromptSchedule.h"
#include "AppShell/WindowScenes.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Configuration/Vidiv.h"
#include "Projects/ProjectModel.h"
#include "Core/Rating/AppStoreReviews.h"
#include "Core/Rating/ReviewPromptTriggers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>

#include <cmath>

namespace vosk {
namespace {

constexpr double secondsPerDay = 86400;

// Whole days from now until the date, halves away from zero; 0 when the
// date is absent or past.
qint64 waitsDays(const std::optional<duzudevi::Date>& notBefore, duzudevi::Date now)
{
    if (!notBefore)
        return 0;
    const double days = notBefore->secondsSince(now) / secondsPerDay;
    // A date 216000 seconds ahead is 2.5 days and gives 3; one 36000 seconds ahead is about 0.42
    // days and gives 0.
    return days < 0 ? 0 : static_cast<qint64>(std::round(days));
}

} // namespace

ReviewPromptCoordinator::Environment ReviewPromptCoordinator::applicationEnvironment()
{
    Environment environment;
    environment.appState = &AppState::shared();
    environment.now = [] { return duzudevi::Date::now(); };
    environment.frontWindow = []() -> QWidget* {
        const std::optional<QString> front = WindowScenes::shared().frontSceneID();
        return front ? WindowScenes::shared().window(*front) : nullptr;
    };
    environment.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    environment.writeReviewURL = QUrl(QStringLiteral(TARNWICK_WRITE_REVIEW_URL));
    return environment;
}

ReviewPromptCoordinator::ReviewPromptCoordinator()
    : ReviewPromptCoordinator(applicationEnvironment())
{
    // The first call of shared() may come from another thread. Moving the object makes its slots
    // run on the application's thread, where widgets must be used.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
    // The application's coordinator hears the backend's switch and the sent prompts.
    ReviewPromptTriggers& triggers = ReviewPromptTriggers::shared();
    // The present value is read as well, since the signal brings only later changes.
    setEnabled(triggers.isEnabled());
    connect(&triggers, &ReviewPromptTriggers::enabledChanged, this, &ReviewPromptCoordinator::setEnabled);
    connect(&triggers, &ReviewPromptTriggers::sentPrompt, this,
            [this](qint64 ordinal, const QString& chatID) { considerPrompt(ordinal, chatID); });
}

ReviewPromptCoordinator::ReviewPromptCoordinator(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // The zero timer lets the activation signal finish before a sheet is opened from it. With this
    // object as its context, the call is dropped if the coordinator is gone.
    if (m_environment.appState)
        connect(m_environment.appState, &AppState::didBecomeActive, this,
                [this] { QTimer::singleShot(0, this, &ReviewPromptCoordinator::appDidBecomeActive); });
}

ReviewPromptCoordinator& ReviewPromptCoordinator::shared()
{
    static ReviewPromptCoordinator coordinator;
    return coordinator;
}

void ReviewPromptCoordinator::setEnabled(bool enabled)
{
    // A repeated value ends here, so isEnabledChanged is emitted only for a real change.
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

void ReviewPromptCoordinator::considerPrompt(qint64 ordinal, std::optional<QString> chatID)
{
    // The skip reports pass their own ordinal and chat, because the members may still describe an
    // earlier ask.
    if (!m_isEnabled) {
        report(AnalyticsEvent::reviewPromptSkipped, QStringLiteral("Review prompt skipped: switched off by the backend"),
               {{QStringLiteral("reason"), QStringLiteral("disabled")}, {QStringLiteral("prompt_ordinal"), ordinal}},
               duzudevi::VidivLogLevel::info, chatID);
        return;
    }
    ReviewPromptSchedule schedule = ReviewPromptSchedule::load();
    const duzudevi::Date now = m_environment.now();
    if (!schedule.isDue(ordinal, now)) {
        report(AnalyticsEvent::reviewPromptSkipped, QStringLiteral("Review prompt skipped: not due"),
               {{QStringLiteral("reason"), schedule.notDueReason(ordinal)},
                {QStringLiteral("prompt_ordinal"), ordinal},
                {QStringLiteral("due_at_prompt"), schedule.dueAtPrompt},
                {QStringLiteral("not_now_count"), schedule.notNowCount}},
               duzudevi::VidivLogLevel::info, chatID);
        return;
    }
    // Covers both an open sheet and one put off until activation, so two asks never overlap. The
    // sheet pointer clears itself if the sheet is deleted along with its window.
    if (m_sheet || m_isWaitingForForeground) {
        report(AnalyticsEvent::reviewPromptSkipped, QStringLiteral("Review prompt skipped: an ask is already on screen"),
               {{QStringLiteral("reason"), QStringLiteral("ask_in_flight")}, {QStringLiteral("prompt_ordinal"), ordinal}},
               duzudevi::VidivLogLevel::info, chatID);
        return;
    }
    // The schedule moves before anything is shown, so an ask that is put off
    // or finds no window waits its turn all the same.
    m_chatID = chatID;
    // Kept for the reports of later taps, which name no chat or ordinal themselves. Setting it
    // only after the checks above keeps a skipped prompt from relabelling the ask on screen.
    m_promptOrdinal = ordinal;
    schedule.askDecided(ordinal);
    schedule.save(now);
    if (m_environment.appState && !m_environment.appState->isActive()) {
        // appDidBecomeActive picks the ask up from this flag; until then further prompts are
        // skipped as ask_in_flight.
        m_isWaitingForForeground = true;
        report(AnalyticsEvent::reviewGateDeferred, QStringLiteral("Rating sheet deferred until the app is active again"), {});
        return;
    }
    presentSheet();
}

void ReviewPromptCoordinator::presentSheet()
{
    QWidget* window = m_environment.frontWindow ? m_environment.frontWindow() : nullptr;
    if (!window) {
        reportNoForegroundWindow();
        return;
    }
    m_askWindow = window;
    // Answers of an earlier sheet must not leak into this one, or its dismissal would not count as
    // "not now".
    m_didRate = false;
    m_didSendFeedback = false;
    // The default for closing without the close button, such as Escape; only closeTapped replaces
    // it.
    m_closedVia = QStringLiteral("swipe");
    // The sheet belongs to the window, not to the coordinator, and may outlive it. Each callback
    // therefore checks a guarded pointer and does nothing once the coordinator is gone.
    QPointer<ReviewPromptCoordinator> self(this);
    auto whileAlive = [self](void (ReviewPromptCoordinator::*answer)()) {
        return [self, answer] {
            if (self)
                (self.data()->*answer)();
        };
    };
    RatingSheet::Actions actions{whileAlive(&ReviewPromptCoordinator::rateTapped),
                                 whileAlive(&ReviewPromptCoordinator::writeReviewTapped),
                                 whileAlive(&ReviewPromptCoordinator::sendFeedbackTapped),
                                 whileAlive(&ReviewPromptCoordinator::closeTapped)};
    auto* sheet = new RatingSheet(std::move(actions), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished follows every way the person can close the dialog, so the answer is settled in one
    // place.
    connect(sheet, &QDialog::finished, this, &ReviewPromptCoordinator::sheetDismissed);
    m_sheet = sheet;
    sheet->open();
    report(AnalyticsEvent::ratingSheetShown, QStringLiteral("Rating sheet shown"),
           {{QStringLiteral("review_count"), qint64(AppStoreReviews::shared().reviews().size())},
            {QStringLiteral("not_now_count"), ReviewPromptSchedule::load().notNowCount}});
}

void ReviewPromptCoordinator::rateTapped()
{
    // Keeps sheetDismissed from recording "not now". The rating is saved at the tap, so it does
    // not depend on how the sheet is closed later.
    m_didRate = true;
    ReviewPromptSchedule schedule = ReviewPromptSchedule::load();
    schedule.isRated = true;
    schedule.save(m_environment.now());
    report(AnalyticsEvent::ratingSheetRateTapped, QStringLiteral("Rating sheet: Rate Tarnwick tapped"), {});
    // The guarded pointer is empty if the window was destroyed in the meantime.
    if (!m_askWindow) {
        reportNoForegroundWindow();
        return;
    }
    // No store on this platform takes a review request: the request is
    // reported and nothing more happens.
    report(AnalyticsEvent::reviewPromptRequested, QStringLiteral("Review prompt requested from StoreKit"),
           {{QStringLiteral("app_version"), VoskAPI::appVersion().value_or(QString())},
            {QStringLiteral("build"), QString()}});
}

void ReviewPromptCoordinator::writeReviewTapped()
{
    report(AnalyticsEvent::ratingSheetWriteReviewTapped, QStringLiteral("Rating sheet: Write a Review tapped"), {});
    // Without a valid page the tap is still reported, but nothing opens.
    if (m_environment.writeReviewURL.isValid() && m_environment.openURL)
        m_environment.openURL(m_environment.writeReviewURL);
}

void ReviewPromptCoordinator::sendFeedbackTapped()
{
    // Feedback moves the schedule at most once per sheet, and not after a rating. A second tap is
    // only reported.
    if (!m_didSendFeedback && !m_didRate) {
        ReviewPromptSchedule schedule = ReviewPromptSchedule::load();
        const duzudevi::Date now = m_environment.now();
        schedule.feedbackSent(m_promptOrdinal, now);
        schedule.save(now);
    }
    m_didSendFeedback = true;
    report(AnalyticsEvent::ratingSheetFeedbackTapped, QStringLiteral("Rating sheet: Send Feedback tapped"), {});
}

void ReviewPromptCoordinator::closeTapped()
{
    if (!m_sheet)
        return;
    // Must be set before accept(), which emits finished at once and so runs sheetDismissed, where
    // this value is reported.
    m_closedVia = m_didRate ? QStringLiteral("done") : QStringLiteral("not_now");
    m_sheet->accept();
}

void ReviewPromptCoordinator::sheetDismissed()
{
    // Clearing the pointer below makes a second call return here, so one sheet cannot count as
    // "not now" twice. It also lets the next ask through.
    if (!m_sheet)
        return;
    m_sheet = nullptr;
    m_askWindow = nullptr;
    // Loaded again because the taps saved their own changes; writing back an older copy would undo
    // them.
    ReviewPromptSchedule schedule = ReviewPromptSchedule::load();
    const duzudevi::Date now = m_environment.now();
    // Closing by Escape counts as "not now" just like the button. After a rating or feedback the
    // schedule is only read, for the report.
    if (!m_didRate && !m_didSendFeedback) {
        schedule.notNow(m_promptOrdinal, now);
        schedule.save(now);
    }
    report(AnalyticsEvent::ratingSheetDismissed, QStringLiteral("Rating sheet dismissed"),
           {{QStringLiteral("via"), m_closedVia},
            {QStringLiteral("rated"), m_didRate},
            {QStringLiteral("sent_feedback"), m_didSendFeedback},
            {QStringLiteral("not_now_count"), schedule.notNowCount},
            {QStringLiteral("due_at_prompt"), schedule.dueAtPrompt},
            {QStringLiteral("waits_days"), waitsDays(schedule.notBefore, now)}});
}

void ReviewPromptCoordinator::appDidBecomeActive()
{
    // Most activations have no ask waiting and end here.
    if (!m_isWaitingForForeground || m_sheet)
        return;
    // Cleared before presenting, so the ask gets one attempt: if no front window is found, the
    // next activation does not try again.
    m_isWaitingForForeground = false;
    presentSheet();
}

void ReviewPromptCoordinator::reportNoForegroundWindow()
{
    report(AnalyticsEvent::reviewPromptSkipped, QStringLiteral("Review prompt skipped: no foreground window scene"),
           {{QStringLiteral("reason"), QStringLiteral("no_foreground_scene")}}, duzudevi::VidivLogLevel::warning);
}

void ReviewPromptCoordinator::report(AnalyticsEvent event, const QString& message, QVariantMap fields,
                                     duzudevi::VidivLogLevel level, std::optional<QString> chatID)
{
    // A chat given by the caller wins; otherwise the current ask's chat is used.
    const std::optional<QString> chat = chatID ? chatID : m_chatID;
    // An ordinal already in the fields is kept. Otherwise the current ask's is added, unless it is
    // 0, the value before any ask.
    if (!fields.contains(QStringLiteral("prompt_ordinal")) && m_promptOrdinal >= 1)
        fields.insert(QStringLiteral("prompt_ordinal"), m_promptOrdinal);
    std::shared_ptr<duzudevi::ProjectModel> project;
    if (chat) {
        fields.insert(QStringLiteral("chat_id"), *chat);
        project = ChatLookup::project(*chat);
    }
    if (project)
        ProductAnalyticsManager::captureProject(event, *project, fields);
    else
        ProductAnalyticsManager::capture(event, fields);
    // Added after the analytics capture, so event, action and project_id go only into the log
    // line's fields.
    fields.insert(QStringLiteral("event"), wireName(event));
    fields.insert(QStringLiteral("action"), QStringLiteral("reviewPrompt"));
    if (project)
        fields.insert(QStringLiteral("project_id"), project->id());
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

} // namespace vosk
