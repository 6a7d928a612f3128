/*
 * Shows a tool call as a header with a body of three optional parts: the error, the pictures and
 * the labelled blocks. bind stores the call and its state, then brings each part up to date
 * through showPart, which decides between a fade and an instant change. The body is visible as
 * long as one of its parts is. Clicks emit stateRequested with a changed state and leave m_state
 * alone until the owner binds it.
 */
#include "Screens/SubAgents/RunSheet/ToolStepView.h"

#include "Views/Animation/PartFade.h"
#include "Views/Controls/StackedColumn.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Screens/SubAgents/RunSheet/LabelledBlock.h"
#include "Screens/SubAgents/RunSheet/StepHeaderButton.h"
#include "Screens/SubAgents/RunSheet/TraceImageView.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/LineLimitedText.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vosk {

namespace {

namespace Rules = AgentRunSheetRules;

Transition::Animation toggleSpring()
{
    return Transition::spring(Rules::toggleSpringResponse, Rules::toggleSpringDamping);
}

} // namespace

ToolStepView::ToolStepView(TraceImages& images, QWidget* parent)
    : QWidget(parent)
    , m_images(images)
    , m_header(new StepHeaderButton(StepHeaderButton::Alignment::firstLine))
    , m_body(new QWidget)
    , m_error(new LineLimitedText(QString(), errorLineLimit))
    , m_picturesArea(new QWidget)
    , m_picturesLayout(stackedColumn(m_picturesArea, spacing))
    , m_blocksArea(new QWidget)
    , m_blocksLayout(stackedColumn(m_blocksArea, blockSpacing))
{
    m_error->setFont(TextStyles::font(TextStyle::Footnote));
    setTextColor(m_error, standardColor(StandardColor::red, palette()));
    QVBoxLayout* body = stackedColumn(m_body, spacing, indent);
    body->addWidget(m_error);
    body->addWidget(m_picturesArea);
    body->addWidget(m_blocksArea);
    QVBoxLayout* layout = stackedColumn(this, spacing);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    m_error->hide();
    m_picturesArea->hide();
    m_blocksArea->hide();
    // Everything below the header starts hidden, so an unbound view or a call without parts takes
    // no room for the body.
    m_body->hide();
    connect(m_header, &QAbstractButton::clicked, this, [this] { emit stateRequested(m_state.toggling()); });
}

void ToolStepView::bind(int stepID, const AgentRunTrace::Tool& tool, bool isRunning, const StepRowState& state,
                        bool animated)
{
    // Stored first, because bindPictures and bindBlocks read the call and its state from these
    // fields.
    m_stepID = stepID;
    m_tool = tool;
    m_isRunning = isRunning;
    m_state = state;
    animated = animated && isVisible();

    const std::optional<Rules::StatusSymbol> symbol = Rules::statusSymbol(Rules::toolStatus(tool, isRunning));
    const QPalette& colors = palette();
    const QColor secondary = standardColor(StandardColor::secondary, colors);
    // A status without a symbol passes nullopt, which makes the header show its spinner.
    m_header->setMark(symbol ? std::optional(symbol->name) : std::nullopt,
                      symbol && symbol->isRed ? standardColor(StandardColor::red, colors) : secondary);
    m_header->setTitle(tool.line, Rules::isInFlight(tool, isRunning) ? colors.color(QPalette::WindowText) : secondary);
    m_header->setExpanded(state.isExpanded, animated);
    m_header->setHint(Rules::toolHint(state.isExpanded));

    // The text is replaced only when there is an error to show, so an error that fades out keeps
    // its words until it is gone.
    const std::optional<QString> error = Rules::collapsedErrorText(tool, state.isExpanded);
    if (error)
        m_error->setText(*error);
    showPart(m_error, error.has_value(), animated);
    bindPictures(animated);
    bindBlocks(animated);
    // Comes last, once each part has been shown, hidden or set fading.
    refreshBody();
}

void ToolStepView::refreshBody()
{
    // isHidden asks about the part's own flag. isVisible would be false for every part while the
    // body is hidden, and the body could then never come back. A part that is still fading out
    // counts as present.
    m_body->setVisible(!m_error->isHidden() || !m_picturesArea->isHidden() || !m_blocksArea->isHidden());
}

void ToolStepView::bindPictures(bool animated)
{
    // Gives the reference below something to bind to when the call has no result yet.
    const std::vector<QByteArray> none;
    const std::vector<QByteArray>& images = m_tool.result ? m_tool.result->images : none;
    // Widgets are reused and surplus ones removed from the end, so those that remain keep the
    // index their connection captured: going from 3 pictures to 1 deletes 2, then 1.
    while (m_pictures.size() > images.size()) {
        delete m_pictures.back();
        m_pictures.pop_back();
    }
    while (m_pictures.size() < images.size()) {
        auto* picture = new TraceImageView(m_images);
        const int index = int(m_pictures.size());
        // The index is fixed for the widget's life, while m_state is read at the time of the click
        // and so is the one last bound.
        connect(picture, &TraceImageView::toggleRequested, this,
                [this, index] { emit stateRequested(m_state.togglingPicture(index)); });
        connect(picture, &TraceImageView::pictureArrived, this, &ToolStepView::heightChanged);
        m_picturesLayout->addWidget(picture);
        m_pictures.push_back(picture);
    }
    for (std::size_t index = 0; index < images.size(); ++index)
        m_pictures[index]->bind({m_stepID, int(index)}, images[index], m_state.isPictureExpanded(int(index)));
    // The pictures show whether the call is open or closed.
    showPart(m_picturesArea, !images.empty(), animated);
}

void ToolStepView::bindBlocks(bool animated)
{
    // Closing leaves the blocks in place: they stay readable during the fade, and opening the same
    // call again needs no rebuilding.
    if (!m_state.isExpanded) {
        showPart(m_blocksArea, false, animated);
        return;
    }
    std::vector<Rules::Block> blocks = Rules::expandedBlocks(m_tool, m_isRunning);
    // Equal blocks keep their widgets, and with them any text the person has selected.
    if (blocks != m_shownBlocks) {
        for (LabelledBlock* block : m_blocks)
            delete block;
        m_blocks.clear();
        for (const Rules::Block& block : blocks) {
            auto* view = new LabelledBlock(block.label, block.value);
            m_blocksLayout->addWidget(view);
            m_blocks.push_back(view);
        }
        m_shownBlocks = std::move(blocks);
    }
    showPart(m_blocksArea, true, animated);
}

// Brings one part to the wanted state. A part that is fading out counts as not shown, so asking
// again to hide it changes nothing, while asking to show it turns the fade around.
void ToolStepView::showPart(QWidget* part, bool shown, bool animated)
{
    if (shown == (!part->isHidden() && !PartFade::isLeaving(part)))
        return;
    if (shown) {
        part->show();
        // The body may still be hidden from before, and a part inside a hidden parent would not
        // appear.
        m_body->show();
        if (animated || PartFade::isLeaving(part))
            PartFade::in(part, toggleSpring());
        return;
    }
    if (!animated) {
        // The body is not checked here, since bind does that after all parts are done.
        part->hide();
        return;
    }
    // The part keeps its room while it fades; the row is shorter once it is gone.
    PartFade::out(part, toggleSpring(), [view = QPointer<ToolStepView>(this)] {
        // The fade can end after the view has been deleted.
        if (!view)
            return;
        // This runs after bind has returned, so the body must be checked again before the owner
        // hears of the new height.
        view->refreshBody();
        emit view->heightChanged();
    });
}

} // namespace vosk
