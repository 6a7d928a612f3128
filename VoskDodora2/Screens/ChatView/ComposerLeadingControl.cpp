/*
 * Holds four glyph buttons in one row and shows those that fit the current mode: the attachment
 * menu, the done button, or the camera and annotate pair. The host's inputs are kept in one
 * struct; setters that affect the display change it and then call apply(), which sets visibility,
 * enabling, symbols and names from scratch and rebuilds the menu. Clicks and menu choices look up
 * the host's actions when they happen. A switch of the annotation mode also starts a timed draw-on
 * of the glyph, whose steps check a generation number before acting.
 */
#include "Screens/ChatView/ComposerLeadingControl.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QMenu>

namespace vosk {
namespace {

using namespace std::chrono_literals;

const QSize menuFrame(44, 32);
const QSize simulatorControlFrame(44, 44);

} // namespace

const std::array<ComposerLeadingControl::Source, 4>& ComposerLeadingControl::attachmentSources()
{
    // The order matters beyond the menu: chooseSource() uses the same index to find the source's
    // action, so both lists must change together.
    static const std::array<Source, 4> sources{{
        {QStringLiteral("Photos"), QStringLiteral("photo.on.rectangle")},
        {QStringLiteral("Files"), QStringLiteral("folder")},
        {QStringLiteral("Sketch"), QStringLiteral("pencil.tip")},
        {QStringLiteral("Camera"), QStringLiteral("camera")},
    }};
    return sources;
}

ComposerLeadingControl::Kind ComposerLeadingControl::kindFor(bool showSimulator, bool hasPageMenu,
                                                              bool isAnnotationMode)
{
    // A page menu outranks the simulator, and the simulator outranks annotating: with a simulator,
    // no page menu and annotation on, the pair stays and its annotate button shows the checkmark
    // instead.
    if (showSimulator && !hasPageMenu)
        return Kind::simulatorControls;
    return isAnnotationMode ? Kind::doneButton : Kind::attachmentMenu;
}

bool ComposerLeadingControl::canOpenAttachmentMenu(std::size_t pendingAttachments, bool hasProjectMenu,
                                                    bool hasPageMenu)
{
    // With the attachments full the menu can still open for the host's sections; its source
    // entries are then greyed out by rebuildMenu().
    return areSourcesEnabled(pendingAttachments) || hasProjectMenu || hasPageMenu;
}

bool ComposerLeadingControl::areSourcesEnabled(std::size_t pendingAttachments)
{
    // At 4 pending attachments another may be added, at 5 no more.
    return pendingAttachments < mostPendingAttachments;
}

ComposerLeadingControl::ComposerLeadingControl(Inputs inputs, QWidget* parent, DeferredWork::Schedule schedule)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_schedule(std::move(schedule))
    , m_menu(new QMenu(this))
    , m_menuButton(new ComposerGlyphButton(QStringLiteral("plus"), menuFrame, true, this))
    , m_doneButton(new ComposerGlyphButton(QStringLiteral("checkmark"), menuFrame, true, this))
    , m_cameraButton(new ComposerGlyphButton(QStringLiteral("camera"), simulatorControlFrame, false, this))
    , m_annotateButton(new ComposerGlyphButton(QStringLiteral("pencil.and.outline"), simulatorControlFrame, false, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (ComposerGlyphButton* button : {m_menuButton, m_doneButton, m_cameraButton, m_annotateButton})
        layout->addWidget(button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_menuButton->setAccessibleName(QStringLiteral("Attachments and project options"));
    m_menuButton->setToolTip(m_menuButton->accessibleName());
    m_menuButton->setMenu(m_menu);
    // The host's sections read what they offer as the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &ComposerLeadingControl::rebuildMenu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_doneButton->setAccessibleName(QStringLiteral("Done annotating"));
    m_doneButton->setToolTip(m_doneButton->accessibleName());
    m_doneButton->setRed(true);
    m_cameraButton->setAccessibleName(QStringLiteral("Camera"));
    m_cameraButton->setToolTip(m_cameraButton->accessibleName());

    connect(m_doneButton, &QToolButton::clicked, this, [this] {
        // The action is looked up at the click, so one replaced through setActions() takes effect
        // without reconnecting, and an empty one is skipped.
        if (m_inputs.actions.onAnnotationTap)
            m_inputs.actions.onAnnotationTap();
    });
    connect(m_annotateButton, &QToolButton::clicked, this, [this] {
        if (m_inputs.actions.onAnnotationTap)
            m_inputs.actions.onAnnotationTap();
    });
    connect(m_cameraButton, &QToolButton::clicked, this, [this] {
        if (m_inputs.actions.onCameraTap)
            m_inputs.actions.onCameraTap();
    });
    // This needs all four buttons and the menu to exist, so it comes last.
    apply();
}

void ComposerLeadingControl::followViewModel(ChatViewModel* viewModel)
{
    if (viewModel == nullptr)
        return;
    connect(viewModel, &ChatViewModel::pendingAttachmentsChanged, this,
            [this, viewModel] { setPendingAttachmentCount(viewModel->pendingAttachments().size()); });
    // The signal tells only of later changes, so the present count is read once here.
    setPendingAttachmentCount(viewModel->pendingAttachments().size());
}

ComposerLeadingControl::Kind ComposerLeadingControl::kind() const
{
    return kindFor(m_inputs.showSimulator, bool(m_inputs.pageMenu), m_inputs.isAnnotationMode);
}

void ComposerLeadingControl::setPendingAttachmentCount(std::size_t count)
{
    if (m_pendingAttachments == count)
        return;
    m_pendingAttachments = count;
    apply();
}

void ComposerLeadingControl::setAnnotationMode(bool on)
{
    if (m_inputs.isAnnotationMode == on)
        return;
    m_inputs.isAnnotationMode = on;
    // The new symbol and colour are set before the draw-on restarts, so that the reveal shows the
    // glyph of the new mode.
    apply();
    restartAnnotateIconDraw();
}

void ComposerLeadingControl::setSimulatorControlDisabled(bool disabled)
{
    m_inputs.isSimulatorControlDisabled = disabled;
    apply();
}

void ComposerLeadingControl::setShowSimulator(bool show)
{
    m_inputs.showSimulator = show;
    apply();
}

void ComposerLeadingControl::setActions(Actions actions)
{
    // Nothing on display depends on the actions, so no apply() is needed.
    m_inputs.actions = std::move(actions);
}

void ComposerLeadingControl::setProjectMenu(MenuContent content)
{
    m_inputs.projectMenu = std::move(content);
    apply();
}

void ComposerLeadingControl::setPageMenu(MenuContent content)
{
    m_inputs.pageMenu = std::move(content);
    apply();
}

// The glyph draws itself once after each switch. Both later steps carry the
// switch's generation, so a quicker second switch is not cut short by the
// first one's end.
void ComposerLeadingControl::restartAnnotateIconDraw()
{
    // For example, a switch at 0 ms gets generation 1 and one at 300 ms generation 2. The first
    // one's end at 480 ms finds 2 and does nothing; the second one's end at 780 ms turns the flag
    // off.
    const qint64 generation = ++m_drawGeneration;
    // The buttons start a reveal only when their flag goes from off to on, so a switch during an
    // earlier draw-on has to turn it off first.
    setAnnotationIconDrawingOn(false);
    DeferredWork::runAfter(this, m_schedule, 0ms, [this, generation] {
        if (m_drawGeneration == generation)
            setAnnotationIconDrawingOn(true);
    });
    // The flag stays on for 480 ms, longer than the button's own 300 ms reveal, so it does not
    // drop before that is done.
    DeferredWork::runAfter(this, m_schedule, drawOnDuration, [this, generation] {
        if (m_drawGeneration == generation)
            setAnnotationIconDrawingOn(false);
    });
}

void ComposerLeadingControl::setAnnotationIconDrawingOn(bool on)
{
    m_isAnnotationIconDrawingOn = on;
    m_doneButton->setDrawingOn(on);
    m_annotateButton->setDrawingOn(on);
}

void ComposerLeadingControl::chooseSource(std::size_t index)
{
    const Actions& actions = m_inputs.actions;
    // The text gives up the focus before the source's action runs, whichever action that turns out
    // to be.
    if (actions.onInputFocusLost)
        actions.onInputFocusLost();
    // Pointers avoid copying the functions. The order is that of attachmentSources(), so index 2
    // is the sketch action; the index is not checked and must be below 4.
    const std::function<void()>* own[] = {&actions.onPhotosTap, &actions.onFilesTap, &actions.onSketchTap,
                                          &actions.onAttachmentCameraTap};
    if (*own[index])
        (*own[index])();
    else if (actions.onAttachmentTap)
        actions.onAttachmentTap();
}

void ComposerLeadingControl::rebuildMenu()
{
    // Clearing deletes the entries the menu owns and their connections with them, so repeated
    // rebuilds do not pile up.
    m_menu->clear();
    const bool sourcesEnabled = areSourcesEnabled(m_pendingAttachments);
    const auto& sources = attachmentSources();
    for (std::size_t index = 0; index < sources.size(); ++index) {
        QAction* action = m_menu->addAction(SystemSymbols::icon(sources[index].symbolName), sources[index].title);
        action->setEnabled(sourcesEnabled);
        connect(action, &QAction::triggered, this, [this, index] { chooseSource(index); });
    }
    if (m_inputs.projectMenu) {
        m_menu->addSeparator();
        // The host's function runs on every rebuild, both from apply() and as the menu opens, so
        // it must be fit to be called many times.
        m_inputs.projectMenu(*m_menu);
    }
    if (m_inputs.pageMenu) {
        m_menu->addSeparator();
        m_inputs.pageMenu(*m_menu);
    }
}

void ComposerLeadingControl::apply()
{
    const Kind current = kind();
    const bool annotating = m_inputs.isAnnotationMode;
    const bool simulatorDisabled = m_inputs.isSimulatorControlDisabled;

    m_menuButton->setVisible(current == Kind::attachmentMenu);
    m_menuButton->setEnabled(
        canOpenAttachmentMenu(m_pendingAttachments, bool(m_inputs.projectMenu), bool(m_inputs.pageMenu)));
    // Rebuilding here as well keeps attachmentMenu() up to date while the menu is closed.
    rebuildMenu();

    m_doneButton->setVisible(current == Kind::doneButton);
    m_doneButton->setEnabled(!simulatorDisabled);

    m_cameraButton->setVisible(current == Kind::simulatorControls);
    m_cameraButton->setEnabled(!simulatorDisabled);
    m_annotateButton->setVisible(current == Kind::simulatorControls);
    m_annotateButton->setEnabled(!simulatorDisabled);
    // apply() runs for many reasons, but the button ignores a symbol it already has, so the fade
    // starts only on a real switch.
    m_annotateButton->setSymbolName(annotating ? QStringLiteral("checkmark") : QStringLiteral("pencil.and.outline"));
    m_annotateButton->setRed(annotating);
    m_annotateButton->setAccessibleName(annotating ? QStringLiteral("Done annotating") : QStringLiteral("Annotate"));
    m_annotateButton->setToolTip(m_annotateButton->accessibleName());
    // Hidden buttons take no room in the layout, so the control shrinks or grows to fit those now
    // shown.
    adjustSize();
}

} // namespace vosk
