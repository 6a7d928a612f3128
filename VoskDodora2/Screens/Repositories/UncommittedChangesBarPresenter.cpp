/*
 * Keeps one bar in step with a shared changes state: a signal from the state or a new lock goes
 * through showChanges, which hands over fresh values, sets the visibility and then places the bar,
 * while a resize of the window only places it again. Window, bar and sheet are held in QPointers,
 * since Qt may delete them before the presenter. A press on the bar comes back to openCommitSheet.
 */
#include "Screens/Repositories/UncommittedChangesBarPresenter.h"

#include "Screens/Repositories/CommitChangesSheet.h"

#include <QEvent>

#include <algorithm>

namespace vosk {

UncommittedChangesBarPresenter::UncommittedChangesBarPresenter(QWidget* window, std::shared_ptr<UncommittedChangesState> changes)
    : QObject(window)
    , m_window(window)
    , m_changes(std::move(changes))
    , m_bar(new UncommittedChangesBar(valuesFor(*m_changes, false), [this] { openCommitSheet(); }, window))
{
    connect(m_changes.get(), &UncommittedChangesState::summaryChanged, this, &UncommittedChangesBarPresenter::showChanges);
    connect(m_changes.get(), &UncommittedChangesState::repositoryChangesChanged, this,
            &UncommittedChangesBarPresenter::showChanges);
    window->installEventFilter(this);
    showChanges();
}

UncommittedChangesBarPresenter* UncommittedChangesBarPresenter::present(QWidget* window,
                                                                        std::shared_ptr<UncommittedChangesState> changes)
{
    return new UncommittedChangesBarPresenter(window, std::move(changes));
}

UncommittedChangesBarPresenter::~UncommittedChangesBarPresenter()
{
    // The bar is the window's child, not the presenter's, so it would outlive a presenter deleted
    // alone. If the window deleted it first, the pointer is null and this does nothing.
    delete m_bar.data();
}

bool UncommittedChangesBarPresenter::showsBar(const UncommittedChangesState& changes)
{
    return changes.totalSummary().filesChanged >= 1;
}

UncommittedChangesBar::Values UncommittedChangesBarPresenter::valuesFor(const UncommittedChangesState& changes, bool isLocked)
{
    return {.summary = changes.totalSummary(), .isLocked = isLocked, .repositoryName = std::nullopt};
}

void UncommittedChangesBarPresenter::setLocked(bool isLocked)
{
    m_isLocked = isLocked;
    showChanges();
}

void UncommittedChangesBarPresenter::showChanges()
{
    if (!m_bar)
        return;
    // Values go in before the bar is made visible, so a bar that was hidden shows its counts at
    // once.
    m_bar->setValues(valuesFor(*m_changes, m_isLocked));
    m_bar->setVisible(showsBar(*m_changes));
    place();
}

// Centred over the bottom of the window, as wide as the window allows up
// to the bar's widest.
void UncommittedChangesBarPresenter::place()
{
    if (!m_bar || !m_window)
        return;
    const QSize room = m_window->size() - QSize(2 * windowMargin, windowMargin);
    // A window 1000 wide leaves 968, cut to 680 and placed at x = 160; one narrower than 32 gives
    // 0, not a negative width.
    const int width = std::max(0, std::min(UncommittedChangesBar::maximumBarWidth, room.width()));
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry((m_window->width() - width) / 2, m_window->height() - windowMargin - height, width, height);
    m_bar->raise();
}

bool UncommittedChangesBarPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void UncommittedChangesBarPresenter::openCommitSheet()
{
    // While a sheet is open, another press does nothing.
    if (m_sheet || !m_window)
        return;
    CommitChangesSheet::Options options;
    options.isLocked = m_isLocked;
    options.onClose = [] {};
    m_sheet = CommitChangesSheet::present(m_window, m_changes, std::move(options));
}

} // namespace vosk
