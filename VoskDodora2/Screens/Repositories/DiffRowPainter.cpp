/*
 * Measures and draws the parts of the diff with plain QPainter calls, keeping no state between
 * them. The height functions and the paint functions share the same insets and text styles, so a
 * change to one side must be made on the other or text is cut or sits off centre. A header is laid
 * out from both ends: the trailing part is drawn first and tells how much width is left for the
 * title and subtitle. Line rows run from left to right, each piece starting where the one before
 * ended.
 */
#include "Screens/Repositories/DiffRowPainter.h"

#include "Screens/Repositories/DiffTexts.h"

#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/FileIcons.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

namespace vosk::DiffRowPainter {

namespace {

// Headers, hunk headers and notes use the wide inset; diff lines use the narrow one, leaving more
// room for code.
constexpr int wideInset = 16;
constexpr int lineInset = 8;
constexpr int numberWidth = 34;
constexpr int lineSpacing = 6;
constexpr int headerSpacing = 8;
constexpr int symbolWidth = 20;

QColor withAlpha(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QColor secondary(const QPalette& palette)
{
    return standardColor(StandardColor::secondary, palette);
}

int textHeight(TextStyle style)
{
    // Measured anew on each call, so heights and drawing agree when the font behind a style
    // changes.
    return QFontMetrics(TextStyles::monospacedFont(style)).height();
}

// Draws the text at the left of the rectangle in the font and colour; returns its width.
int drawText(QPainter& painter, const QRect& rect, const QFont& font, const QColor& color, const QString& text,
             int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, flags | Qt::TextSingleLine, text);
    // The full advance of the text, even where the rectangle is narrower, so a caller can place
    // what follows.
    return QFontMetrics(font).horizontalAdvance(text);
}

QString elided(const QString& text, const QFont& font, Qt::TextElideMode mode, int width)
{
    // In a very narrow view the width left over can be negative; it is taken as 0.
    return QFontMetrics(font).elidedText(text, mode, qMax(0, width));
}

// The counts (once the file's lines are read) and the chevron at the right
// end; returns where they begin.
int paintHeaderTrailing(QPainter& painter, const QRect& inner, const QPalette& palette, const DiffSection& section)
{
    const duzudevi::GitFileChanges& file = section.file;
    const int chevronSide = textHeight(TextStyle::Caption);
    // The left edge of the piece last placed; it moves leftwards as the counts are added.
    int right = inner.right() - chevronSide;
    SystemSymbols::icon(QStringLiteral("chevron.right"), secondary(palette))
        .paint(&painter, QRect(right, inner.center().y() - chevronSide / 2, chevronSide, chevronSide));
    // Neither a binary file nor one still unread has counts to show, so the title may run up to
    // the chevron.
    if (file.isBinary || !section.isRead)
        return right - headerSpacing;
    const QFont counts = TextStyles::monospacedFont(TextStyle::Caption);
    const QFontMetrics metrics(counts);
    const QString deletions = DiffTexts::deletionsText(file.deletions);
    const QString insertions = DiffTexts::insertionsText(file.insertions);
    // Working from the right, deletions come before insertions, which puts the insertions on the
    // left on screen. With inner.right() at 383, a chevron of 12 and both counts 14 wide, right
    // goes from 371 to 349 to 327, and 319 is returned.
    right -= headerSpacing + metrics.horizontalAdvance(deletions);
    drawText(painter, QRect(right, inner.top(), metrics.horizontalAdvance(deletions), inner.height()), counts,
             standardColor(StandardColor::red, palette), deletions);
    right -= headerSpacing + metrics.horizontalAdvance(insertions);
    drawText(painter, QRect(right, inner.top(), metrics.horizontalAdvance(insertions), inner.height()), counts,
             standardColor(StandardColor::green, palette), insertions);
    return right - headerSpacing;
}

void paintLine(QPainter& painter, const QRect& rect, const QPalette& palette, const duzudevi::GitDiffLine& line)
{
    using Kind = duzudevi::GitDiffLine::Kind;
    if (line.kind != Kind::context)
        painter.fillRect(rect, lineBackground(line.kind, palette));
    // The one pixel above and below is the same that rowHeight adds for a line.
    const QRect inner = rect.adjusted(lineInset, 1, -lineInset, -1);
    const QFont numberFont = TextStyles::monospacedFont(TextStyle::Caption2);
    const QFont textFont = TextStyles::monospacedFont(TextStyle::Caption);
    // Right-aligned, so that the digits of shorter and longer numbers line up.
    drawText(painter, QRect(inner.left(), inner.top(), numberWidth, inner.height()), numberFont,
             HierarchicalColor::tertiary(palette), DiffTexts::lineNumber(line), Qt::AlignRight | Qt::AlignVCenter);
    int left = inner.left() + numberWidth + lineSpacing;
    const QColor markerColor = line.kind == Kind::addition ? standardColor(StandardColor::green, palette)
        : line.kind == Kind::deletion                      ? standardColor(StandardColor::red, palette)
                                                           : secondary(palette);
    // A context line's marker is a space rather than nothing, so its text starts in the same
    // column as that of changed lines. The width drawn plus the spacing gives that column.
    left += drawText(painter, QRect(left, inner.top(), inner.right() - left, inner.height()), textFont, markerColor,
                     DiffTexts::marker(line.kind))
        + lineSpacing;
    // Not elided, unlike a hunk header: a long line runs on to the edge of the rectangle.
    drawText(painter, QRect(left, inner.top(), inner.right() - left, inner.height()), textFont,
             palette.color(QPalette::Text), DiffTexts::lineText(line));
}

} // namespace

int headerHeight()
{
    // The inset of 10 above and below and the gap of 3 between title and subtitle are repeated in
    // paintHeader. Text heights of 17 and 13 give 53.
    return 10 + textHeight(TextStyle::Subheadline) + 3 + textHeight(TextStyle::Caption2) + 10;
}

int rowHeight(const DiffRow& row)
{
    if (std::holds_alternative<DiffRow::Hunk>(row.content))
        return 4 + textHeight(TextStyle::Caption2) + 4;
    // Notes are measured in the proportional style font they are drawn in, not the monospaced one.
    if (std::holds_alternative<DiffRow::Note>(row.content))
        return 6 + QFontMetrics(TextStyles::font(TextStyle::Caption)).height() + 6;
    return 1 + textHeight(TextStyle::Caption) + 1;
}

int dividerHeight()
{
    return 1;
}

QColor lineBackground(duzudevi::GitDiffLine::Kind kind, const QPalette& palette)
{
    switch (kind) {
    case duzudevi::GitDiffLine::Kind::addition:
        return withAlpha(standardColor(StandardColor::green, palette), 0.14);
    case duzudevi::GitDiffLine::Kind::deletion:
        return withAlpha(standardColor(StandardColor::red, palette), 0.14);
    case duzudevi::GitDiffLine::Kind::context:
        break;
    }
    return Qt::transparent;
}

QColor headerBackground(const QPalette& palette)
{
    return palette.color(QPalette::Window);
}

void paintHeader(QPainter& painter, const QRect& rect, const QPalette& palette, const RepositoryDiffSection& repository,
                 const DiffSection& section)
{
    const duzudevi::GitFileChanges& file = section.file;
    painter.fillRect(rect, headerBackground(palette));
    const QRect inner = rect.adjusted(wideInset, 10, -wideInset, -10);
    const FileIcons::FileIcon symbol = FileIcons::symbolAndColor(file.path);
    const int symbolSide = textHeight(TextStyle::Subheadline);
    // Centred in a column of fixed width, so titles start at the same place whatever the symbol's
    // size: a side of 16 leaves 2 on the left of the 20.
    SystemSymbols::icon(symbol.symbol, standardColor(symbol.color, palette))
        .paint(&painter, QRect(inner.left() + (symbolWidth - symbolSide) / 2, inner.center().y() - symbolSide / 2,
                               symbolSide, symbolSide));
    const int textLeft = inner.left() + symbolWidth + headerSpacing;
    // The trailing part has to be painted first, as its return value bounds the text. In a
    // rectangle 400 wide from 0, textLeft is 16 + 20 + 8 = 44; with 319 returned, the width is 319
    // - 8 - 44 = 267.
    const int textWidth = paintHeaderTrailing(painter, inner, palette, section) - headerSpacing - textLeft;
    const QFont titleFont = TextStyles::monospacedFont(TextStyle::Subheadline);
    const QFont subtitleFont = TextStyles::monospacedFont(TextStyle::Caption2);
    const int titleHeight = textHeight(TextStyle::Subheadline);
    drawText(painter, QRect(textLeft, inner.top(), textWidth, titleHeight), titleFont, palette.color(QPalette::Text),
             elided(DiffTexts::title(file), titleFont, Qt::ElideMiddle, textWidth));
    const QString subtitle = DiffTexts::subtitle(file, repository.url, repository.showsRepositoryName);
    // Starts 3 below the title, the gap counted in headerHeight.
    drawText(painter, QRect(textLeft, inner.top() + titleHeight + 3, textWidth, textHeight(TextStyle::Caption2)), subtitleFont,
             secondary(palette), elided(subtitle, subtitleFont, Qt::ElideMiddle, textWidth));
}

void paintRow(QPainter& painter, const QRect& rect, const QPalette& palette, const DiffRow& row)
{
    // The insets in these branches, 4 for a hunk header and 6 for a note, match those in
    // rowHeight.
    if (const auto* hunk = std::get_if<DiffRow::Hunk>(&row.content)) {
        painter.fillRect(rect, withAlpha(secondary(palette), 0.08));
        const QFont font = TextStyles::monospacedFont(TextStyle::Caption2);
        const QRect inner = rect.adjusted(wideInset, 4, -wideInset, -4);
        drawText(painter, inner, font, secondary(palette), elided(hunk->header, font, Qt::ElideRight, inner.width()));
    } else if (const auto* note = std::get_if<DiffRow::Note>(&row.content)) {
        drawText(painter, rect.adjusted(wideInset, 6, -wideInset, -6), TextStyles::font(TextStyle::Caption),
                 secondary(palette), note->text);
    } else {
        // Line is the one alternative left here. Another type added to Content would end up in
        // this branch and make std::get throw, so it needs its own branch above.
        paintLine(painter, rect, palette, std::get<DiffRow::Line>(row.content).line);
    }
}

void paintDivider(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    painter.fillRect(rect, HierarchicalColor::quaternary(palette));
}

} // namespace vosk::DiffRowPainter
