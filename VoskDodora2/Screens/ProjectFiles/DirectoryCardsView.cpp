/*
 * Shows the rows model as a scrolling column and makes its cards lazily. Scrolling, resizing and a
 * model reset all lead to fill, which appends cards through makeCard until enough height is built;
 * centreOn can force more. Cards are made strictly in row order, so a card's index in m_cards is
 * its model row. A reset drops them all, which keeps the row number stored on a card in step with
 * the model.
 */
#include "Screens/ProjectFiles/DirectoryCardsView.h"

#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/DirectoryRowsModel.h"
#include "Screens/ProjectFiles/ProjectFileCard.h"
#include "Screens/ProjectFiles/UsedFolderCard.h"
#include "Screens/ProjectFiles/UsedProjectsHeader.h"
#include "Screens/Transcript/ColumnWidth.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vosk {

namespace {

const char* const rowProperty = "directoryRow";

QWidget* headerLabel(QWidget* parent)
{
    QLabel* label = UsedProjectsHeader::make(parent);
    label->setContentsMargins(DirectoryCardsView::headerInsetX, DirectoryCardsView::headerInsetTop,
                              DirectoryCardsView::headerInsetX, 0);
    return label;
}

} // namespace

DirectoryCardsView::DirectoryCardsView(DirectoryRowsModel* model, QWidget* parent)
    : QScrollArea(parent), m_model(model), m_column(new QWidget), m_layout(new QVBoxLayout(m_column))
    , m_columnWidth(new ScrollColumnWidth(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_layout->setSpacing(spacing);
    m_layout->setContentsMargins(insetX, insetTop, insetX, insetBottom);
    m_layout->addStretch(1);
    // The layout is already on the column here, as QScrollArea requires; the scroll area owns the
    // column from now on.
    setWidget(m_column);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DirectoryCardsView::fill);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DirectoryCardsView::restart);
    // The model may already hold rows, and no reset will announce those.
    restart();
}

QWidget* DirectoryCardsView::cardAt(int row) const
{
    return row >= 0 && row < builtCount() ? m_cards[row].data() : nullptr;
}

// A row of -1 builds nothing and ends at the null check; one past the end builds every remaining
// card and then ends there too.
void DirectoryCardsView::centreOn(int row)
{
    buildUpTo(row);
    QWidget* card = cardAt(row);
    if (!card)
        return;
    // Cards just made have no position until the layout runs, and the scrolling below needs one.
    m_column->layout()->activate();
    // Equal room above and below: a 600 high view and an 80 high card give a margin of 260. A card
    // taller than the view gives 0.
    const int margin = std::max(0, (viewport()->height() - card->height()) / 2);
    ensureWidgetVisible(card, 0, margin);
}

bool DirectoryCardsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* card = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The pressed widget receives the release even when the pointer has left it, so a press
        // dragged off a card fails the rect test and opens nothing.
        if (card && mouse->button() == Qt::LeftButton && card->rect().contains(mouse->position().toPoint())) {
            emit rowOpened(card->property(rowProperty).toInt());
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void DirectoryCardsView::resizeEvent(QResizeEvent* event)
{
    // The size class follows the whole window's width, not this view's. The fill below is needed
    // because a taller view reaches further down without the scroll value changing.
    m_columnWidth->setSizeClass(horizontalSizeClassFor(window()->width()));
    QScrollArea::resizeEvent(event);
    fill();
}

void DirectoryCardsView::restart()
{
    for (const QPointer<QWidget>& card : std::as_const(m_cards))
        delete card.data();
    m_cards.clear();
    m_builtHeight = insetTop;
    fill();
}

void DirectoryCardsView::fill()
{
    // The goal is the bottom of the visible part plus one more view height. Scrolled to 300 in a
    // 600 high view it is 1500; with cards of 68 plus 12 spacing, counted from the top inset of
    // 12, building stops after 19 cards at 1532.
    const int wanted = verticalScrollBar()->value() + 2 * std::max(viewport()->height(), 1);
    while (builtCount() < m_model->rowCount() && m_builtHeight < wanted)
        makeCard(builtCount());
}

void DirectoryCardsView::buildUpTo(int row)
{
    while (builtCount() <= row && builtCount() < m_model->rowCount())
        makeCard(builtCount());
}

QWidget* DirectoryCardsView::makeCard(int row)
{
    const DirectoryRowsModel::Row& shown = m_model->row(row);
    QWidget* card = nullptr;
    if (const auto* item = std::get_if<ProjectFileSystemItem>(&shown))
        card = new ProjectFileCard(*item, m_column);
    else if (const auto* project = std::get_if<DirectoryRowsModel::UsedProject>(&shown))
        card = new UsedFolderCard(project->get(), ProjectIconStore::shared(), m_column);
    else
        card = headerLabel(m_column);
    if (!std::holds_alternative<DirectoryRowsModel::Header>(shown)) {
        card->setProperty(rowProperty, row);
        card->setCursor(Qt::PointingHandCursor);
        card->installEventFilter(this);
    }
    // Before the stretch that keeps the column at the top.
    m_layout->insertWidget(m_layout->count() - 1, card);
    m_cards.append(card);
    // Summed from size hints, as the layout has not placed the card yet; fill therefore works with
    // an estimate of the column's height.
    m_builtHeight += card->sizeHint().height() + spacing;
    return card;
}

} // namespace vosk
