/*
 * Keeps the sheet's rows in step with the grants that MacApprovals::load() returns. Coming on
 * screen, the change notification and a removal all end in reload(), which compares the fresh list
 * with m_grants and calls showGrants() when they differ. showGrants() builds new rows from
 * m_grants and switches between the section with its footer and the empty state. A row asks for
 * its removal through a callback into remove(), so the row itself never touches the store from
 * here.
 */
#include "Screens/Approvals/AlwaysAllowedSheet.h"

#include "Core/Application/AppNotifications.h"
#include "Screens/Approvals/AlwaysAllowedRow.h"
#include "Core/Approvals/MacApprovals.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace {

using Grant = MacApprovals::Grant;

constexpr int listMarginX = 20;
constexpr int listMarginY = 20;
constexpr int footerSpacing = 6;

} // namespace

// The number given to the section adds up a row's left padding, symbol and gap: 16 + 22 + 12 = 50.
// The section and the footer start without a parent and get one when they join the content's
// layout.
AlwaysAllowedSheet::AlwaysAllowedSheet(QWidget* window)
    : QDialog(window)
    , m_page(new QWidget)
    , m_list(new QScrollArea(m_page))
    , m_section(new InsetGroupedSection(AlwaysAllowedRow::paddingX + AlwaysAllowedRow::iconSide
                                        + AlwaysAllowedRow::iconSpacing))
    , m_footer(new QLabel(tr("What every chat not in a project does without asking.")))
    , m_emptyState(new ContentUnavailableView(tr("Nothing Always Allowed"), QStringLiteral("checkmark.shield"),
                                              tr("Always Allow in a chat that is not in a project puts it here."),
                                              m_page))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Always Allowed"));
    m_close->setAction([this] { reject(); });

    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    m_footer->setFont(TextStyles::font(TextStyle::Footnote));
    m_footer->setContentsMargins(AlwaysAllowedRow::paddingX, 0, AlwaysAllowedRow::paddingX, 0);
    QPalette subdued = m_footer->palette();
    subdued.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette()));
    m_footer->setPalette(subdued);

    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(listMarginX, listMarginY, listMarginX, listMarginY);
    rows->setSpacing(footerSpacing);
    rows->addWidget(m_section);
    rows->addWidget(m_footer);
    // Takes up the spare height, so a short list and its footer stay at the top.
    rows->addStretch(1);
    m_list->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which the wrapped footer needs because there is no
    // sideways scrolling.
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWidget(content);

    auto* pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_list);
    // The empty state lies centred over the list.
    m_page->installEventFilter(this);

    // The root's bar item before the stack reads it.
    NavigationItem* item = NavigationItem::of(m_page);
    item->setTitle(tr("Always Allowed"));
    item->setLeading({m_close});
    m_stack = new NavigationStack(m_page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    if (window)
        resize(ArtifactsSheet::pageSize(window->window()->size()));

    // A grant given or taken back in any window shows here at once.
    connect(&AppNotifications::shared(), &AppNotifications::macApprovalsDidChange, this, &AlwaysAllowedSheet::reload);
    // m_grants is still empty here, so this puts up the empty state. It can't be left to reload(),
    // which returns early when the loaded list is empty too.
    showGrants();
}

// The grant is taken from the same std::nullopt scope that reload() reads. If the change
// notification has already refreshed the list, the second reload() finds it equal and does
// nothing.
void AlwaysAllowedSheet::remove(const Grant& grant)
{
    MacApprovals::remove(grant, std::nullopt);
    reload();
}

QList<AlwaysAllowedRow*> AlwaysAllowedSheet::rows() const
{
    QList<AlwaysAllowedRow*> shown;
    for (QWidget* row : m_section->rows()) {
        if (auto* grantRow = qobject_cast<AlwaysAllowedRow*>(row))
            shown.append(grantRow);
    }
    return shown;
}

void AlwaysAllowedSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming on screen, not a window coming back from being minimised.
    if (!event->spontaneous())
        reload();
}

// The empty state is in no layout, so it gets its geometry here each time the page is resized. The
// event is passed on to the base class and still reaches the page.
bool AlwaysAllowedSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        m_emptyState->setGeometry(m_page->rect());
    return QDialog::eventFilter(watched, event);
}

// The comparison covers order as well as content. When it finds no difference the present rows
// stay, so a notification that changes nothing here doesn't rebuild the list.
void AlwaysAllowedSheet::reload()
{
    QList<Grant> grants = MacApprovals::load(std::nullopt);
    if (grants == m_grants)
        return;
    m_grants = std::move(grants);
    showGrants();
}

// Every call makes a full set of new rows, even for grants that were shown before.
void AlwaysAllowedSheet::showGrants()
{
    QList<QWidget*> rows;
    for (const Grant& grant : m_grants)
        rows.append(new AlwaysAllowedRow(grant, [this](const Grant& removed) { remove(removed); }));
    // The row that asked for a removal may be among those replaced.
    m_section->setRows(rows);
    const bool isEmpty = m_grants.isEmpty();
    m_section->setHidden(isEmpty);
    m_footer->setHidden(isEmpty);
    m_emptyState->setVisible(isEmpty);
    m_emptyState->raise();
}

} // namespace vosk
