/*
 * Turns the publish model's state into a screen and a bar of buttons. Every change goes through
 * refresh: the model's signals, the sheet being shown and a tap on rebuild all lead there. It
 * derives a key from the model and m_isBuilding, then rebuilds the screen when the key differs and
 * the bar when the kind differs. Widgets are replaced rather than updated, so the part pointers
 * are valid only until the next rebuild.
 */
#include "Screens/Publishing/PreviewRunSheet.h"

#include "Core/Publishing/PreviewRunSheetTexts.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishSheetTexts.h"
#include "Screens/Publishing/LayoutClearing.h"
#include "Screens/Publishing/PublishFailureView.h"
#include "Screens/Publishing/PublishSteps.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Screens/Publishing/SheetFrame.h"
#include "Views/Animation/SnapshotFade.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/StackedColumn.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {
namespace {

using Kind = PreviewRunSheetShowing::Kind;

// An earlier preview passes both this test and the next, so its bar has both buttons; a running
// build passes neither and leaves just the close button.
bool offersOpen(Kind kind)
{
    return kind == Kind::ready || kind == Kind::earlier;
}

bool offersRebuild(Kind kind)
{
    return kind == Kind::earlier || kind == Kind::none || kind == Kind::failure;
}

} // namespace

PreviewRunSheet::PreviewRunSheet(PublishModel& model, bool isBuilding, Actions actions, QWidget* window)
    : QDialog(window)
    , m_model(model)
    , m_isBuilding(isBuilding)
    , m_actions(std::move(actions))
{
    const SheetFrame::Parts frame = SheetFrame::install(*this, tr("Preview"));
    m_scroll = frame.scroll;
    m_content = frame.content;
    m_bar = frame.bar;
    m_barColumn = frame.barColumn;

    // One signal may change nothing that is shown; refresh compares keys, so such a call costs no
    // rebuild.
    for (auto changed : {&PublishModel::phaseChanged, &PublishModel::repositoryNameChanged, &PublishModel::previewChanged})
        connect(&m_model, changed, this, &PreviewRunSheet::refresh);
    refresh();
}

PreviewRunSheetShowing PreviewRunSheet::showing() const
{
    return PreviewRunSheetShowing::derive(
        {m_model.isPublishing(), m_model.phase(), m_model.preview().has_value(), m_isBuilding});
}

void PreviewRunSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The refresh in the constructor ran while the sheet was hidden and could not take up a
    // running build; this one can.
    refresh();
}

void PreviewRunSheet::refresh()
{
    // A build that starts while the sheet is shown is one it follows.
    if (isVisible() && m_model.isPublishing())
        m_isBuilding = true;
    // The name is part of the key because the titles and notes contain it: a new name rebuilds the
    // texts without a fade and leaves the bar alone.
    const ScreenKey key{showing(), PublishSheetTexts::displayName(m_model.repositoryName())};
    if (key != m_shownKey)
        rebuildScreen(key);
    if (key.showing.kind != m_shownBar)
        rebuildBar(key.showing.kind);
}

void PreviewRunSheet::rebuildScreen(const ScreenKey& key)
{
    // A new screen (not a change within one) fades in over a picture of the old.
    if (m_shownKey && m_shownKey->showing.kind != key.showing.kind) {
        // A fade still under way is removed before the next begins; if it has already gone, the
        // guarded pointer is null and the delete does nothing.
        delete m_screenFade.data();
        // Has to come before clearLayoutLater, which hides the old widgets at once and would leave
        // nothing to picture.
        m_screenFade = SnapshotFade::fadeOver(m_scroll, SheetFrame::showingSpring());
    }
    m_shownKey = key;
    clearLayoutLater(m_content);
    // The old widgets are only waiting to be deleted, so the accessors must stop handing them out.
    // The new screen sets just the parts it has.
    m_title = nullptr;
    m_note = nullptr;
    m_steps = nullptr;
    m_failureView = nullptr;
    QWidget* screen = nullptr;
    // The kind failure has to come with a failure value, which is dereferenced here.
    if (key.showing.kind == Kind::failure)
        screen = m_failureView = new PublishFailureView(*key.showing.failure, m_actions.onAskAgent);
    else
        screen = makeTitled(key);
    // Smaller than the view, the screen stands in its middle.
    m_content->addStretch(1);
    m_content->addWidget(screen);
    m_content->addStretch(1);
}

// The title, then the steps of a build or the line about the preview.
QWidget* PreviewRunSheet::makeTitled(const ScreenKey& key)
{
    auto* screen = new QWidget;
    QVBoxLayout* layout = stackedColumn(screen, key.showing.kind == Kind::building ? 20 : 8);
    m_title = plainLabel(PreviewRunSheetTexts::title(key.showing.kind, key.name), TextStyle::Title2, screen,
                         Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    if (key.showing.kind == Kind::building) {
        // The steps get the model itself, not a copy of its state in the key.
        m_steps = new PublishSteps(m_model, screen);
        layout->addWidget(m_steps, 0, Qt::AlignHCenter);
        return screen;
    }
    m_note = plainLabel(PreviewRunSheetTexts::note(key.showing.kind, key.name), TextStyle::Body, screen,
                        Qt::AlignHCenter);
    setTextColor(m_note, standardColor(StandardColor::secondary, palette()));
    layout->addWidget(m_note);
    return screen;
}

void PreviewRunSheet::rebuildBar(Kind kind)
{
    // The bar is keyed by kind alone, so its buttons survive a change of name.
    m_shownBar = kind;
    clearLayoutLater(m_barColumn);
    m_open = nullptr;
    m_rebuild = nullptr;
    if (offersOpen(kind)) {
        m_open = new SheetActionButton(PreviewRunSheetTexts::openButtonTitle(), SheetActionButton::Kind::prominent,
                                       [this] {
                                           if (m_actions.onOpen)
                                               m_actions.onOpen();
                                       },
                                       m_bar);
        m_barColumn->addWidget(m_open);
    }
    if (offersRebuild(kind)) {
        // Without any preview, rebuilding is the main choice and gets the prominent look; next to
        // "open" or under a failure it stays plain.
        const auto look = kind == Kind::none ? SheetActionButton::Kind::prominent : SheetActionButton::Kind::plain;
        m_rebuild = new SheetActionButton(PreviewRunSheetTexts::rebuildButtonTitle(kind), look,
                                          [this] { rebuildTapped(); }, m_bar);
        m_barColumn->addWidget(m_rebuild);
    }
    m_close = new SheetCloseButton(m_bar);
    m_barColumn->addWidget(m_close);
}

void PreviewRunSheet::rebuildTapped()
{
    // Set before the action runs: if the action changes the model, its signals can call refresh
    // right away, and that must already count as following a build. The refresh at the end covers
    // an action that is empty or changes nothing yet.
    m_isBuilding = true;
    if (m_actions.onRebuild)
        m_actions.onRebuild();
    refresh();
}

} // namespace vosk
