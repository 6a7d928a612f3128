/*
 * Connects the roadmap model to a scrolling column of cards and to the milestone editor. Either
 * model signal sends the whole item list to the column again, and the column calls back into
 * makeCard for the milestones near its viewport. What a card offers is settled when it is made, so
 * a later change in the answers of the Actions callbacks shows only once the card is made again.
 */
#include "Screens/Roadmap/ProjectRoadmapView.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/RoadmapCardColumn.h"
#include "Screens/Roadmap/RoadmapItemEditorView.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

ProjectRoadmapView::ProjectRoadmapView(ProjectRoadmapModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("roadmapScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_column = new RoadmapCardColumn(
        scroll, [this](const RoadmapItem& item, QWidget* parent) { return makeCard(item, parent); });
    scroll->setWidget(m_column);

    m_add = new QPushButton(tr("New Milestone"), this);
    connect(m_add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_add, 0, Qt::AlignLeft);

    connect(&m_model, &ProjectRoadmapModel::roadmapChanged, this, [this] { rebuild(); });
    // A card receives its glyph in its constructor, so a new glyph needs new cards just as a
    // changed milestone does.
    connect(&m_model, &ProjectRoadmapModel::glyphsChanged, this, [this] { rebuild(); });
    rebuild();
}

QList<RoadmapStepChicklet*> ProjectRoadmapView::cards() const
{
    return m_column->cards();
}

RoadmapStepChicklet* ProjectRoadmapView::card(const QString& itemID) const
{
    return m_column->card(itemID);
}

RoadmapItemEditorView* ProjectRoadmapView::editor() const
{
    return m_editor;
}

void ProjectRoadmapView::reveal(const QString& itemID)
{
    m_column->reveal(itemID);
}

void ProjectRoadmapView::rebuild()
{
    m_column->setItems(m_model.roadmap().items);
}

RoadmapStepChicklet* ProjectRoadmapView::makeCard(const RoadmapItem& item, QWidget* parent)
{
    // A missing canStart counts as yes, a missing onStart as no.
    const bool canStart = m_actions.onStart && (!m_actions.canStart || m_actions.canStart());
    RoadmapStepChicklet::Actions actions;
    actions.onEdit = [this, id = item.id] { openEditor(id); };
    const bool isBeingBuilt = m_actions.isBeingBuilt && m_actions.isBeingBuilt(item.id);
    // The lambda copies the whole item, because the reference points into the column's list, which
    // the next setItems() replaces.
    if (canStart && !isBeingBuilt && item.status != RoadmapItemStatus::done)
        actions.onStart = [this, item] { m_actions.onStart(item); };
    std::optional<QImage> glyph;
    // Asking first keeps "no glyph" as an empty optional; value() alone would give a null image.
    if (m_model.glyphs().contains(item.id))
        glyph = m_model.glyphs().value(item.id);
    return new RoadmapStepChicklet(item, std::move(glyph), m_model.projectLocation(), std::move(actions), parent);
}

void ProjectRoadmapView::openEditor(const std::optional<QString>& itemID)
{
    // The editor deletes itself on closing, which clears the QPointer, so editor() then returns
    // null.
    m_editor = new RoadmapItemEditorView(m_model, itemID, window());
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

} // namespace vosk
