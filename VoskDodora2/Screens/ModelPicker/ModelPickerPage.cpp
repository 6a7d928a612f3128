/*
 * Shows one heading's rows under a fixed header and turns clicks into signals, leaving the choice
 * itself to whoever listens. Rows come in through setRows(), which swaps the whole content widget
 * built by makeContent() instead of editing rows in place. A click's handlers can lead back into
 * setRows(), so replaced content has to outlive the call. Measuring, finding and scrolling to a
 * row work on the content now in place, so a row pointer is good only until the next swap.
 */
#include "Screens/ModelPicker/ModelPickerPage.h"

#include "Screens/ModelPicker/ModelPickerActionRow.h"
#include "Screens/ModelPicker/ModelPickerDivider.h"
#include "Screens/ModelPicker/ModelPickerModelRow.h"
#include "Screens/ModelPicker/ModelPickerRules.h"
#include "Screens/ModelPicker/ModelPickerStyle.h"
#include "Screens/ModelPicker/ModelPickerTierHeader.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QAccessible>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int titleSideMargin = 56;
constexpr int headerSideMargin = 12;
constexpr int backButtonSide = 32;

// Content whose height depends on its width has to be asked at the given width; its plain hint may
// assume another one.
int heightAtWidth(const QWidget* widget, int width)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

} // namespace

ModelPickerPage::ModelPickerPage(ModelPickerHeading heading, QWidget* parent)
    : QWidget(parent)
    , m_heading(heading)
{
    auto* header = new QWidget(this);
    header->setFixedHeight(ModelPickerRules::pageHeaderHeight);
    auto* title = new QLabel(vosk::title(heading), header);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ModelPickerStyle::body(QFont::DemiBold));
    title->setAccessibleName(vosk::title(heading));

    m_backButton = new QToolButton(header);
    m_backButton->setAutoRaise(true);
    m_backButton->setFixedSize(backButtonSide, backButtonSide);
    m_backButton->setIcon(SystemSymbols::icon(QStringLiteral("chevron.backward"), ModelPickerStyle::tint(this)));
    const int iconSide = QFontMetrics(ModelPickerStyle::body(QFont::DemiBold)).ascent();
    m_backButton->setIconSize(QSize(iconSide, iconSide));
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    m_backButton->setAccessibleDescription(QStringLiteral("Shows every heading"));
    m_backButton->setToolTip(QStringLiteral("Back"));
    connect(m_backButton, &QToolButton::clicked, this, &ModelPickerPage::backRequested);

    // The title stays centred on the page while the back button sits at the
    // leading edge above it.
    auto* titleLayout = new QHBoxLayout();
    // Equal margins keep the title centred: it starts at 12 + 56 = 68, clear of the button, which
    // ends at 12 + 32 = 44.
    titleLayout->setContentsMargins(titleSideMargin, 0, titleSideMargin, 0);
    titleLayout->addWidget(title);
    auto* buttonLayout = new QHBoxLayout();
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(m_backButton);
    buttonLayout->addStretch();
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(headerSideMargin, 0, headerSideMargin, 0);
    headerLayout->addLayout(titleLayout, 0, 0);
    headerLayout->addLayout(buttonLayout, 0, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width; with the horizontal bar off, the person has no
    // bar to reach anything wider.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Painted, so that the page fades as a whole while it comes or goes.
    m_scrollArea->viewport()->setBackgroundRole(QPalette::Window);
    m_scrollArea->viewport()->setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_scrollArea, 1);
    // Gives the page an empty content from the start. Rows and space already equal these, but
    // m_content is still null, so the early return does not apply.
    setRows({}, m_bottomSpace);
}

void ModelPickerPage::setRows(std::vector<ModelPickerRow> rows, int bottomSpace)
{
    if (m_content && rows == m_rows && bottomSpace == m_bottomSpace)
        return;
    // Stored before makeContent(), which builds from the members.
    m_rows = std::move(rows);
    m_bottomSpace = bottomSpace;
    // Read before the content is taken out, as the bar's range follows the content.
    const int scrolled = m_scrollArea->verticalScrollBar()->value();
    // The old rows may be in the middle of handling their own click (a
    // choice that changes a store redraws the page): they go later.
    if (QWidget* old = m_scrollArea->takeWidget()) {
        // takeWidget() hands over ownership, so the old content has to be freed here.
        old->hide();
        old->deleteLater();
    }
    QWidget* content = makeContent();
    m_scrollArea->setWidget(content);
    // Shown at once, so that the page measures its rows straight away.
    content->show();
    // The bar limits the value to its range: an offset of 300 over rows that now scroll only 120
    // ends at 120.
    m_scrollArea->verticalScrollBar()->setValue(scrolled);
}

QWidget* ModelPickerPage::makeContent()
{
    auto* content = new QWidget();
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(ModelPickerRules::pageSideMargin, ModelPickerRules::pageTopMargin,
                               ModelPickerRules::pageSideMargin, m_bottomSpace);
    layout->setSpacing(0);
    for (const ModelPickerRow& row : m_rows) {
        switch (row.kind) {
        case ModelPickerRow::Kind::divider:
            if (row.spaceAbove > 0)
                layout->addSpacing(row.spaceAbove);
            layout->addWidget(new ModelPickerDivider(row.leadingInset, content));
            if (row.spaceBelow > 0)
                layout->addSpacing(row.spaceBelow);
            break;
        case ModelPickerRow::Kind::tierHeader:
            layout->addWidget(new ModelPickerTierHeader(row, content));
            break;
        case ModelPickerRow::Kind::model: {
            auto* button = new ModelPickerModelRow(row, content);
            button->setObjectName(row.identity());
            // Provider and id are copied into the handler, because the entry in m_rows is replaced
            // when a choice leads back to setRows().
            connect(button, &QAbstractButton::clicked, this,
                    [this, provider = row.provider, id = row.id] { emit modelChosen(provider, id); });
            layout->addWidget(button);
            break;
        }
        case ModelPickerRow::Kind::action: {
            auto* button = new ModelPickerActionRow(row, content);
            connect(button, &QAbstractButton::clicked, this,
                    [this, action = row.action] { emit actionChosen(action); });
            layout->addWidget(button);
            break;
        }
        }
    }
    // Takes the spare height when the viewport is taller than the rows, so that they stay together
    // at the top.
    layout->addStretch(1);
    m_content = content;
    return content;
}

int ModelPickerPage::measuredHeight(int width) const
{
    if (!m_content)
        return ModelPickerRules::pageHeaderHeight;
    // Asks the content and not the scroll area, whose own size hint is capped and would understate
    // a long page.
    return ModelPickerRules::pageHeaderHeight + heightAtWidth(m_content, width);
}

QWidget* ModelPickerPage::modelRow(const QString& identity) const
{
    if (!m_content)
        return nullptr;
    // Only the content in place is searched, so replaced rows that still await deletion are not
    // found.
    const QList<ModelPickerModelRow*> rows = m_content->findChildren<ModelPickerModelRow*>();
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [&](const ModelPickerModelRow* row) { return row->row().identity() == identity; });
    return found == rows.cend() ? nullptr : *found;
}

void ModelPickerPage::scrollToRow(const QString& identity)
{
    QWidget* row = modelRow(identity);
    if (!row)
        return;
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // The row's middle in the content's coordinates, the same scale as the scroll bar's value.
    const int centre = row->mapTo(m_content, QPoint(0, row->height() / 2)).y();
    // A centre at 500 in a viewport 300 tall scrolls to 350; a centre at 60 would give -90 and
    // stops at the top.
    bar->setValue(std::clamp(centre - m_scrollArea->viewport()->height() / 2, bar->minimum(), bar->maximum()));
}

} // namespace vosk
