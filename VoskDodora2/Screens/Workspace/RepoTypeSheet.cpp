/*
 * Wraps the repository-type page in a navigation stack and shows it as a window-modal dialog. A
 * choice on the page arrives through the callback given to the page's constructor and ends in
 * accept(), while the Close button ends in reject(). Both paths meet in QDialog's finished signal,
 * and that single handler is what tells the owner the sheet has gone.
 */
#include "Screens/Workspace/RepoTypeSheet.h"

#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/Workspace/WorkspaceToolbar.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Animation/ZoomSource.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int repoTypeSheetWidth = 700;
constexpr int repoTypeSheetTopMargin = 40;

} // namespace

RepoTypeSheet* RepoTypeSheet::present(QWidget* window, const ScopedRepository& repository, Callbacks callbacks)
{
    auto* sheet = new RepoTypeSheet(repository, std::move(callbacks), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    WindowZoomOverlay::zoomFrom(sheet, ZoomSource::find(window ? window->window() : nullptr, WorkspaceToolbar::runMenuSourceID));
    return sheet;
}

QSize RepoTypeSheet::detentSize(const QSize& window)
{
    // A 1200 by 800 window gives 700 by 760. A 500 by 30 window gives 500 by 0, since the height
    // is held at zero instead of going negative.
    return {std::min(window.width(), repoTypeSheetWidth), std::max(window.height() - repoTypeSheetTopMargin, 0)};
}

// The type is stored where the run menu reads it: in the owner project's run
// configuration under the repository's key there.
RepoTypeSheet::RepoTypeSheet(const ScopedRepository& repository, Callbacks callbacks, QWidget* window)
    : QDialog(window)
    , m_repository(repository)
    , m_callbacks(std::move(callbacks))
    , m_typeView(new RepoTypeView(repository.owner, repository.ownerKey, [this](RepoType type) { pick(type); }))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
    , m_navigation(new NavigationStack(m_typeView, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(NavigationItem::of(m_typeView)->title());
    m_close->setAction([this] { reject(); });
    NavigationItem::of(m_typeView)->setLeading({m_close});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigation);
    if (window)
        resize(detentSize(window->window()->size()));

    // The exchange empties the stored callback before running it, so a repeated finished signal
    // finds nothing left to call.
    connect(this, &QDialog::finished, this, [this] {
        if (m_callbacks.onGone)
            std::exchange(m_callbacks.onGone, nullptr)();
    });
}

void RepoTypeSheet::pick(RepoType type)
{
    // The pick is reported while the sheet is still open; accept() then emits finished, so onGone
    // follows onPick.
    if (m_callbacks.onPick)
        m_callbacks.onPick(type);
    accept();
}

} // namespace vosk
