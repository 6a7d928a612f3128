/*
 * Lays out one milestone as a row: its icon, a column of title, status, description and buttons,
 * and its mockups if any are drawn. Everything is read from the item at construction, so a changed
 * milestone needs a new widget. Clicks go out through the copied actions.
 */
#include "Screens/Roadmap/RoadmapStepChicklet.h"

#include "Screens/Roadmap/ReadMoreText.h"
#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapMockupCardPicture.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

RoadmapStepChicklet::RoadmapStepChicklet(const RoadmapItem& item, std::optional<QImage> glyph,
                                         const QString& projectLocation, Actions actions, QWidget* parent)
    : QWidget(parent), m_itemID(item.id)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // Without a drawn glyph the map symbol takes the same place and size, so the text column lines
    // up either way.
    if (glyph) {
        row->addWidget(new RoadmapGlyphImage(std::move(*glyph), glyphSide, this), 0, Qt::AlignTop);
    } else {
        auto* symbol = new QLabel(this);
        symbol->setPixmap(SystemSymbols::icon(QStringLiteral("map"), palette().color(QPalette::WindowText))
                              .pixmap(glyphSide, glyphSide));
        row->addWidget(symbol, 0, Qt::AlignTop);
    }

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new QLabel(this);
    // Plain text makes markup characters in a title show literally instead of being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont titleFont = TextStyles::font(TextStyle::Subheadline);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setText(item.title);
    column->addWidget(m_title);
    auto* status = new QLabel(statusText(item.status), this);
    status->setFont(TextStyles::font(TextStyle::Caption));
    QPalette statusPalette = status->palette();
    statusPalette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette()));
    status->setPalette(statusPalette);
    column->addWidget(status);
    m_description = new ReadMoreText(item.description, descriptionLines, this);
    column->addWidget(m_description);

    auto* buttons = new QHBoxLayout;
    m_edit = new QPushButton(tr("Edit"), this);
    // The handler copies the callback, as the actions parameter ends with the constructor. Edit is
    // present even when its callback is empty, and then a click does nothing.
    connect(m_edit, &QPushButton::clicked, this, [onEdit = actions.onEdit] {
        if (onEdit)
            onEdit();
    });
    buttons->addWidget(m_edit);
    // An empty onStart means no start button at all, which is why its handler can call the
    // function without checking it.
    if (actions.onStart) {
        m_start = new ProminentButton(item.status == RoadmapItemStatus::inProgress ? QStringLiteral("Resume")
                                                                                   : QStringLiteral("Go"),
                                      this);
        m_start->setAccessibleName(m_start->text() + QLatin1Char(' ') + item.title);
        connect(m_start, &QPushButton::clicked, this, [onStart = actions.onStart] { onStart(); });
        buttons->addWidget(m_start);
    }
    // The stretch takes the spare width, keeping the buttons at the left edge of the column.
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The column alone has a stretch factor, so extra width goes to the text and not to the icon
    // or mockups.
    row->addLayout(column, 1);

    const std::vector<RoadmapMockup> drawn = item.drawnMockups();
    // A milestone with no drawn mockups gets no picture widget, leaving the full width to the
    // text.
    if (!drawn.empty()) {
        m_mockups = new RoadmapMockupCardPicture(projectLocation, drawn, item.status, this);
        row->addWidget(m_mockups, 0, Qt::AlignTop);
    }
}

QString RoadmapStepChicklet::statusText(RoadmapItemStatus status)
{
    switch (status) {
    case RoadmapItemStatus::pending:
        return tr("Not started");
    case RoadmapItemStatus::inProgress:
        return tr("In progress");
    case RoadmapItemStatus::done:
        return tr("Done");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn about a status added later.
    return {};
}

} // namespace vosk
