/*
 * Builds the plan sheet once and then redraws it from state: handlers and two coroutines change a
 * few members, and the render methods derive visibility, text and enabled state from those members
 * and from the subscription service. Showing the sheet starts a load that reads plan and balance
 * side by side; the service's change signal redraws both areas. Unsubscribing runs from question
 * to request to outcome, with closing blocked while the request is out. Both coroutines can
 * outlive the sheet, so after waiting they check a guarded pointer before touching its members.
 */
#include "Screens/Premium/ManagePremiumSheet.h"

#include "Core/Accounts/AppStoreSubscriptions.h"
#include "Core/Accounts/PremiumSubscription.h"
#include "Views/Animation/Transition.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/ConfirmationBox.h"
#include "Views/Controls/DepartingSnapshot.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/NumericTextLabel.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Controls/ScrollingSheetLayout.h"
#include "Screens/NoltBottle/NoltBottleMeter.h"
#include "Core/Models/HostedModels.h"
#include "Core/Premium/ManagePremiumTexts.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int premiumStackSpacing = 20;
constexpr int premiumSideMargin = 20;
constexpr int bottomMargin = 32;
constexpr int bulletSpacing = 10;
constexpr int bulletIconWidth = 24;
constexpr int bottleHeight = 30;
constexpr int cardRadius = 16;
// The plan's changes move on a spring of response 0.25 s, its failures on one
// of 0.2 s; neither overshoots.
constexpr double planSpringResponse = 0.25;
constexpr double errorSpringResponse = 0.2;
constexpr double springDamping = 1;

QLabel* premiumHeader(const QString& text, TextStyle style, QWidget* parent)
{
    QLabel* label = plainLabel(text, style, parent);
    markAsHeading(label);
    return label;
}

void setSecondary(QLabel* label)
{
    setTextColor(label, standardColor(StandardColor::secondary, label->palette()));
}

void setRed(QWidget* widget)
{
    setTextColor(widget, standardColor(StandardColor::red, widget->palette()));
}

// The app's own mark stands for the product; the rest are system symbols.
QIcon bulletIcon(const QString& symbol, const QColor& tint)
{
    // Without a window icon the product's symbol name falls through to the system symbols like any
    // other.
    if (symbol == QLatin1String("tarnwick_symbol") && !QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    return SystemSymbols::icon(symbol, tint);
}

QWidget* bulletRow(const ManagePremiumTexts::Bullet& bullet, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* icon = new QLabel(row);
    // The icon is as tall as a line of body text, so it follows the font size, while the fixed
    // column width below keeps the texts of all rows starting at the same x.
    const int side = QFontMetrics(TextStyles::font(TextStyle::Body)).height();
    // The tint is fixed into the pixmap here. A row does not recolour itself when the palette
    // changes; it has to be built again, which renderPlan() does.
    const QColor tint = row->palette().color(QPalette::Highlight);
    icon->setPixmap(bulletIcon(bullet.symbol, tint).pixmap(side, side));
    icon->setFixedWidth(bulletIconWidth);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    icon->setAccessibleName(QString());
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(plainLabel(bullet.text, TextStyle::Body, row), 1);
    return row;
}

QWidget* sectionView(const ManagePremiumTexts::Section& section, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(bulletSpacing);
    layout->addWidget(premiumHeader(section.title, TextStyle::Headline, box));
    for (const ManagePremiumTexts::Bullet& bullet : section.bullets)
        layout->addWidget(bulletRow(bullet, box));
    return box;
}

// The balance card's rounded panel behind its row.
class BalanceCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from the palette at each paint, so the faint panel follows light and dark themes
        // without any call from applyColors().
        QColor fill = palette().color(QPalette::Text);
        fill.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cardRadius, cardRadius);
    }
};

void logFailure(duzudevi::VidivLogLevel level, const QString& message, duzudevi::LogFields fields)
{
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

} // namespace

ManagePremiumSheet::Services ManagePremiumSheet::Services::app()
{
    // The names are looked up when the function is called, not when the services are made, so each
    // renderPlan() sees the catalogue as it is then.
    return {&PremiumSubscription::shared(), [] {
                QStringList names;
                for (const HostedModelListing& listing : HostedModels::shared().premiumModels())
                    names.append(listing.name);
                return names;
            }};
}

ManagePremiumSheet::ManagePremiumSheet(QWidget* window, Services services)
    : QDialog(window)
    , m_services(std::move(services))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Manage Subscription"));
    resize(pageWidth, pageHeight);
    // The button goes through reject() as Escape does, so the one guard there covers both ways of
    // closing.
    m_close->setAction([this] { reject(); });

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(premiumSideMargin, 4, premiumSideMargin, bottomMargin);
    stack->setSpacing(premiumStackSpacing);
    QLabel* title = premiumHeader(QStringLiteral("Manage Subscription"), TextStyle::LargeTitle, content);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    stack->addWidget(title);
    stack->addWidget(makeBalanceCard());
    m_planArea = makePlanArea();
    stack->addWidget(m_planArea);
    stack->addStretch(1);

    layOutScrollingSheet(this, content, m_close);

    // The order matters: crossFadePlan() compares the new plan with the state last drawn and takes
    // a picture of the old widgets, and renderPlan() overwrites both. The balance is redrawn too
    // because its subline depends on the plan.
    connect(m_services.premium, &PremiumSubscription::subscriptionChanged, this, [this] {
        crossFadePlan();
        renderBalance();
        renderPlan();
    });
    // Draws the starting state before anything is read: no count and no failure yet, so the
    // balance card shows its spinner. These calls need all widgets to exist, hence their place
    // after the two areas are built.
    renderBalance();
    renderPlan();
    renderUnsubscribing();
    applyColors();
}

void ManagePremiumSheet::present(QWidget* window)
{
    auto* sheet = new ManagePremiumSheet(window);
    // The sheet frees itself once finished. While an unsubscribe runs reject() returns early, so
    // closing by the person cannot trigger this.
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

// The spinner, the failure row and the count row share one column; renderBalance() keeps exactly
// one of them visible. The subline below them is shown or hidden on its own.
QWidget* ManagePremiumSheet::makeBalanceCard()
{
    auto* card = new BalanceCard;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    const QColor tint = card->palette().color(QPalette::Highlight);
    auto* bottle = new NoltBottleMeter(0.5, tint, tint, bottleHeight, card);
    row->addWidget(bottle, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_balanceSpinner = new SmallProgressIndicator(card);
    column->addWidget(m_balanceSpinner, 0, Qt::AlignLeft);

    // A desktop scroll view has no pull gesture: Refresh reads again.
    m_failureRow = new QWidget(card);
    auto* failure = new QHBoxLayout(m_failureRow);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    m_balanceFailure
        = plainLabel(QStringLiteral("Your sips couldn't load. Try again."), TextStyle::Body, m_failureRow);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), m_failureRow);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    m_refresh->setAutoDefault(false);
    connect(m_refresh, &QPushButton::clicked, this, &ManagePremiumSheet::load);
    failure->addWidget(m_balanceFailure, 1);
    failure->addWidget(m_refresh, 0);
    column->addWidget(m_failureRow);

    m_countRow = new QWidget(card);
    auto* count = new QHBoxLayout(m_countRow);
    count->setContentsMargins(0, 0, 0, 0);
    count->setSpacing(4);
    m_sipsLabel = new NumericTextLabel(m_countRow);
    m_sipsLabel->setFont(TextStyles::font(TextStyle::Headline));
    m_remaining = plainLabel(QStringLiteral("remaining"), TextStyle::Body, m_countRow);
    m_remaining->setWordWrap(false);
    count->addWidget(m_sipsLabel, 0, Qt::AlignBaseline);
    count->addWidget(m_remaining, 0, Qt::AlignBaseline);
    count->addStretch(1);
    column->addWidget(m_countRow);

    m_subline = plainLabel(QString(), TextStyle::Subheadline, card);
    column->addWidget(m_subline);
    row->addLayout(column, 1);
    return card;
}

QWidget* ManagePremiumSheet::makePlanArea()
{
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(premiumStackSpacing);
    m_ended = plainLabel(
        QStringLiteral("Your subscription has ended, and Premium Models with it."), TextStyle::Body, area);
    m_intro = premiumHeader(
        QStringLiteral("We're re-working subscriptions and will be sunsetting this plan. Here's what that means:"),
        TextStyle::Headline, area);
    // An empty box that renderPlan() fills and clears, so the sections can be replaced without
    // disturbing the labels above or the unsubscribe group below.
    m_sections = new QWidget(area);
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(premiumStackSpacing);
    layout->addWidget(m_ended);
    layout->addWidget(m_intro);
    layout->addWidget(m_sections);
    layout->addWidget(makeUnsubscribeGroup());
    return area;
}

QWidget* ManagePremiumSheet::makeUnsubscribeGroup()
{
    m_unsubscribeGroup = new QWidget;
    auto* group = new QVBoxLayout(m_unsubscribeGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(bulletSpacing);

    // The button carries no text of its own: a spinner and a label sit in a layout inside it so
    // that both can show at once. That is why the accessible name is set by hand.
    m_unsubscribe = new QPushButton(m_unsubscribeGroup);
    m_unsubscribe->setAutoDefault(false);
    m_unsubscribe->setAccessibleName(QStringLiteral("Unsubscribe"));
    m_unsubscribe->setMinimumHeight(40);
    auto* label = new QHBoxLayout(m_unsubscribe);
    label->setSpacing(8);
    m_unsubscribeSpinner = new SmallProgressIndicator(m_unsubscribe);
    m_unsubscribeLabel = plainLabel(QStringLiteral("Unsubscribe"), TextStyle::Headline, m_unsubscribe);
    m_unsubscribeLabel->setWordWrap(false);
    // Lets clicks on the words pass through to the button beneath them.
    m_unsubscribeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addStretch(1);
    label->addWidget(m_unsubscribeSpinner);
    label->addWidget(m_unsubscribeLabel);
    label->addStretch(1);
    connect(m_unsubscribe, &QPushButton::clicked, this, &ManagePremiumSheet::askToUnsubscribe);

    // One label serves both the red failure and the quiet App Store note; renderPlan() picks the
    // text and colour and changes them through the fading line.
    m_footnote = plainLabel(QString(), TextStyle::Footnote, m_unsubscribeGroup);
    m_footnoteLine = new FadingLine(m_footnote, standardColor(StandardColor::red, m_footnote->palette()),
        Transition::spring(errorSpringResponse, springDamping));
    group->addWidget(m_unsubscribe);
    group->addWidget(m_footnote);
    return m_unsubscribeGroup;
}

QMessageBox* ManagePremiumSheet::confirmation() const
{
    return m_confirmation;
}

QLabel* ManagePremiumSheet::sipsLabel() const
{
    return m_sipsLabel;
}

DepartingSnapshot* ManagePremiumSheet::departingPlan() const
{
    return m_departingPlan;
}

// Dialogs route Escape and the window's close button through here as well, so returning early
// keeps the sheet open whichever way it is closed.
void ManagePremiumSheet::reject()
{
    // Closing now would leave the person without the request's outcome.
    if (m_isUnsubscribing)
        return;
    QDialog::reject();
}

void ManagePremiumSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // only a show made by the program starts a new read.
    if (!event->spontaneous())
        load();
}

void ManagePremiumSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ManagePremiumSheet::load()
{
    // One load at a time. The flag goes up before the task starts and comes down at the end of
    // runLoad(), so a second show or click in between does nothing; redrawing at once also
    // disables Refresh.
    if (m_isLoading)
        return;
    m_isLoading = true;
    renderBalance();
    duzudevi::launchTask(this, QStringLiteral("premium_sips"), [this] { return runLoad(); });
}

QCoro::Task<> ManagePremiumSheet::runLoad()
{
    // The sheet may be destroyed while the coroutine waits. The pointer then turns null, and every
    // member access after a wait stands behind a check of it.
    QPointer<ManagePremiumSheet> self(this);
    QPointer<PremiumSubscription> premium(m_services.premium);
    // The plan is read beside the balance; the load ends when both have.
    QCoro::Task<> planRead = premium->refresh();
    std::optional<qint64> count;
    std::optional<QString> failure;
    try {
        count = co_await premium->readBalance();
    } catch (const std::exception& error) {
        // A failed balance read is turned into text here, so the code goes on to wait for the plan
        // either way.
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (failure)
        logFailure(duzudevi::VidivLogLevel::warning, QStringLiteral("Sips could not be read"),
            {{QStringLiteral("action"), QStringLiteral("premium_sips")}, {QStringLiteral("error"), *failure}});
    if (self) {
        if (count)
            m_sips = count;
        // An earlier count stays on screen rather than a failure.
        m_sipsFailed = !count && !m_sips;
        // Shows the balance without waiting for the plan. Refresh stays disabled, since the
        // loading flag is still set until the plan's read is over.
        renderBalance();
    }
    co_await std::move(planRead);
    if (!self)
        co_return;
    m_isLoading = false;
    renderBalance();
}

void ManagePremiumSheet::askToUnsubscribe()
{
    const std::optional<Subscription>& plan = m_services.premium->subscription();
    // Without a plan there is nothing to cancel, and a running request must not be asked about
    // again.
    if (!plan || m_isUnsubscribing)
        return;
    // Clears the last attempt's failure so that it does not stand behind the new question;
    // redrawing puts the App Store note or nothing in its place.
    m_errorMessage.reset();
    renderPlan();
    const ConfirmationBox question = ConfirmationBox::open(this, QStringLiteral("Unsubscribe from Premium?"),
        ManagePremiumTexts::confirmationMessage(*plan), ManagePremiumTexts::confirmButtonTitle(*plan),
        QStringLiteral("Stay Subscribed"));
    // Held by a guarded pointer, so confirmation() gives null once the box has been destroyed.
    m_confirmation = question.box;
    connect(question.confirmButton, &QPushButton::clicked, this, [this] {
        // The plan on screen when the person confirmed.
        if (const std::optional<Subscription>& shown = m_services.premium->subscription())
            unsubscribe(*shown);
    });
}

void ManagePremiumSheet::unsubscribe(const Subscription& plan)
{
    if (m_isUnsubscribing)
        return;
    // Set before the request starts: from here on reject() refuses to close, and
    // renderUnsubscribing() disables both the button and the close control.
    m_isUnsubscribing = true;
    m_errorMessage.reset();
    renderUnsubscribing();
    renderPlan();
    // The plan is captured by value, since the reference passed in points into the service's live
    // subscription, which may change while the request runs.
    duzudevi::launchTask(this, QStringLiteral("premium_unsubscribe"), [this, plan] { return runUnsubscribe(plan); });
}

// Takes the plan by value so the coroutine owns a copy across its waits. An App Store plan is
// handed to the store's own management, any other is cancelled directly; both paths report failure
// by throwing.
QCoro::Task<> ManagePremiumSheet::runUnsubscribe(Subscription plan)
{
    QPointer<ManagePremiumSheet> self(this);
    QPointer<PremiumSubscription> premium(m_services.premium);
    const bool appStore = ManagePremiumTexts::isAppStorePlan(plan);
    // Stays empty on success, so assigning it below also clears the message.
    std::optional<QString> shownFailure;
    try {
        if (appStore)
            co_await premium->manageInAppStore();
        else
            co_await premium->cancel();
    } catch (const std::exception& error) {
        // Logged before the check for the sheet, so a failure is recorded even when nobody is left
        // to see it.
        logFailure(duzudevi::VidivLogLevel::error, QStringLiteral("Unsubscribing failed"),
            {{QStringLiteral("action"), QStringLiteral("premium_unsubscribe")}, {QStringLiteral("app_store"), appStore},
                {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        // This computer has no App Store: say so rather than ask for a retry.
        const bool unavailable = dynamic_cast<const AppStoreUnavailableError*>(&error) != nullptr;
        shownFailure = unavailable ? duzudevi::UserFacingError::descriptionOf(error)
                                   : ManagePremiumTexts::unsubscribeFailure(plan);
    }
    if (!self)
        co_return;
    // Only the message and the flag are set here. Whether the sections and the button now tell of
    // a cancelled plan depends on what the service returns when renderPlan() asks it.
    m_errorMessage = shownFailure;
    m_isUnsubscribing = false;
    renderUnsubscribing();
    renderPlan();
}

void ManagePremiumSheet::renderBalance()
{
    // True only until the first outcome. After a failure, a retry keeps the failure row on screen
    // with Refresh disabled rather than going back to the spinner, because the failed flag holds
    // until the new result arrives.
    const bool loadingFirst = !m_sips && !m_sipsFailed;
    m_balanceSpinner->setVisible(loadingFirst);
    m_failureRow->setVisible(!m_sips && m_sipsFailed);
    m_refresh->setEnabled(!m_isLoading);
    m_countRow->setVisible(m_sips.has_value());
    if (m_sips)
        m_sipsLabel->setCount(
            *m_sips, ManagePremiumTexts::sipsText(*m_sips), Transition::spring(planSpringResponse, springDamping));
    // The subline comes from the plan, not the count, so it can appear while the balance is still
    // loading or has failed.
    const std::optional<QString> subline = ManagePremiumTexts::balanceSubline(m_services.premium->subscription());
    m_subline->setText(subline.value_or(QString()));
    m_subline->setVisible(subline.has_value());
}

ManagePremiumSheet::PlanState ManagePremiumSheet::planState() const
{
    const std::optional<Subscription>& plan = m_services.premium->subscription();
    // No subscription at all means ended; a cancelled one still exists and keeps its sections, but
    // loses the unsubscribe group.
    if (!plan)
        return PlanState::ended;
    return ManagePremiumTexts::isCancelled(*plan) ? PlanState::cancelled : PlanState::active;
}

// A plan that changes what the area tells fades the old telling out over the new.
void ManagePremiumSheet::crossFadePlan()
{
    // Only a change of state fades. Going from active to cancelled does; a refresh that leaves an
    // active plan active does not, and neither does any change while the sheet is hidden.
    if (!isVisible() || planState() == m_shownPlanState)
        return;
    // Removes a fade still under way so that two old pictures never overlap. The pointer may be
    // null, which delete accepts.
    delete m_departingPlan.data();
    m_departingPlan = new DepartingSnapshot(m_planArea, QPointF(), Transition::spring(planSpringResponse, springDamping));
}

void ManagePremiumSheet::renderPlan()
{
    const std::optional<Subscription>& plan = m_services.premium->subscription();
    // Recorded at every drawing, as crossFadePlan() measures the next change against it.
    m_shownPlanState = planState();
    m_ended->setVisible(!plan);
    m_intro->setVisible(plan.has_value());
    // Taking an item out of a layout hands it to the caller, and deleting the item does not delete
    // its widget, so both go. Immediate deletion keeps old and new sections from standing
    // together.
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_unsubscribeGroup->setVisible(plan && !ManagePremiumTexts::isCancelled(*plan));
    // An ended plan needs no more: the sections were just cleared, and the footnote sits inside
    // the hidden unsubscribe group.
    if (!plan)
        return;
    // The function may be unset, and calling an empty one would throw; an empty list stands in.
    const QStringList models = m_services.premiumModelNames ? m_services.premiumModelNames() : QStringList();
    for (const ManagePremiumTexts::Section& section : ManagePremiumTexts::sections(*plan, models)) {
        QWidget* view = sectionView(section, m_sections);
        m_sectionsLayout->addWidget(view);
        // Shown now, not a turn later as a layout shows a new child of a shown sheet.
        view->show();
    }
    // A failure takes precedence over the App Store note, and with neither the line is hidden. The
    // colour is set each time because the same line may last have shown the other kind.
    if (m_errorMessage) {
        m_footnoteLine->setColor(standardColor(StandardColor::red, m_footnote->palette()));
        m_footnoteLine->show(*m_errorMessage);
    } else if (ManagePremiumTexts::isAppStorePlan(*plan)) {
        m_footnoteLine->setColor(standardColor(StandardColor::secondary, m_footnote->palette()));
        m_footnoteLine->show(
            QStringLiteral("You bought it in the App Store, so you'll finish in your App Store subscriptions."));
    } else {
        m_footnoteLine->hide();
    }
}

void ManagePremiumSheet::renderUnsubscribing()
{
    m_unsubscribeSpinner->setVisible(m_isUnsubscribing);
    m_unsubscribe->setEnabled(!m_isUnsubscribing);
    // Reads the button's current fields, changes one and writes the whole set back, so the rest of
    // its settings survive.
    VoskToolbarIconButton::Fields fields = m_close->fields();
    fields.isDisabled = m_isUnsubscribing;
    m_close->setFields(fields);
}

// Colours are computed from the palette at the time of the call, so this must run again whenever
// the palette changes.
void ManagePremiumSheet::applyColors()
{
    setSecondary(m_balanceFailure);
    setSecondary(m_remaining);
    setSecondary(m_subline);
    setSecondary(m_ended);
    setRed(m_unsubscribeLabel);
    // Last, because the footnote's colour and the tinted bullet icons are set while the plan is
    // drawn; without it they would keep the old palette.
    renderPlan();
}

} // namespace vosk
