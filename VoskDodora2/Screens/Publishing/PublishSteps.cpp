/*
 * Draws a publish run as a column of rows, each with a state icon and a title. The rows come from
 * PublishStepRows, computed from the model's phase and its two live flags; a change signal of any
 * of these computes them anew. If they equal the ones shown, nothing happens, otherwise all rows
 * are replaced.
 */
#include "Screens/Publishing/PublishSteps.h"

#include "Core/Publishing/PublishModel.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int stepRowSpacing = 14;
constexpr int iconSpacing = 12;
constexpr int stepSymbolSide = 16;

QWidget* stateIcon(PublishStepRows::State state, QWidget* parent)
{
    // The active step gets a moving indicator instead of a picture; of the others, done is a green
    // check mark and the rest a faint circle.
    if (state == PublishStepRows::State::active)
        return new SmallProgressIndicator(parent);
    auto* image = new QLabel(parent);
    const bool isDone = state == PublishStepRows::State::done;
    const QColor tint = isDone ? standardColor(StandardColor::green, parent->palette())
                               : HierarchicalColor::tertiary(parent->palette());
    image->setPixmap(SystemSymbols::icon(isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), tint)
                         .pixmap(stepSymbolSide, stepSymbolSide));
    return image;
}

} // namespace

PublishSteps::PublishSteps(PublishModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_column(new QVBoxLayout(this))
{
    setMinimumWidth(minimumWidth);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(stepRowSpacing);
    connect(&m_model, &PublishModel::phaseChanged, this, &PublishSteps::refresh);
    connect(&m_model, &PublishModel::isGoingLiveChanged, this, &PublishSteps::refresh);
    connect(&m_model, &PublishModel::endsLiveChanged, this, &PublishSteps::refresh);
    // Stored before the first rebuild(), which draws from m_rows, and kept as what refresh()
    // compares with.
    m_rows = PublishStepRows::rows(m_model.phase(), m_model.isGoingLive(), m_model.endsLive());
    rebuild();
}

QLabel* PublishSteps::rowTitle(std::size_t index) const
{
    // An index past the last row gives null: with three rows, 2 is the last title and 3 gives
    // none.
    return index < m_titles.size() ? m_titles[index] : nullptr;
}

QWidget* PublishSteps::rowIcon(std::size_t index) const
{
    return index < m_icons.size() ? m_icons[index] : nullptr;
}

// Only a change of what a row says or how it stands rebuilds the rows.
void PublishSteps::refresh()
{
    std::vector<PublishStepRows::Row> rows = PublishStepRows::rows(m_model.phase(), m_model.isGoingLive(), m_model.endsLive());
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    rebuild();
}

void PublishSteps::rebuild()
{
    // Taking an item out of the layout does not delete its widget, so both are deleted here;
    // takeAt() returns null once the column is empty. The pointers in m_titles and m_icons dangle
    // from then until they are cleared below.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_titles.clear();
    m_icons.clear();
    for (const PublishStepRows::Row& row : m_rows) {
        auto* line = new QWidget(this);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(iconSpacing);
        auto* iconColumn = new QWidget(line);
        // The fixed width lines up the titles, whichever kind of icon a row has.
        iconColumn->setFixedWidth(iconColumnWidth);
        auto* iconLayout = new QHBoxLayout(iconColumn);
        iconLayout->setContentsMargins(0, 0, 0, 0);
        QWidget* icon = stateIcon(row.state, iconColumn);
        iconLayout->addWidget(icon, 0, Qt::AlignCenter);
        hideFromAccessibility(iconColumn);
        QLabel* title = plainLabel(row.title, TextStyle::Body, line);
        setTextColor(title, row.state == PublishStepRows::State::pending ? standardColor(StandardColor::secondary, palette())
                                                                          : palette().color(QPalette::WindowText));
        layout->addWidget(iconColumn);
        layout->addWidget(title, 1);
        m_column->addWidget(line);
        // Both lists grow together in the order of m_rows, so one index finds the title and icon
        // of the same row.
        m_titles.push_back(title);
        m_icons.push_back(icon);
    }
}

} // namespace vosk
