/*
 * Loads the branches of one repository and shows one of three pages: loading, unavailable or the
 * branches themselves. The sheet owns its own branch state and starts loading after it is first
 * shown. Each change of the loading mark, the lock or the head goes through showContent(), which
 * picks the page from content(). The inner branches sheet is made only once a head is known and is
 * then kept.
 */
#include "Screens/Repositories/ScopeRepositoryBranchesSheet.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"

#include "Foundation/TaskLauncher.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int loadingSpacing = 8;

// The label comes from the caller, which keeps a pointer to it; the page's layout takes it over as
// a child. Plain text makes sure that a repository name with markup characters is shown as it is.
QWidget* makeLoadingPage(QLabel* label)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(loadingSpacing);
    layout->addWidget(new SmallProgressIndicator, 0, Qt::AlignHCenter);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(TextStyle::Body));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

} // namespace

// The name web gives "Loading web…"; the translated part has to keep its trailing space.
QString ScopeRepositoryBranchesSheet::loadingText(const QString& name)
{
    return tr("Loading ") + name + QStringLiteral("\u2026");
}

QString ScopeRepositoryBranchesSheet::unavailableTitle()
{
    return tr("Repository Unavailable");
}

// The name stands between two translated parts, so the first must end with a space and the second
// begin with the full stop.
QString ScopeRepositoryBranchesSheet::unavailableDescription(const QString& name)
{
    return tr("Couldn\u2019t load branches for ") + name
        + tr(". Close this sheet and select the repository again to retry.");
}

// The sheet deletes itself once closed, and open() returns without waiting for that.
ScopeRepositoryBranchesSheet* ScopeRepositoryBranchesSheet::present(Repository repository, bool isLocked, QWidget* window)
{
    auto* sheet = new ScopeRepositoryBranchesSheet(std::move(repository), isLocked, RepositoryGit::gitManager(), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

// Takes the git access as a parameter, while present() passes the app's own. The labels read the
// name from m_repository, since the parameter has been moved from by then.
ScopeRepositoryBranchesSheet::ScopeRepositoryBranchesSheet(Repository repository, bool isLocked,
                                                           std::shared_ptr<RepositoryGit> git, QWidget* window)
    : QDialog(window)
    , m_repository(std::move(repository))
    , m_isLocked(isLocked)
    , m_state(new ProjectBranchState(std::move(git), this))
    , m_pages(new QStackedWidget)
    , m_loadingLabel(new QLabel(loadingText(m_repository.name)))
    , m_unavailable(new ContentUnavailableView(unavailableTitle(), QStringLiteral("arrow.triangle.branch"),
                                               unavailableDescription(m_repository.name)))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Branches"));
    m_state->setProjectFolders(m_repository.projectFolders);
    // showContent() picks these two pages by index, so loading must be added first and unavailable
    // second. The branches page is added later and picked by pointer.
    m_pages->addWidget(makeLoadingPage(m_loadingLabel));
    m_pages->addWidget(m_unavailable);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // It opens at the medium detent and may grow to the large one.
    if (window) {
        resize(BranchesSheet::mediumDetentSize(window->window()->size()));
        setMaximumSize(BranchesSheet::largeDetentSize(window->window()->size()));
    }
    setSizeGripEnabled(true);
    // A head that changes after loading can switch between the unavailable page and the branches
    // without a reload.
    connect(m_state, &ProjectBranchState::headChanged, this, &ScopeRepositoryBranchesSheet::showContent);
    showContent();
}

// Loading is tested first: until the load is done a missing head doesn't yet mean that the
// repository is unavailable.
ScopeRepositoryBranchesSheet::Content ScopeRepositoryBranchesSheet::content() const
{
    if (m_isLoading)
        return Content::loading;
    if (!m_state->head())
        return Content::unavailable;
    return Content::branches;
}

// May be called at any time. While another page shows, the value is only stored, and showContent()
// applies it when the branches appear.
void ScopeRepositoryBranchesSheet::setLocked(bool isLocked)
{
    if (isLocked == m_isLocked)
        return;
    m_isLocked = isLocked;
    showContent();
}

void ScopeRepositoryBranchesSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event, for example when its window is restored; the
    // branches are loaded only for the first.
    if (m_hasShown)
        return;
    m_hasShown = true;
    // Queued, so that the sheet first shows that it is loading.
    QMetaObject::invokeMethod(this, &ScopeRepositoryBranchesSheet::startLoading, Qt::QueuedConnection);
}

void ScopeRepositoryBranchesSheet::startLoading()
{
    duzudevi::launchTask(this, QStringLiteral("repository_branches_load"),
                         [sheet = QPointer(this), url = m_repository.url] { return loadTask(sheet, url); });
}

// The pointer and the url are held by value, so they last as long as the coroutine does.
QCoro::Task<> ScopeRepositoryBranchesSheet::loadTask(QPointer<ScopeRepositoryBranchesSheet> sheet, QString url)
{
    sheet->setLoading(true);
    QCoro::Task<> loading = sheet->m_state->load(url);
    co_await std::move(loading);
    // The sheet may have been closed and deleted during the load; then there is nothing left to
    // update and loadFinished is not sent.
    if (!sheet)
        co_return;
    // The page is switched before the signal, so a listener already finds the final content.
    sheet->setLoading(false);
    emit sheet->loadFinished();
}

void ScopeRepositoryBranchesSheet::setLoading(bool isLoading)
{
    m_isLoading = isLoading;
    showContent();
}

void ScopeRepositoryBranchesSheet::showContent()
{
    switch (content()) {
    case Content::loading:
        m_pages->setCurrentIndex(0);
        return;
    case Content::unavailable:
        m_pages->setCurrentIndex(1);
        return;
    case Content::branches:
        // Has to come before the two uses of m_branches below, which is null until the first call.
        // The lock disables only this page, so the outer sheet can still be closed.
        makeBranchesSheet();
        m_branches->setEnabled(!m_isLocked);
        m_pages->setCurrentWidget(m_branches);
        return;
    }
}

void ScopeRepositoryBranchesSheet::makeBranchesSheet()
{
    // Keeps one inner sheet for the whole life of this one, so going back to the branches page
    // neither adds a page nor connects twice.
    if (m_branches)
        return;
    m_branches = new BranchesSheet(m_state, this, m_repository.name);
    // Shown inside this sheet, which has the size and the grip, rather than
    // as a window of its own; its own closing (Escape) closes this sheet.
    m_branches->setWindowFlags(Qt::Widget);
    m_branches->setSizeGripEnabled(false);
    // Lifts any size limits the inner sheet set for itself, so that it fills the page and follows
    // this sheet's size.
    m_branches->setMinimumSize(0, 0);
    m_branches->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    connect(m_branches, &QDialog::finished, this, &QDialog::reject);
    m_pages->addWidget(m_branches);
}

} // namespace vosk
