/*
 * Builds the card from a request and later rebuilds only the parts in which a new request differs.
 * The make functions read m_request and, besides returning a widget, set the label members that
 * the colouring and the accessible name rely on, so those two steps run after any rebuild. Button
 * clicks arrive in choose(), which calls the owner's callbacks or opens the folder dialog, whose
 * result goes to the shared store.
 */
#include "Screens/AccessRequests/AccessRequestBar.h"

#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Screens/AccessRequests/AccessRequestIcon.h"
#include "Core/AccessRequests/AccessRequestStore.h"
#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/PartFade.h"
#include "Views/Animation/Transition.h"
#include "Views/Controls/DepartingSnapshot.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/ColorScheme.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/LineLimitedText.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

namespace vosk {
namespace {

// The largest int stands for "no limit" for targets other than an integration tool.
int detailLineLimit(const AccessRequestTarget& target)
{
    if (std::holds_alternative<AccessRequestTarget::IntegrationTool>(target.value))
        return AccessRequestBar::integrationDetailLines;
    return std::numeric_limits<int>::max();
}

Transition::Animation fade()
{
    return Transition::timed(AccessRequestBar::fadeDuration, easeInOutCurve());
}

} // namespace

AccessRequestBar::AccessRequestBar(
    AccessRequest request, OnAnswer onAnswer, OnAlwaysAllow onAlwaysAllow, QWidget* parent)
    : AccessRequestBar(
        std::move(request), std::move(onAnswer), std::move(onAlwaysAllow), ProjectIconStore::shared(), parent)
{
}

// Members are initialised in the order of their declaration, and the make functions count on it:
// m_request must be filled and m_firstRow must exist before makeTexts() runs. The parameter has
// been moved from by then, so later initialisers read m_request.
AccessRequestBar::AccessRequestBar(
    AccessRequest request, OnAnswer onAnswer, OnAlwaysAllow onAlwaysAllow, ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_request(std::move(request))
    , m_onAnswer(std::move(onAnswer))
    , m_onAlwaysAllow(std::move(onAlwaysAllow))
    , m_icons(icons)
    , m_layout(new QVBoxLayout(this))
    , m_firstRow(new QWidget(this))
    , m_icon(new AccessRequestIcon(m_request.target, icons, m_firstRow))
    , m_texts(makeTexts())
    , m_secondRow(makeSecondRow())
{
    setMaximumWidth(maximumBarWidth);
    m_layout->setSpacing(spacing);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    auto* firstRow = new QHBoxLayout(m_firstRow);
    firstRow->setSpacing(spacing);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->addWidget(m_icon, 0, Qt::AlignTop);
    firstRow->addWidget(m_texts, 1, Qt::AlignTop);
    m_layout->addWidget(m_firstRow);
    m_layout->addWidget(m_secondRow);
    applySecondaryColor();
    updateAccessibleName();
}

QWidget* AccessRequestBar::makeTexts()
{
    auto* texts = new QWidget(m_firstRow);
    auto* column = new QVBoxLayout(texts);
    column->setSpacing(textSpacing);
    column->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_request.title(), texts);
    QFont titleFont = TextStyles::font(TextStyle::Subheadline);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_detail = new LineLimitedText(m_request.detail(), detailLineLimit(m_request.target), texts);
    m_detail->setFont(TextStyles::font(TextStyle::Footnote));
    column->addWidget(m_title);
    column->addWidget(m_detail);
    return texts;
}

QWidget* AccessRequestBar::makeSecondRow()
{
    if (m_request.phase == AccessRequest::Phase::working)
        return makeProgressRow();
    auto* buttons = new AccessRequestButtonRow(AccessRequestChoice::choicesFor(m_request.target), this);
    connect(buttons, &AccessRequestButtonRow::chosen, this, &AccessRequestBar::choose);
    return buttons;
}

QWidget* AccessRequestBar::makeProgressRow()
{
    auto* row = new QWidget(this);
    row->setFixedHeight(progressRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(progressSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cloning = new QLabel(QStringLiteral("Cloning…"), row);
    m_cloning->setFont(TextStyles::font(TextStyle::Footnote));
    layout->addStretch();
    layout->addWidget(new SmallProgressIndicator(row));
    layout->addWidget(m_cloning);
    layout->addStretch();
    return row;
}

// The widget's type is the only record of which second row is shown. A third kind of row would be
// taken for the progress row by progressRow().
AccessRequestButtonRow* AccessRequestBar::buttonRow() const
{
    return qobject_cast<AccessRequestButtonRow*>(m_secondRow);
}

QWidget* AccessRequestBar::progressRow() const
{
    return buttonRow() ? nullptr : m_secondRow;
}

void AccessRequestBar::setRequest(AccessRequest request)
{
    if (request == m_request)
        return;
    // The new request is stored before anything is rebuilt, because makeTexts() and
    // makeSecondRow() read m_request; the old one is kept just for the comparisons below.
    const AccessRequest previous = std::exchange(m_request, std::move(request));
    if (previous.target != m_request.target) {
        auto* icon = new AccessRequestIcon(m_request.target, m_icons, m_firstRow);
        // replaceWidget() hands back the layout item of the old widget, which the caller then
        // owns, so the item and the widget are deleted separately.
        delete m_firstRow->layout()->replaceWidget(m_icon, icon);
        delete m_icon;
        m_icon = icon;
    }
    // The line limit counts as a difference of its own: with equal texts, going from an
    // integration tool to another target still changes the limit from 2 to none, and the limit is
    // given when the text is made.
    if (previous.title() != m_request.title() || previous.detail() != m_request.detail()
        || detailLineLimit(previous.target) != detailLineLimit(m_request.target))
        replacePart(m_texts, makeTexts());
    // The target matters as well as the phase, since the choices on the buttons are derived from
    // it.
    if (previous.phase != m_request.phase || previous.target != m_request.target)
        replacePart(m_secondRow, makeSecondRow());
    applySecondaryColor();
    updateAccessibleName();
}

// The part is a reference to the member, so the member points at the replacement afterwards. By
// the time this runs, the make function has already pointed m_title, m_detail or m_cloning at the
// new labels, so deleting the old part leaves none of them dangling.
void AccessRequestBar::replacePart(QWidget*& part, QWidget* replacement)
{
    // The snapshot needs the old part, so it is made before the part is deleted.
    if (isVisible())
        new DepartingSnapshot(part, QPointF(), fade());
    delete part->parentWidget()->layout()->replaceWidget(part, replacement);
    delete part;
    part = replacement;
    if (isVisible())
        PartFade::in(replacement, fade());
}

// Allow and decline share one callback and differ in its argument. An empty callback is skipped,
// so the button then does nothing.
void AccessRequestBar::choose(AccessRequestChoice::Action action)
{
    switch (action) {
    case AccessRequestChoice::Action::decline:
        if (m_onAnswer)
            m_onAnswer(false);
        return;
    case AccessRequestChoice::Action::alwaysAllow:
        if (m_onAlwaysAllow)
            m_onAlwaysAllow();
        return;
    case AccessRequestChoice::Action::allow:
        if (m_onAnswer)
            m_onAnswer(true);
        return;
    case AccessRequestChoice::Action::chooseFolder:
        openFolderChooser();
        return;
    }
}

void AccessRequestBar::openFolderChooser()
{
    // One dialog at a time. The dialog deletes itself on closing, which clears the QPointer, so a
    // later click opens a new one.
    if (m_folderDialog)
        return;
    m_folderDialog = new QFileDialog(this);
    m_folderDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_folderDialog->setFileMode(QFileDialog::Directory);
    m_folderDialog->setOption(QFileDialog::ShowDirsOnly);
    m_folderDialog->setOption(QFileDialog::DontUseNativeDialog);
    // Handed on once the dialog has closed: the answer may take the bar, and
    // the dialog with it, off the screen.
    connect(
        m_folderDialog, &QFileDialog::fileSelected, this,
        [this](const QString& folder) { AccessRequestStore::shared().chooseFolder(folder, m_request.chatID); },
        Qt::QueuedConnection);
    // open() returns at once, so the request may be replaced while the dialog is up. The queued
    // handler reads the chat ID from m_request when it runs, and it is dropped if the bar has been
    // destroyed by then.
    m_folderDialog->open();
}

void AccessRequestBar::updateAccessibleName()
{
    setAccessibleName(m_request.title() + QStringLiteral(", ") + m_request.detail());
}

// Needed after each rebuild, as new labels start without this colour, and after a palette change.
// m_cloning is null while buttons are shown: it is unset at first, and its QPointer clears when
// the progress row is deleted.
void AccessRequestBar::applySecondaryColor()
{
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    setTextColor(m_detail, secondary);
    if (m_cloning)
        setTextColor(m_cloning, secondary);
}

void AccessRequestBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applySecondaryColor();
    QWidget::changeEvent(event);
}

void AccessRequestBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insets the shape by half a pixel on each side: a bar 680 wide is drawn from 0.5 to 679.5, so
    // a line one pixel wide along the edge stays inside the widget.
    GlassPanel::paint(painter, ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius),
        colorSchemeOf(palette()));
}

} // namespace vosk
