#include "Screens/Roadmap/ProjectRoadmapView.h"

#include "Core/Projects/ProjectRoadmapModel.h"
#include "Screens/Roadmap/RoadmapItemEditorView.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

ProjectRoadmapView::ProjectRoadmapView(ProjectRoadmapModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(8);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("roadmapScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    m_add = new QPushButton(tr("New Milestone"), this);
    connect(m_add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_add, 0, Qt::AlignLeft);

    connect(&m_model, &ProjectRoadmapModel::roadmapChanged, this, [this] { rebuild(); });
    connect(&m_model, &ProjectRoadmapModel::glyphsChanged, this, [this] { rebuild(); });
    rebuild();
}

RoadmapStepChicklet* ProjectRoadmapView::card(const QString& itemID) const
{
    for (RoadmapStepChicklet* card : m_cards) {
        if (card->itemID() == itemID)
            return card;
    }
    return nullptr;
}

RoadmapItemEditorView* ProjectRoadmapView::editor() const
{
    return m_editor;
}

void ProjectRoadmapView::reveal(const QString& itemID)
{
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("roadmapScroll"));
    if (RoadmapStepChicklet* target = card(itemID))
        scroll->ensureWidgetVisible(target);
}

void ProjectRoadmapView::rebuild()
{
    // A card's own click may change the roadmap: it goes once that click ends.
    for (RoadmapStepChicklet* card : m_cards) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;
    const bool canStart = m_actions.onStart && (!m_actions.canStart || m_actions.canStart());
    for (const RoadmapItem& item : m_model.roadmap().items) {
        RoadmapStepChicklet::Actions actions;
        actions.onEdit = [this, id = item.id] { openEditor(id); };
        if (canStart && item.status != RoadmapItemStatus::done)
            actions.onStart = [this, item] { m_actions.onStart(item); };
        std::optional<QImage> glyph;
        if (m_model.glyphs().contains(item.id))
            glyph = m_model.glyphs().value(item.id);
        auto* card = new RoadmapStepChicklet(item, std::move(glyph), m_model.projectLocation(), std::move(actions));
        m_cards.append(card);
        m_column->addWidget(card);
    }
    m_column->addStretch(1);
}

void ProjectRoadmapView::openEditor(const std::optional<QString>& itemID)
{
    m_editor = new RoadmapItemEditorView(m_model, itemID, window());
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

} // namespace vosk
