/*
 * Runs the words layer: it picks a greeting, joins it with the account's first name and lays the
 * line out. Showing the view picks only when no greeting is held yet; a long absence picks again
 * when the app becomes active. The leaving time travels through the user defaults, written on
 * entering the background and read on the return. Clock, account, random pick and allowance
 * refresh come in through the environment, so they can be replaced.
 */
#include "Screens/HomeGreeting/HomeGreetingView.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Application/AppState.h"
#include "Core/Backend/VoskAuth.h"
#include "Screens/HomeGreeting/GreetingTextView.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Screens/HomeGreeting/HomeGreetingLayout.h"
#include "Settings/UserDefaults.h"

#include <QApplication>
#include <QRandomGenerator>

namespace vosk {

HomeGreetingView::Environment HomeGreetingView::systemEnvironment()
{
    // The values fill Environment by position, so they must keep the order of its fields.
    return {
        [] { return QDateTime::currentDateTime(); },
        []() -> std::optional<QString> {
            const std::optional<VoskAccount> account = VoskAuth::currentAccount();
            return account ? account->name : std::nullopt;
        },
        [](int count) { return int(QRandomGenerator::system()->bounded(count)); },
        &AppState::shared(),
        [] { FreeSips::shared().refreshIfStale(); },
    };
}

HomeGreetingView::HomeGreetingView(HomeGreetingCover& cover, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_cover(cover)
    , m_environment(std::move(environment))
    , m_line(new GreetingTextView(this))
    , m_greeting(HomeGreetings::last())
    , m_name(HomeGreetings::firstName(m_environment.accountName()))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_cover, &HomeGreetingCover::progressChanged, this, &HomeGreetingView::applyCover);
    connect(m_environment.appState, &AppState::didEnterBackground, this, &HomeGreetingView::enterBackground);
    connect(m_environment.appState, &AppState::didBecomeActive, this, &HomeGreetingView::becomeActive);
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &HomeGreetingView::followAccount);
    showGreeting();
    applyCover();
}

void HomeGreetingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_isOnScreen = true;
    if (!m_greeting)
        pickGreeting();
    // Asked at each showing, not just the first; an environment may leave this function empty.
    if (m_environment.refreshAllowanceIfStale)
        m_environment.refreshAllowanceIfStale();
}

void HomeGreetingView::hideEvent(QHideEvent* event)
{
    m_isOnScreen = false;
    QWidget::hideEvent(event);
}

void HomeGreetingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void HomeGreetingView::pickGreeting()
{
    m_greeting = HomeGreetings::choose(m_environment.now(), m_environment.randomIndex);
    showGreeting();
}

// Without a greeting the line gets no text. The layout follows each text change because the line's
// height depends on its text.
void HomeGreetingView::showGreeting()
{
    m_line->setText(m_greeting ? std::optional(HomeGreetings::text(*m_greeting, m_name)) : std::nullopt);
    layOut();
}

void HomeGreetingView::enterBackground()
{
    duzudevi::UserDefaults::shared()->setValue(HomeGreetings::leftAtKey,
                                               duzudevi::Date::fromDateTime(m_environment.now()).secondsSinceReference());
}

void HomeGreetingView::becomeActive()
{
    // The stored time must still be there when pickGreeting() runs, as choose() reads it again to
    // offer "Welcome back" and then removes it. After a short absence it stays until the next
    // leaving overwrites it or a choice removes it.
    if (HomeGreetings::wasAwayLongEnough(HomeGreetings::storedLeftAt(), duzudevi::Date::fromDateTime(m_environment.now())))
        pickGreeting();
}

// Only the name changes here: the greeting is kept, so "Hello" becomes "Hello, Ana" on sign-in
// rather than a new pick.
void HomeGreetingView::followAccount()
{
    m_name = HomeGreetings::firstName(m_environment.accountName());
    showGreeting();
}

void HomeGreetingView::applyCover()
{
    const double progress = m_cover.progress();
    // Half covered gives a radius of 9 and 0.56; fully covered gives 18 and 0.12, so the words
    // never fade out entirely.
    m_line->setVeil(coveredBlurRadius * progress, 1 - coveredFade * progress);
}

void HomeGreetingView::layOut()
{
    // The words never move: the layout is the resting one.
    const double lineHeight = HomeGreetingLayout::standardLineHeight * HomeGreetingLayout::textScale(QApplication::font());
    const HomeGreetingLayout::Frames frames = HomeGreetingLayout::frames(height(), 0, 0, lineHeight, width());
    // The widget is larger than the words by this margin on each side. Moving its origin back by
    // the same amount keeps the words themselves at wordsOrigin.
    const int margin = GreetingTextView::glowMargin;
    const int wordsWidth = int(frames.wordsWidth);
    m_line->setGeometry(QRect(frames.wordsOrigin.toPoint() - QPoint(margin, margin),
                              QSize(wordsWidth + 2 * margin, m_line->textHeightForWidth(wordsWidth) + 2 * margin)));
}

} // namespace vosk
