/*
 * Builds a window-modal dialog of two stacked pages, a message form and a thanks page, under one
 * toolbar, and carries a message from typing to its outcome. The flags m_isSending and m_isSent,
 * together with the text in the field, decide the state of the controls, so code that changes a
 * flag calls refreshControls afterwards. Sending hands the trimmed text to the coroutine deliver,
 * which ends in sent or failed if the sheet still exists. Success swaps the pages and starts a
 * timed reveal of the thanks; failure leaves the text in the field to be sent again.
 */
#include "Screens/Feedback/SendFeedbackSheet.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/Transition.h"
#include "Core/Application/AppLinks.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Configuration/Vidiv.h"
#include "Views/Controls/DepartingSnapshot.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Core/Feedback/FeedbackMessage.h"
#include "Screens/Feedback/RevealPart.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPauseAnimation>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int fieldPadding = 16;
constexpr double fieldCornerRadius = 20;
constexpr int fewestFieldLines = 8;
constexpr int mostFieldLines = 16;
// The failure line comes and goes on a spring of response 0.2 s without overshoot.
constexpr double errorSpringResponse = 0.2;
constexpr double errorSpringDamping = 1;
// The pauses before each part of the thanks appears, in order.
constexpr int thanksRevealPauses[] = {180, 120, 120};

// The key under which the analytics events here carry the entry point. The log lines spell theirs
// entryPoint, so the two are not interchangeable in a search.
QString entryPointKey()
{
    return QStringLiteral("entry_point");
}

QLabel* pageTitle(const QString& text, QWidget* parent)
{
    QLabel* title = plainLabel(text, TextStyle::LargeTitle, parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setContentsMargins(0, 4, 0, 0);
    return title;
}

// The message field's ground: a rounded tile in the secondary background colour.
class FieldGround final : public QWidget {
public:
    explicit FieldGround(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    // The colour is read from the palette at each painting, so a repaint after a palette change
    // needs no stored colour to be renewed.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(
            ContinuousRoundedRect::path(rect(), fieldCornerRadius), palette().color(QPalette::AlternateBase));
    }
};

} // namespace

// The braces fill the members by position, so their order has to match the declaration: opener,
// invite, sender.
SendFeedbackSheet::Environment SendFeedbackSheet::Environment::application()
{
    return {[](const QUrl& url) { return QDesktopServices::openUrl(url); }, AppLinks::communityInvite(),
        &FeedbackRequest::Sender::current};
}

// The form is made before the toolbar, so the refreshControls that makeForm reaches through
// messageChanged finds no send button and returns at once. The call at the end, with both in
// place, is the one that first sets the controls.
SendFeedbackSheet::SendFeedbackSheet(QString entryPoint, QWidget* window, Environment environment)
    : QDialog(window)
    , m_entryPoint(std::move(entryPoint))
    , m_environment(std::move(environment))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Send Feedback"));
    m_pages = new QStackedWidget(this);
    // The order of these two calls fixes the page numbers: the form is 0 and shown first, the
    // thanks is 1, which sent switches to.
    m_pages->addWidget(makeForm());
    m_pages->addWidget(makeThanks());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolbar());
    layout->addWidget(m_pages, 1);
    resize(540, 640);
    refreshControls();
}

QWidget* SendFeedbackSheet::makeToolbar()
{
    auto* bar = new QWidget(this);
    // Closing through reject leads to done, where a close during sending is refused and the close
    // event is reported.
    m_closeButton = new VoskToolbarIconButton(
        tr("Close"), QStringLiteral("xmark"), false, false, false, false, [this] { reject(); }, bar);
    m_sendButton = new ProminentButton(tr("Send"), bar);
    QFont sendFont = m_sendButton->font();
    sendFont.setWeight(QFont::DemiBold);
    // The heavier font has to be in place before the width is measured below, or the minimum could
    // be too narrow for the label.
    m_sendButton->setFont(sendFont);
    // The spinner takes the label's place; the button keeps its width.
    m_sendButton->setMinimumWidth(m_sendButton->sizeHint().width());
    // A child of the button but in no layout: refreshControls centres it by hand whenever it is
    // shown.
    m_sendSpinner = new ProminentButtonSpinner(m_sendButton);
    m_sendSpinner->hide();
    connect(m_sendButton, &QPushButton::clicked, this, &SendFeedbackSheet::send);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_closeButton);
    layout->addStretch(1);
    layout->addWidget(m_sendButton);
    return bar;
}

QWidget* SendFeedbackSheet::makeForm()
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent, since setWidget below hands it over to the scroll area, which then
    // owns it.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(16);
    column->addWidget(pageTitle(tr("Send Feedback"), content));

    auto* ground = new FieldGround(content);
    m_field = new QPlainTextEdit(ground);
    m_field->setPlaceholderText(tr("Your feedback"));
    m_field->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the field fills its own background, so the rounded tile behind them
    // shows through.
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setAttribute(Qt::WA_TranslucentBackground);
    // Tab moves on to the next control instead of typing a tab into the message.
    m_field->setTabChangesFocus(true);
    auto* groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(fieldPadding, fieldPadding, fieldPadding, fieldPadding);
    groundLayout->addWidget(m_field);
    column->addWidget(ground);
    connect(m_field, &QPlainTextEdit::textChanged, this, &SendFeedbackSheet::messageChanged);

    m_errorLabel = plainLabel(QString(), TextStyle::Footnote, content);
    m_errorLine = new FadingLine(m_errorLabel, standardColor(StandardColor::red, palette()),
        Transition::spring(errorSpringResponse, errorSpringDamping));
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    scroll->setWidget(content);
    // Gives the empty field its first height, that of 8 lines, since no textChanged has come yet.
    messageChanged();
    return scroll;
}

// Fills m_thanksParts in the order in which they appear: title, text, invite. The reveal steps 1
// to 3 count on that order.
QWidget* SendFeedbackSheet::makeThanks()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(24);
    auto* words = new QWidget(page);
    auto* wordsColumn = new QVBoxLayout(words);
    wordsColumn->setContentsMargins(0, 0, 0, 0);
    wordsColumn->setSpacing(16);
    m_thanksParts[0] = new RevealPart(pageTitle(tr("Thank You!"), words), words);
    QLabel* text = plainLabel(tr("We read every message, and yours helps shape what we fix and build next. Want to "
                                  "keep the conversation going? Come hang out with the team and other builders on "
                                  "Discord."),
        TextStyle::Body, words);
    setTextColor(text, standardColor(StandardColor::secondary, palette()));
    m_thanksParts[1] = new RevealPart(text, words);
    wordsColumn->addWidget(m_thanksParts[0]);
    wordsColumn->addWidget(m_thanksParts[1]);
    column->addWidget(words);

    auto* invite = new ProminentButton(tr("Join Discord"), page);
    invite->setFont(TextStyles::font(TextStyle::Headline));
    connect(invite, &QPushButton::clicked, this, &SendFeedbackSheet::joinCommunity);
    m_thanksParts[2] = new RevealPart(invite, page);
    column->addWidget(m_thanksParts[2]);
    // The invite is offered only when the build names one.
    const bool hasInvite = m_environment.inviteURL.isValid() && !m_environment.inviteURL.isEmpty();
    // Without an invite the third part is hidden but still made, so the last reveal step finds a
    // part to act on and the sequence needs no special case.
    m_thanksParts[2]->setVisible(hasInvite);
    m_inviteButton = hasInvite ? invite : nullptr;
    column->addStretch(1);
    return page;
}

QString SendFeedbackSheet::message() const
{
    return m_field->toPlainText();
}

// Tracked by a QPointer, so this turns null by itself once the picture is destroyed.
DepartingSnapshot* SendFeedbackSheet::departingForm() const
{
    return m_departingForm;
}

// Steps count from 1 while the array counts from 0: step 1 gives m_thanksParts[0], and step 0 or 4
// gives null.
RevealPart* SendFeedbackSheet::thanksPart(int step) const
{
    return step >= 1 && step <= 3 ? m_thanksParts[step - 1] : nullptr;
}

void SendFeedbackSheet::messageChanged()
{
    const QString text = message();
    const QString limited = FeedbackMessage::limited(text);
    if (limited != text) {
        // Setting the text calls back here once with the cut text.
        const QSignalBlocker blocker(m_field);
        // The blocker keeps the field from emitting textChanged here, so the height and the
        // controls are brought up to date by the rest of this same call.
        m_field->setPlainText(limited);
        // Replacing the whole text puts the cursor at the start; without this, the next typed
        // character would land before the message.
        m_field->moveCursor(QTextCursor::End);
    }
    // The field grows with its text from 8 to 16 lines.
    const QFontMetrics metrics(m_field->font());
    // With a line spacing of 17 and a document margin of 4, 3 lines count as 8 and give 8 * 17 + 2
    // * 4 = 144; 20 lines count as 16 and give 280, past which the field scrolls.
    const int lines = std::clamp(int(m_field->document()->lineCount()), fewestFieldLines, mostFieldLines);
    m_field->setFixedHeight(lines * metrics.lineSpacing() + 2 * int(m_field->document()->documentMargin()));
    refreshControls();
}

// Sets the controls afresh from the flags and the text and keeps no state of its own, so it may be
// called at any time, but only after the flags have been changed.
void SendFeedbackSheet::refreshControls()
{
    if (!m_sendButton || !m_field)
        return;
    m_sendButton->setVisible(!m_isSent);
    m_sendButton->setEnabled(!m_isSending && FeedbackMessage::canSend(message()));
    m_sendButton->setText(m_isSending ? QString() : tr("Send"));
    // The label is empty while the spinner shows, so a screen reader needs the name set apart from
    // the text.
    m_sendButton->setAccessibleName(m_isSending ? tr("Sending") : tr("Send"));
    m_sendSpinner->setVisible(m_isSending);
    if (m_isSending) {
        // Centres the spinner: in a button of 80 by 32, one of 16 by 16 goes to (32, 8).
        const QSize side = m_sendSpinner->sizeHint();
        m_sendSpinner->setGeometry(
            QRect(QPoint(0, 0), side)
                .translated((m_sendButton->width() - side.width()) / 2, (m_sendButton->height() - side.height()) / 2));
    }
    m_field->setReadOnly(m_isSending);
    m_field->setEnabled(!m_isSending);
    // The fields are set as a whole, so they are read first and only isDisabled is changed; the
    // title, icon and action stay as they were.
    VoskToolbarIconButton::Fields close = m_closeButton->fields();
    close.isDisabled = m_isSending;
    m_closeButton->setFields(close);
}

// No text hides the line. The text is also kept, so errorMessage answers at once whatever the
// line's animation is doing.
void SendFeedbackSheet::showError(std::optional<QString> text)
{
    m_errorMessage = std::move(text);
    if (m_errorMessage)
        m_errorLine->show(*m_errorMessage);
    else
        m_errorLine->hide();
}

void SendFeedbackSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing counts as a new opening, so the next close is reported again.
    m_didReportClose = false;
    ProductAnalyticsManager::capture(AnalyticsEvent::feedbackOpened, {{entryPointKey(), m_entryPoint}});
    if (!m_isSent)
        m_field->setFocus();
}

void SendFeedbackSheet::done(int result)
{
    // Nothing closes the sheet while the message is on its way.
    if (m_isSending)
        return;
    // Reports one close for each showing, even if done is called again before the sheet is next
    // shown.
    if (!m_didReportClose) {
        m_didReportClose = true;
        // The sent text stays in the field, so the draft length is set to 0 after a success rather
        // than measured.
        ProductAnalyticsManager::capture(AnalyticsEvent::feedbackClosed,
            {{entryPointKey(), m_entryPoint}, {QStringLiteral("sent"), m_isSent},
                {QStringLiteral("draft_length"), m_isSent ? 0 : qint64(FeedbackMessage::trimmedLength(message()))}});
    }
    // The group deletes itself when it stops and the QPointer then turns null, so this is skipped
    // once the reveal has run out. Stopped early, it takes no further steps.
    if (m_reveal)
        m_reveal->stop();
    QDialog::done(result);
}

void SendFeedbackSheet::send()
{
    // The method is public and can be reached without the button, so it checks for itself that
    // there is text and that no other sending is under way.
    const QString trimmed = FeedbackMessage::trimmed(message());
    if (trimmed.isEmpty() || m_isSending)
        return;
    // Set before anything else changes, so that refreshControls locks the controls and done
    // refuses to close from here on.
    m_isSending = true;
    showError(std::nullopt);
    m_field->clearFocus();
    refreshControls();
    duzudevi::launchTask(
        this, QStringLiteral("submitFeedback"), [self = QPointer(this), trimmed] { return deliver(self, trimmed); });
}

// Static, with its arguments taken by value, so they live in the coroutine's own frame while it
// waits. The sheet may be destroyed meanwhile, hence the check of self before each use after the
// wait; if it is gone, the outcome is neither reported nor logged.
QCoro::Task<> SendFeedbackSheet::deliver(QPointer<SendFeedbackSheet> self, QString trimmedMessage)
{
    QElapsedTimer latency;
    latency.start();
    const qsizetype length = FeedbackMessage::trimmedLength(trimmedMessage);
    const FeedbackRequest::Sender sender = self->m_environment.sender(self->m_entryPoint);
    QString feedbackID;
    try {
        feedbackID = co_await FeedbackRequest::submit(trimmedMessage, sender);
    } catch (const std::exception& error) {
        if (self)
            self->failed(error, latency.elapsed(), length);
        co_return;
    }
    if (self)
        self->sent(feedbackID, latency.elapsed(), length);
}

void SendFeedbackSheet::sent(const QString& feedbackID, qint64 latency, qsizetype length)
{
    ProductAnalyticsManager::capture(AnalyticsEvent::feedbackSubmitted,
        {{entryPointKey(), m_entryPoint}, {QStringLiteral("feedback_id"), feedbackID},
            {QStringLiteral("length"), qint64(length)}, {QStringLiteral("latency_ms"), latency}});
    // Cleared along with the setting of m_isSent, before the refresh: the close button works again
    // and the send button goes away for good.
    m_isSending = false;
    // This computer has no haptics: the thanks is the only sign.
    m_isSent = true;
    refreshControls();
    // The form leaves upwards, fading, while the thanks come in.
    m_departingForm = new DepartingSnapshot(
        m_pages->currentWidget(), QPointF(0, -formExitRise), Transition::timed(formExit, easeOutCurve()));
    // Has to follow the making of the snapshot, which takes the current page: switched earlier, it
    // would be given the thanks instead of the form.
    m_pages->setCurrentIndex(1);
    startThanksReveal();
}

// Tells failures apart by the exception's actual type and then its kind.
SendFeedbackSheet::FailureReason SendFeedbackSheet::failureReason(const std::exception& error)
{
    const auto* backendError = dynamic_cast<const VoskAPIError*>(&error);
    if (backendError && backendError->kind() == VoskAPIError::Kind::signedOut)
        return {signedOutText, QStringLiteral("signed_out")};
    // No connection would help a build that names no backend.
    const auto* authError = dynamic_cast<const VoskAuthError*>(&error);
    if (authError && authError->kind() == VoskAuthError::Kind::notConfigured)
        return {noBackendText, QStringLiteral("not_configured")};
    // Everything else ends here, including a VoskAPIError or VoskAuthError of another kind.
    return {failureText, QStringLiteral("request_failed")};
}

void SendFeedbackSheet::failed(const std::exception& error, qint64 latency, qsizetype length)
{
    // Cleared before refreshControls, which then unlocks the field with its text untouched, so the
    // person can press Send again.
    m_isSending = false;
    const FailureReason reason = failureReason(error);
    showError(reason.text);
    refreshControls();
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("Feedback submission failed"),
        {{QStringLiteral("action"), QStringLiteral("submitFeedback")}, {QStringLiteral("entryPoint"), m_entryPoint},
            {QStringLiteral("length"), qint64(length)}, {QStringLiteral("error"), VoskAPI::errorLogText(error)}});
    ProductAnalyticsManager::capture(AnalyticsEvent::feedbackSubmitFailed,
        {{entryPointKey(), m_entryPoint},
            {QStringLiteral("reason"), reason.analyticsReason},
            {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)},
            {QStringLiteral("length"), qint64(length)}, {QStringLiteral("latency_ms"), latency}});
}

void SendFeedbackSheet::startThanksReveal()
{
    // The pauses run on the animation clock, so the reveal ends with the sheet.
    auto* sequence = new QSequentialAnimationGroup(this);
    // The step is the index of the pause now running: index 1 begins at 180 ms and reveals the
    // title, index 2 at 300 ms and reveals the text. Index 0 reveals nothing.
    for (const int pause : thanksRevealPauses)
        sequence->addPause(pause);
    connect(sequence, &QSequentialAnimationGroup::currentAnimationChanged, this,
        [this, sequence](QAbstractAnimation* current) { revealThanks(sequence->indexOfAnimation(current)); });
    // No fourth pause exists to announce the last step, so the end of the group at 420 ms reveals
    // the third part.
    connect(sequence, &QAbstractAnimation::finished, this, [this] { revealThanks(3); });
    m_reveal = sequence;
    sequence->start(QAbstractAnimation::DeleteWhenStopped);
}

void SendFeedbackSheet::revealThanks(int step)
{
    // Steps only go up, so a repeated or earlier one, or the 0 of the first pause, is ignored.
    // This also keeps thanksPart below from being asked for step 0, which has no part.
    if (step <= m_thanksRevealStep)
        return;
    m_thanksRevealStep = step;
    thanksPart(step)->reveal();
}

void SendFeedbackSheet::joinCommunity()
{
    const QUrl invite = m_environment.inviteURL;
    ProductAnalyticsManager::capture(AnalyticsEvent::feedbackDiscordTapped,
        {{entryPointKey(), m_entryPoint}, {QStringLiteral("url"), invite.toString(QUrl::FullyEncoded)}});
    const bool opened = m_environment.openURL(invite);
    // The sheet closes whether or not the invite opened; a failure is only logged. The close event
    // therefore follows the tap event reported above.
    accept();
    if (!opened)
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("Discord invite could not be opened from feedback"),
            {{QStringLiteral("action"), QStringLiteral("feedbackJoinDiscord")},
                {QStringLiteral("entryPoint"), m_entryPoint}});
}

} // namespace vosk
