/*
 * Builds a sideways scrolling row of buttons, one for each mockup that has an image id. The items
 * are made once, in the constructor; a click opens the viewer with the clicked item as its source
 * and remembers it in m_viewer.
 */
#include "Screens/Roadmap/RoadmapMockupStrip.h"

#include "Screens/Roadmap/RoadmapMockupThumbnail.h"
#include "Screens/Roadmap/RoadmapMockupViewer.h"
#include "Screens/Roadmap/RoadmapSurface.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

RoadmapMockupStrip::RoadmapMockupStrip(QString projectLocation, std::vector<RoadmapMockup> mockups, QWidget* parent)
    : QWidget(parent), m_projectLocation(std::move(projectLocation))
{
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    rowLayout->setSpacing(spacing);
    rowLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const RoadmapMockup& mockup : mockups) {
        // Must come before makeItem(), which reads the id without checking it.
        if (!mockup.imageID)
            continue;
        m_items.append(makeItem(mockup, row));
        rowLayout->addWidget(m_items.back());
    }

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row widens with the strip but does not shrink below its minimum size, and from there on
    // it scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Read only after the row is filled, since the height comes from the tallest item plus 4 above
    // and below.
    setFixedHeight(row->sizeHint().height());
}

QWidget* RoadmapMockupStrip::makeItem(const RoadmapMockup& mockup, QWidget* parent)
{
    // For a height of 220 this is 101.5, rounded to 102.
    const int width = RoadmapMockupThumbnail::widthFor(thumbnailHeight);
    // A button; what its click opens is connected below, once it exists.
    QWidget* item = RoadmapSurface::make(
        [](const QRectF& bounds) {
            // The surface paints nothing of its own; the thumbnail and title laid out on it are
            // all that shows.
            QPainterPath whole;
            whole.addRect(bounds);
            return whole;
        },
        [](QPainter&, const QWidget&, bool) {}, [] {}, parent);
    auto* thumbnail = new RoadmapMockupThumbnail(m_projectLocation, *mockup.imageID, thumbnailHeight,
                                                 thumbnailCornerRadius, item);
    thumbnail->setBorder(HierarchicalColor::separator(palette()), 0.5);
    auto* title = new QLabel(item);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = TextStyles::font(TextStyle::Footnote);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setFixedWidth(width);
    // A long title is cut to the thumbnail's width instead of widening the item, while the
    // accessible name below keeps it whole.
    title->setText(QFontMetrics(titleFont).elidedText(mockup.title, Qt::ElideRight, width));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(thumbnail);
    column->addWidget(title);
    item->setAccessibleName(tr("Mockup: ") + mockup.title);
    item->setAccessibleDescription(tr("Opens the mockup"));
    // Connected only now because the viewer needs the item as its source. The mockup is captured
    // by copy, as the parameter is a reference that may not outlive this call.
    connect(qobject_cast<QAbstractButton*>(item), &QAbstractButton::clicked, this,
            [this, item, mockup] { m_viewer = RoadmapMockupViewer::present(item, m_projectLocation, mockup); });
    return item;
}

RoadmapMockupViewer* RoadmapMockupStrip::viewer() const
{
    return m_viewer;
}

} // namespace vosk
