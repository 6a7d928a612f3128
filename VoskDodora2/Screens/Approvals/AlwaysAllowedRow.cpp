/*
 * Shows one stored grant as a symbol, a title and a detail text, and lets it be removed by menu or
 * Delete key. presentationOf() turns the grant into display data once, in the constructor;
 * detailLines() then wraps or cuts the detail for a given width. Measuring and painting both use
 * detailLines() with the same font and textWidth(), which keeps the row's height in step with the
 * lines drawn. Both ways of removal end in requestRemoval(), which leaves the work to the
 * callback.
 */
#include "Screens/Approvals/AlwaysAllowedRow.h"

#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/Approvals/VariableAssignments.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace vosk {

namespace {

using Grant = MacApprovals::Grant;

constexpr int focusInset = 4;
constexpr int focusRadius = 6;

// A text on one line: its line breaks read as spaces.
QString flattened(QString text)
{
    text.replace(u'\n', u' ');
    return text;
}

// A wrapped line can still carry the space or separator it broke at; neither should be part of the
// shown text.
QString withoutTrailingBreaks(QString line)
{
    while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
        line.chop(1);
    return line;
}

} // namespace

// Picks the wording and how the detail may be shortened. Folders get one line cut in the middle,
// so both ends of the path stay readable; commands get two lines cut at the end; the network text
// has a limit of 0, which means as many lines as it needs.
AlwaysAllowedRow::Presentation AlwaysAllowedRow::presentationOf(const Grant& grant)
{
    switch (grant.kind) {
    case Grant::Kind::folder:
        return {QStringLiteral("folder"), tr("Change Files"), abbreviatingHome(grant.payload),
                Presentation::DetailFont::footnote, 1, Qt::ElideMiddle};
    case Grant::Kind::command:
        return {QStringLiteral("terminal"), tr("Run Outside the Sandbox"), grant.payload,
                Presentation::DetailFont::monospacedFootnote, 2, Qt::ElideRight};
    case Grant::Kind::runCommand:
        // Its variables first, as a shell line sets them.
        return {QStringLiteral("terminal"), tr("Start the App"),
                grant.hasVariables() ? VariableAssignments::unshown(grant.variableNames) + u' ' + grant.payload
                                     : grant.payload,
                Presentation::DetailFont::monospacedFootnote, 2, Qt::ElideRight};
    // Leaves the switch for the return below it, so the function returns a value on every path.
    case Grant::Kind::network:
        break;
    }
    return {QStringLiteral("network"), tr("Use the Network"),
            tr("Every command, still changing files only in the chat's folders"), Presentation::DetailFont::footnote, 0,
            Qt::ElideNone};
}

// Returns the detail as the separate lines to draw. A limit of one skips the text layout and just
// shortens the flattened text; otherwise the text is wrapped line by line until it ends or the
// limit is reached.
QStringList AlwaysAllowedRow::detailLines(const Presentation& presentation, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // Before the row has a width there is nothing to wrap at.
    if (width <= 0)
        return {flattened(presentation.detail)};
    if (presentation.maximumLines == 1)
        return {metrics.elidedText(flattened(presentation.detail), presentation.elision, width)};

    QString text = presentation.detail;
    // QTextLayout breaks at the line separator, not at a plain line feed. One character replaces
    // one, so positions in this text are also valid in presentation.detail, which the last line
    // relies on.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word when a long path or argument has no
    // other place to break.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 2, "a\nb\nc" gives "a" first; the second line starts at position 2, so
        // it takes "b\nc", flattened to "b c" and shortened if too wide.
        if (presentation.maximumLines > 0 && lines.size() == presentation.maximumLines - 1) {
            // The last line allowed holds the rest, cut where it runs out of room.
            lines.append(metrics.elidedText(flattened(presentation.detail.mid(line.textStart())), presentation.elision, width));
            break;
        }
        lines.append(withoutTrailingBreaks(text.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    return lines;
}

QFont AlwaysAllowedRow::detailFont(Presentation::DetailFont font)
{
    return font == Presentation::DetailFont::monospacedFootnote ? TextStyles::monospacedFont(TextStyle::Footnote)
                                                                : TextStyles::font(TextStyle::Footnote);
}

// m_presentation is made from m_grant, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_grant must stay declared ahead
// of it.
AlwaysAllowedRow::AlwaysAllowedRow(Grant grant, std::function<void(const Grant&)> remove, QWidget* parent)
    : QWidget(parent)
    , m_grant(std::move(grant))
    , m_presentation(presentationOf(m_grant))
    , m_remove(std::move(remove))
{
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag layouts don't ask heightForWidth(), and the height wouldn't follow the
    // wrapping.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_presentation.title + QStringLiteral(", ") + m_presentation.detail);
}

QStringList AlwaysAllowedRow::shownDetailLines() const
{
    return detailLines(m_presentation, detailFont(m_presentation.detailFont), textWidth(width()));
}

// The caller owns the menu and must delete it. The action's connection has the row as its
// receiver, so Qt drops it if the row is destroyed first.
QMenu* AlwaysAllowedRow::makeContextMenu()
{
    // Of no parent: the row may go while its menu is still up.
    auto* menu = new QMenu;
    const QColor destructive = standardColor(StandardColor::red, palette());
    QAction* remove = menu->addAction(SystemSymbols::icon(QStringLiteral("minus.circle"), destructive), tr("Remove"));
    connect(remove, &QAction::triggered, this, &AlwaysAllowedRow::requestRemoval);
    return menu;
}

// What is left beside the icon and the paddings; it can be zero or less on a narrow row, which
// detailLines() accepts.
int AlwaysAllowedRow::textWidth(int width) const
{
    return width - 2 * paddingX - iconSide - iconSpacing;
}

// Uses the same sum as paintEvent(): title, line spacing and detail lines, or the icon if that is
// taller. Change the two together, or the text is clipped or off centre.
int AlwaysAllowedRow::heightForWidth(int width) const
{
    const QFont detail = detailFont(m_presentation.detailFont);
    const int lines = int(detailLines(m_presentation, detail, textWidth(width)).size());
    const int texts = QFontMetrics(TextStyles::font(TextStyle::Body)).height() + lineSpacing + lines * QFontMetrics(detail).height();
    return std::max(iconSide, texts) + 2 * paddingY;
}

QSize AlwaysAllowedRow::sizeHint() const
{
    // The present width decides how the detail wraps, but before layout it may be too small, so
    // the minimum width is the floor.
    const int width = std::max(this->width(), minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

QSize AlwaysAllowedRow::minimumSizeHint() const
{
    // Room for the icon and about eight average characters of the title; longer titles are
    // shortened when painted.
    const int width = 2 * paddingX + iconSide + iconSpacing + QFontMetrics(TextStyles::font(TextStyle::Body)).averageCharWidth() * 8;
    return {width, heightForWidth(width)};
}

void AlwaysAllowedRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        QColor selection = palette().color(QPalette::Highlight);
        selection.setAlphaF(0.18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selection);
        painter.drawRoundedRect(QRectF(rect()).adjusted(focusInset, focusInset / 2.0, -focusInset, -focusInset / 2.0),
                                focusRadius, focusRadius);
    }

    const QFont titleFont = TextStyles::font(TextStyle::Body);
    const QFont detail = detailFont(m_presentation.detailFont);
    const QStringList lines = shownDetailLines();
    const int titleHeight = QFontMetrics(titleFont).height();
    const int textsHeight = titleHeight + lineSpacing + int(lines.size()) * QFontMetrics(detail).height();
    // Centres the block when the layout gives the row more height than it needs.
    const int top = (height() - std::max(iconSide, textsHeight)) / 2;

    // The icon stands beside the title, as a label's does.
    const int iconTop = top + std::max(0, (titleHeight - iconSide) / 2);
    SystemSymbols::icon(m_presentation.symbol, standardColor(StandardColor::blue, palette()))
        .paint(&painter, QRect(paddingX, iconTop, iconSide, iconSide));

    const int left = paddingX + iconSide + iconSpacing;
    const int width = textWidth(this->width());
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(m_presentation.title, Qt::ElideRight, width));
    painter.setFont(detail);
    painter.setPen(standardColor(StandardColor::secondary, palette()));
    int y = top + titleHeight + lineSpacing;
    for (const QString& line : lines) {
        painter.drawText(QRect(left, y, width, QFontMetrics(detail).height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += QFontMetrics(detail).height();
    }
}

void AlwaysAllowedRow::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() runs its own event loop, and Remove may destroy the row during it. The pointer is
    // local, so the menu is still deleted, and nothing after the call touches the row.
    const std::unique_ptr<QMenu> menu(makeContextMenu());
    menu->exec(event->globalPos());
}

void AlwaysAllowedRow::keyPressEvent(QKeyEvent* event)
{
    // Just a plain Delete removes the grant; with Shift or Ctrl held the key goes on to QWidget,
    // which leaves it to the parent.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        requestRemoval();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AlwaysAllowedRow::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void AlwaysAllowedRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Line heights and wrapping depend on the fonts, so the layout has to ask for the sizes again.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange)
        updateGeometry();
}

// The callback receives a reference to the row's own grant, so it must copy the grant if it needs
// it after the row is gone. The row doesn't remove itself.
void AlwaysAllowedRow::requestRemoval()
{
    if (m_remove)
        m_remove(m_grant);
}

} // namespace vosk
