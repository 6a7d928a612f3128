/*
 * Builds a window-modal dialog around one ProjectRoadmapView, with a title row above it. The entry
 * point that shows it is present(): it constructs the sheet, opens it, starts the zoom and then
 * scrolls to the milestone, in that order. The constructor alone neither shows the dialog nor
 * arranges its deletion.
 */
#include "Screens/Roadmap/ProjectRoadmapSheet.h"

#include "Screens/Roadmap/RoadmapZoomSource.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

ProjectRoadmapSheet* ProjectRoadmapSheet::present(QWidget* window, ProjectRoadmapModel& model,
                                                  const std::optional<QString>& itemID,
                                                  ProjectRoadmapView::Actions actions)
{
    auto* sheet = new ProjectRoadmapSheet(model, std::move(actions), window);
    // Closing deletes the sheet, and open() returns without waiting for that, so a caller must not
    // keep the returned pointer past the close.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    const QString sourceID = itemID ? RoadmapZoomSource::itemSourceID(*itemID) : RoadmapZoomSource::workspaceSourceID();
    WindowZoomOverlay::zoomFrom(sheet, RoadmapZoomSource::find(window ? window->window() : nullptr, sourceID));
    // Comes after open(), because showing the dialog lays it out and reveal() compares the card's
    // position with the viewport's height.
    if (itemID)
        sheet->roadmapView()->reveal(*itemID);
    return sheet;
}

ProjectRoadmapSheet::ProjectRoadmapSheet(ProjectRoadmapModel& model, ProjectRoadmapView::Actions actions,
                                         QWidget* window)
    : QDialog(window)
    , m_view(new ProjectRoadmapView(model, std::move(actions), this))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Roadmap"));
    m_close->setAction([this] { reject(); });

    auto* bar = new QGridLayout;
    auto* title = new QLabel(tr("Roadmap"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyles::font(TextStyle::Headline));
    title->setAlignment(Qt::AlignCenter);
    // The title spans all three columns and the button shares the last one, so the title is
    // centred on the whole row, not on what the button leaves free.
    bar->addWidget(title, 0, 0, 1, 3);
    bar->addWidget(m_close, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    bar->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    if (window) {
        const QSize room = window->window()->size();
        // In a window of 1000 by 900 the sheet opens at 700 by 720 and can grow to 700 by 900.
        resize(std::min(room.width(), pageWidth), int(room.height() * detent));
        setMaximumSize(std::min(room.width(), pageWidth), room.height());
    }
    setSizeGripEnabled(true);
}

} // namespace vosk
