/*
 * Finds where a text must be cut for the suffix to fit on the last allowed line, and measures and
 * paints the result with QTextLayout. The cut depends on text, expansion, width and font, and a
 * change to one of these has to end in refresh(), which drops the cached height and updates name,
 * cursor and geometry. Measuring, painting and clicking all get the cut from prefixAt(), so they
 * agree on whether the text is shortened.
 */
#include "Screens/Roadmap/ReadMoreText.h"

#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace vosk {
namespace {

// Has to stand above the definition of `suffix`, which is built from it: objects in one source
// file are initialised in the order of their definitions.
const QString readMore = QStringLiteral("Read more");

// Positions count UTF-16 units and are valid in the original text too, since the separator
// replacement is one for one.
struct LineRange {
    int start = 0;
    int length = 0;
};

// QTextLayout breaks lines only at the Unicode line separator; the
// replacement keeps every UTF-16 position.
QString withLineSeparators(QString text)
{
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// Used for measuring the cut as well as for drawing, so both break lines by the same rule. A word
// wider than the line is broken inside.
QTextOption wrappingOption()
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The character ranges of the first lines of `text` at `width`; at most
// `maximum` of them, since more do not change the cut.
std::vector<LineRange> wrappedLines(const QString& text, const QFont& font, qreal width, int maximum)
{
    std::vector<LineRange> lines;
    if (text.isEmpty())
        return lines;
    QTextLayout layout(withLineSeparators(text), font);
    layout.setTextOption(wrappingOption());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && int(lines.size()) < maximum;
         line = layout.createLine()) {
        // The width decides how many characters the line takes, so it must be set before the range
        // is read.
        line.setLineWidth(width);
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

// A lone half of a surrogate pair counts as a space, as the whole pair
// cannot be a word's letter on its own.
bool isBreakingUnit(QChar unit)
{
    return unit.isSpace() || unit.isSurrogate();
}

// The prefix without its last word, when a space before that word is not
// the prefix's first character; otherwise the prefix unchanged.
QString withoutPartialWord(const QString& prefix)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, prefix);
    graphemes.toEnd();
    // "one two thr" becomes "one two", while " word" comes back whole, as its only space is at
    // position 0. Past the start the finder returns -1, which ends the loop; an empty prefix gets
    // there at once.
    for (qsizetype start = graphemes.toPreviousBoundary(); start >= 0; start = graphemes.toPreviousBoundary()) {
        if (prefix.at(start).isSpace())
            return start > 0 ? prefix.left(start) : prefix;
    }
    return prefix;
}

} // namespace

const QString ReadMoreText::suffix = QStringLiteral("\u2026 ") + readMore;

ReadMoreText::ReadMoreText(QString text, int lineLimit, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_lineLimit(std::max(1, lineLimit))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(TextStyles::font(TextStyle::Footnote));
    refresh();
}

ReadMoreText::~ReadMoreText() = default;

// `lineLimit` must be at least 1, because the last allowed line is read at index lineLimit - 1;
// the constructor clamps its own limit for this.
std::optional<QString> ReadMoreText::prefixFitting(const QString& text, int lineLimit, const QFont& font,
                                                   const QString& suffix, qreal width)
{
    // One line beyond the limit is enough to know that the text overflows: with a limit of 3, a
    // fourth line means a cut, and three or fewer mean none.
    const std::vector<LineRange> lines = wrappedLines(text, font, width, lineLimit + 1);
    if (lineLimit >= int(lines.size()))
        return std::nullopt;

    const QFontMetricsF metrics(font);
    const LineRange last = lines[std::size_t(lineLimit - 1)];
    // With a width of 200 and a suffix of 70, the text of the last line may take 130. When the
    // suffix is wider than the line this is negative, and the loop below stops at the start of the
    // line.
    const qreal room = width - metrics.horizontalAdvance(suffix);
    const int end = last.start + last.length;
    int cut = end;
    while (cut > last.start && metrics.horizontalAdvance(text.mid(last.start, cut - last.start)) > room)
        --cut;

    QString prefix = text.left(cut);
    // Only a cut inside a word loses that word. "alpha beta gamma" cut at 13 has "m" next, so
    // "alpha beta ga" shrinks to "alpha beta"; cut at 10 a space is next and "alpha beta" stays.
    if (cut < end && cut < text.size() && !isBreakingUnit(text.at(cut)))
        prefix = withoutPartialWord(prefix);
    return prefix.trimmed();
}

std::optional<QString> ReadMoreText::collapsedPrefix(const QString& text, int lineLimit, bool isExpanded, qreal width,
                                                     const QFont& font)
{
    if (isExpanded || width <= 0)
        return std::nullopt;
    return prefixFitting(text, lineLimit, font, suffix, width);
}

void ReadMoreText::setText(QString text)
{
    m_text = std::move(text);
    refresh();
}

// Does not emit expanded(); that signal comes from a click alone.
void ReadMoreText::setExpanded(bool expanded)
{
    m_isExpanded = expanded;
    refresh();
}

std::optional<QString> ReadMoreText::prefixAt(int width) const
{
    return collapsedPrefix(m_text, m_lineLimit, m_isExpanded, width, font());
}

std::optional<QString> ReadMoreText::shownPrefix() const
{
    return prefixAt(width());
}

std::unique_ptr<QTextLayout> ReadMoreText::layOut(int width) const
{
    const std::optional<QString> prefix = prefixAt(width);
    auto layout = std::make_unique<QTextLayout>(withLineSeparators(prefix ? *prefix + suffix : m_text), font());
    layout->setTextOption(wrappingOption());
    if (prefix) {
        QTextLayout::FormatRange control;
        // Only the words are styled, not the ellipsis and space before them. A prefix of 10 units
        // plus the suffix of 11, less the 9 of "Read more", gives a start of 12.
        control.start = int(prefix->size() + suffix.size() - readMore.size());
        control.length = int(readMore.size());
        control.format.setFontWeight(QFont::DemiBold);
        control.format.setForeground(NoltTint::shared().tintColor(palette()));
        layout->setFormats({control});
    }
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // Before the first layout the width may be 0; the line then gets a width of 1.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int ReadMoreText::heightForWidth(int width) const
{
    // Only the last width is remembered. Text, font and expansion are not part of the key, so
    // refresh() has to clear it when they change.
    if (!m_measured || m_measured->first != width)
        m_measured = std::pair{width, int(std::ceil(layOut(width)->boundingRect().height()))};
    return m_measured->second;
}

QSize ReadMoreText::sizeHint() const
{
    // The floor of 200 keeps a widget not yet laid out from asking for the height of a very narrow
    // column.
    const int hintWidth = std::max(width(), 200);
    return {hintWidth, heightForWidth(hintWidth)};
}

void ReadMoreText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layOut(width())->draw(&painter, QPointF(0, 0));
}

void ReadMoreText::mouseReleaseEvent(QMouseEvent* event)
{
    // The whole widget is the click target, not just the control's words, but only while the text
    // is shortened. Other releases go to the base class.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !shownPrefix())
        return QWidget::mouseReleaseEvent(event);
    // Expands before emitting, so a slot already sees isExpanded() as true and the new size hint.
    setExpanded(true);
    emit expanded();
}

void ReadMoreText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void ReadMoreText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refresh();
}

// Measures again: the cut, what assistive technologies read, and the height.
void ReadMoreText::refresh()
{
    // Must come before updateGeometry(): the parent layout then asks for the height again, often
    // at the same width, and would get the old one.
    m_measured.reset();
    const std::optional<QString> prefix = shownPrefix();
    setAccessibleName(prefix ? *prefix + suffix : m_text);
    setAccessibleDescription(prefix ? tr("Shows the whole description") : QString());
    setCursor(prefix ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    update();
}

} // namespace vosk
