/*
 * Measures and paints repository rows directly with a painter, top to bottom: name and lock,
 * optional description, then marks. The height calculation and the painting use the same fonts,
 * margins and line counts, so a change to one must be made in the other. Painting first turns the
 * record and the clock's current time into row text, then moves one line rectangle down the row as
 * each part is drawn. The fonts and icons are made once in the constructor and reused for each
 * row.
 */
#include "Screens/Repositories/GitHubRepositoryRowDelegate.h"

#include "Screens/Repositories/GitHubRepositoryListModel.h"
#include "Screens/Repositories/GitHubRepositoryRowText.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace vosk {

namespace {

constexpr int horizontalMargin = 14;
constexpr int verticalMargin = 8;
constexpr int repositoryRowLineSpacing = 4;
constexpr int markSpacing = 12;
constexpr int descriptionLines = 2;

// Gives null when the index belongs to another kind of model, such as a proxy placed in between;
// both callers handle that.
const GitHubRepositoryListModel* listOf(const QModelIndex& index)
{
    return qobject_cast<const GitHubRepositoryListModel*>(index.model());
}

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

// The text in at most the given number of lines of the width, the last one
// cut short with an ellipsis when the text goes on.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maximumLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Each pass lays out one line and stops early when the text runs out, so short text gives
    // fewer lines than the maximum and empty text cannot overrun it.
    while (lines.size() < maximumLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // The last allowed line is rebuilt from its start to the end of the whole text and then
        // elided. Eliding only the part that fitted would show no ellipsis. With a maximum of two,
        // a text needing three lines has its second line cut; one needing exactly two is left
        // alone.
        if (lines.size() == maximumLines && line.textStart() + line.textLength() < text.size())
            lines.last() = QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

} // namespace

GitHubRepositoryRowDelegate::GitHubRepositoryRowDelegate(Clock now, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_now(std::move(now))
    , m_nameFont(semibold(TextStyles::monospacedFont(TextStyle::Body)))
    , m_descriptionFont(TextStyles::font(TextStyle::Subheadline))
    , m_marksFont(TextStyles::font(TextStyle::Caption))
    , m_lock(SystemSymbols::icon(QStringLiteral("lock.fill")))
    , m_star(SystemSymbols::icon(QStringLiteral("star")))
{
}

QSize GitHubRepositoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GitHubRepositoryListModel* list = listOf(index);
    int height = verticalMargin * 2 + QFontMetrics(m_nameFont).height() + repositoryRowLineSpacing
        + QFontMetrics(m_marksFont).height();
    // Space for the full two lines is reserved even when the description fills one, which avoids
    // wrapping text just to measure a row. With a font height of 16 this adds 4 + 2 * 16 = 36.
    if (list && list->repositoryAt(index.row()).trimmedSummary())
        height += repositoryRowLineSpacing + descriptionLines * QFontMetrics(m_descriptionFont).height();
    return QSize(option.rect.width(), height);
}

void GitHubRepositoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const GitHubRepositoryListModel* list = listOf(index);
    if (!list)
        return;
    const GitHubRepository& repository = list->repositoryAt(index.row());
    const GitHubRepositoryRowText text = GitHubRepositoryRowText::of(repository, m_now());
    const QPalette& palette = option.palette;
    const QColor secondary = standardColor(StandardColor::secondary, palette);

    // Paired with the restore at the end, so the pen and font set here do not leak into the next
    // row.
    painter->save();
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        painter->fillRect(option.rect, HierarchicalColor::quaternary(palette));
    QRect line = option.rect.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, 0);

    const QFontMetrics nameMetrics(m_nameFont);
    line.setHeight(nameMetrics.height());
    // The lock is as tall as the marks font, and zero stands for no lock in the checks below.
    const int lockSide = repository.isPrivate ? QFontMetrics(m_marksFont).height() : 0;
    const int nameWidth = line.width() - (lockSide ? lockSide + 6 : 0);
    const QString name = nameMetrics.elidedText(text.name, Qt::ElideMiddle, nameWidth);
    painter->setFont(m_nameFont);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (lockSide) {
        // Placed after the width of the name as cut, so it follows a short name closely instead of
        // standing at the right edge.
        const QRect lock(line.left() + nameMetrics.horizontalAdvance(name) + 6,
                         line.center().y() - lockSide / 2, lockSide, lockSide);
        m_lock.paint(painter, lock);
    }
    line.translate(0, line.height() + repositoryRowLineSpacing);

    if (text.description) {
        const QFontMetrics metrics(m_descriptionFont);
        painter->setFont(m_descriptionFont);
        painter->setPen(secondary);
        const QStringList lines = wrappedLines(*text.description, m_descriptionFont, line.width(), descriptionLines);
        QRect descriptionLine(line.left(), line.top(), line.width(), metrics.height());
        for (const QString& shown : lines) {
            painter->drawText(descriptionLine, Qt::AlignLeft | Qt::AlignVCenter, shown);
            descriptionLine.translate(0, metrics.height());
        }
        // Moves down by the reserved two lines, not by the number drawn, so the marks sit where
        // the size hint left room for them.
        line.translate(0, descriptionLines * metrics.height() + repositoryRowLineSpacing);
    }
    paintMarks(*painter, text, line, secondary);
    painter->restore();
}

// Draws the marks from left to right, with x holding where the next one starts. Absent marks take
// no space, so the rest close up.
void GitHubRepositoryRowDelegate::paintMarks(QPainter& painter, const GitHubRepositoryRowText& text,
                                             QRect line, const QColor& color) const
{
    const QFontMetrics metrics(m_marksFont);
    line.setHeight(metrics.height());
    painter.setFont(m_marksFont);
    painter.setPen(color);
    int x = line.left();
    const auto drawMark = [&](const QString& mark) {
        painter.drawText(QRect(x, line.top(), line.right() - x, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         mark);
        // A mark 40 wide drawn at x = 14 puts the next one at 14 + 40 + 12 = 66.
        x += metrics.horizontalAdvance(mark) + markSpacing;
    };
    if (text.language)
        drawMark(*text.language);
    if (text.stars) {
        const int side = metrics.height();
        m_star.paint(&painter, QRect(x, line.top(), side, side));
        // The star and its count form one mark, so only a small gap separates them; the wider
        // spacing follows the count.
        x += side + 3;
        drawMark(*text.stars);
    }
    if (text.isFork)
        drawMark(QStringLiteral("Fork"));
    if (text.isArchived)
        drawMark(QStringLiteral("Archived"));
    if (text.updated)
        drawMark(*text.updated);
}

} // namespace vosk
