/*
 * Turns the runs and links of a MarkdownReading into formatted text in a QTextDocument and keeps
 * the two in step as content changes. setContent learns from the reading where the plain text
 * changed, piecesFrom cuts the text from there into stretches of one format, writtenAlready finds
 * how much of it the document holds, and writeFrom replaces the rest. The pieces of a write are
 * kept as the tail, against which the next write compares. A change of colour drops the tail,
 * since its formats no longer match the document.
 */
#include "Views/Markdown/MarkdownDocument.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace vosk {

namespace {

// The system is asked once, on the first run of code written, so the application object must exist
// by then. A later change of the system's fixed font is not picked up.
const QStringList& monospacedFamilies()
{
    static const QStringList families = QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    return families;
}

} // namespace

MarkdownDocument::MarkdownDocument() : MarkdownDocument(LinkDetector::shared()) {}

MarkdownDocument::MarkdownDocument(const LinkDetector* detector)
    : m_reading(detector), m_document(std::make_unique<QTextDocument>()), m_color(Qt::black)
{
    // Without this, every rewrite of the tail would add to an undo history.
    m_document->setUndoRedoEnabled(false);
    m_document->setDocumentMargin(0);
    QTextOption option = m_document->defaultTextOption();
    // A long address or word has no place to break and would stick out past the text width, so it
    // may be cut anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(option);
}

MarkdownDocument::~MarkdownDocument() = default;

QUrl MarkdownDocument::linkAddress(const QString& anchor)
{
    return QUrl(anchor, QUrl::TolerantMode);
}

bool MarkdownDocument::setContent(const QString& content)
{
    const std::optional<qsizetype> changedFrom = m_reading.setContent(content);
    if (!changedFrom)
        return false;
    writeFrom(*changedFrom);
    return true;
}

void MarkdownDocument::setFont(const QFont& font)
{
    // Runs carry only what they add (weight, slant, family of code), so the
    // whole text follows the default font.
    m_document->setDefaultFont(font);
}

void MarkdownDocument::setForegroundColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    // The written text no longer has the formats it was written with.
    m_tail.clear();
    // With an empty tail writtenAlready finds nothing to keep, so the next write replaces the text
    // from its offset on with pieces in the new colour.
    m_tailStart = 0;
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    QTextCharFormat colour;
    colour.setForeground(color);
    // Merging sets the foreground alone: weight, slant and anchors stay as written.
    cursor.mergeCharFormat(colour);
}

QTextCharFormat MarkdownDocument::formatOf(const InlineMarkdown::Run& run) const
{
    QTextCharFormat format;
    format.setForeground(m_color);
    if (run.styles & InlineMarkdown::Strong)
        format.setFontWeight(QFont::Bold);
    if (run.styles & InlineMarkdown::Emphasis)
        format.setFontItalic(true);
    if (run.styles & InlineMarkdown::Strikethrough)
        format.setFontStrikeOut(true);
    if (run.styles & InlineMarkdown::Code) {
        format.setFontFamilies(monospacedFamilies());
        format.setFontFixedPitch(true);
    }
    // Merged last, so the link's underline and anchor are added to the run's own styles: a bold
    // link stays bold.
    if (!run.link.isEmpty())
        format.merge(linkFormat(run.link));
    return format;
}

QTextCharFormat MarkdownDocument::linkFormat(const QString& address) const
{
    QTextCharFormat format;
    format.setAnchor(true);
    // This string is what the layout's anchorAt gives back for a point, and linkAddress makes the
    // URL from it.
    format.setAnchorHref(address);
    format.setForeground(m_color);
    format.setFontUnderline(true);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    return format;
}

// Walks runs and links side by side, both being in order of place. With a run of 12 characters at
// 0 and a link at 4 of length 4, the cuts fall at 4 and 8: a plain piece, a link piece and a plain
// piece. Empty runs give no piece.
std::vector<MarkdownDocument::WrittenPiece> MarkdownDocument::piecesFrom(qsizetype plainOffset) const
{
    const std::vector<InlineMarkdown::Run>& runs = m_reading.runs();
    const std::vector<qsizetype>& starts = m_reading.runStarts();
    const std::vector<MarkdownReading::Link>& links = m_reading.links();
    // No link straddles the offset: the reading drops those that end past it and detects again
    // from there. The first link at or after it is therefore the first that matters.
    auto link = std::lower_bound(links.begin(), links.end(), plainOffset,
                                 [](const MarkdownReading::Link& each, qsizetype at) { return each.start < at; });
    std::vector<WrittenPiece> pieces;
    for (std::size_t index = m_reading.runAt(plainOffset); index < runs.size(); ++index) {
        const QTextCharFormat format = formatOf(runs[index]);
        const qsizetype runStart = starts[index];
        const qsizetype runEnd = runStart + runs[index].text.size();
        // A detected address may begin and end inside a run or span several.
        for (qsizetype at = runStart; at < runEnd;) {
            while (link != links.end() && link->start + link->length <= at)
                ++link;
            const bool inLink = link != links.end() && link->start <= at;
            // Both bounds lie past `at`: a link that holds it ends later, and one that does not
            // starts later. So each round moves on and no piece is empty. A link cut off by runEnd
            // stays current and goes on in the next run.
            const qsizetype end = inLink ? qMin(runEnd, link->start + link->length)
                                         : (link != links.end() ? qMin(runEnd, link->start) : runEnd);
            QTextCharFormat pieceFormat = format;
            if (inLink)
                pieceFormat.merge(linkFormat(link->address));
            pieces.push_back({runs[index].text.mid(at - runStart, end - at), pieceFormat});
            at = end;
        }
    }
    return pieces;
}

// Compares by overlapping stretches, because old and new pieces may be cut at different places.
// With "Hello wor" written and "Hello world" wanted in the same format, 9 characters agree, then
// the tail runs out and 9 is returned.
qsizetype MarkdownDocument::writtenAlready(qsizetype plainOffset, const std::vector<WrittenPiece>& pieces) const
{
    // The tail says nothing about text before its start, so there is nothing to compare and the
    // whole stretch is written again.
    if (plainOffset < m_tailStart)
        return 0;
    // Where the written tail's pieces reach the offset.
    auto written = m_tail.begin();
    qsizetype writtenAt = m_tailStart;
    while (written != m_tail.end() && writtenAt + written->text.size() <= plainOffset) {
        writtenAt += written->text.size();
        ++written;
    }
    // If the tail ends at or before the offset, no piece is left for this to index; the test
    // against m_tail.end() below comes before its first use.
    qsizetype within = plainOffset - writtenAt;
    qsizetype agreed = 0;
    for (const WrittenPiece& piece : pieces) {
        for (qsizetype offset = 0; offset < piece.text.size();) {
            // The same characters in another format do not count as held. When a detected address
            // grows, its href changes, so the link is written again from its first character.
            if (written == m_tail.end() || written->format != piece.format)
                return agreed;
            const qsizetype length = qMin(piece.text.size() - offset, written->text.size() - within);
            const QStringView wanted = QStringView(piece.text).mid(offset, length);
            const QStringView there = QStringView(written->text).mid(within, length);
            const auto mismatch = std::mismatch(wanted.begin(), wanted.end(), there.begin());
            agreed += mismatch.first - wanted.begin();
            if (mismatch.first != wanted.end())
                return agreed;
            offset += length;
            within += length;
            if (within == written->text.size()) {
                ++written;
                within = 0;
            }
        }
    }
    return agreed;
}

void MarkdownDocument::writeFrom(qsizetype plainOffset)
{
    std::vector<WrittenPiece> pieces = piecesFrom(plainOffset);
    // A growing answer mostly adds to its last line: what the document holds
    // already stays, so only the paragraph that changed is laid out again.
    const qsizetype kept = plainOffset + writtenAlready(plainOffset, pieces);
    // The plain text and the document's positions agree character for
    // character: each "\n" becomes one block separator.
    QTextCursor cursor(m_document.get());
    // Groups the removal and the insertions into one change, so the layout is brought up to date
    // once, at endEditBlock.
    cursor.beginEditBlock();
    cursor.setPosition(int(kept));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    qsizetype at = plainOffset;
    for (const WrittenPiece& piece : pieces) {
        const qsizetype end = at + piece.text.size();
        // Skips what is kept. With an offset of 0, 9 characters kept and pieces of 6 and 5, the
        // first ends at 6 and is passed over; the second starts at 6 and gives its last 2
        // characters.
        if (end > kept)
            cursor.insertText(piece.text.mid(qMax<qsizetype>(0, kept - at)), piece.format);
        at = end;
    }
    // Lines keep their shaped glyphs after layout, so painting draws them
    // without shaping the text again; set before the edit ends, when the
    // changed lines are laid out.
    for (QTextBlock block = m_document->findBlock(int(kept)); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    cursor.endEditBlock();
    // The tail covers everything from plainOffset, the kept characters included, so that a later
    // write starting anywhere in it can be compared.
    m_tail = std::move(pieces);
    m_tailStart = plainOffset;
}

} // namespace vosk
