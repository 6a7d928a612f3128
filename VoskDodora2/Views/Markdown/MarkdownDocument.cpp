#include "Views/Markdown/MarkdownDocument.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace vosk {

namespace {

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
    m_document->setUndoRedoEnabled(false);
    m_document->setDocumentMargin(0);
    QTextOption option = m_document->defaultTextOption();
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
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    QTextCharFormat colour;
    colour.setForeground(color);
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
    if (!run.link.isEmpty())
        format.merge(linkFormat(run.link));
    return format;
}

QTextCharFormat MarkdownDocument::linkFormat(const QString& address) const
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(address);
    format.setForeground(m_color);
    format.setFontUnderline(true);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    return format;
}

void MarkdownDocument::writeFrom(qsizetype plainOffset)
{
    // The plain text and the document's positions agree character for
    // character: each "\n" becomes one block separator.
    QTextCursor cursor(m_document.get());
    cursor.beginEditBlock();
    cursor.setPosition(int(plainOffset));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const std::vector<InlineMarkdown::Run>& runs = m_reading.runs();
    for (std::size_t index = m_reading.runAt(plainOffset); index < runs.size(); ++index)
        cursor.insertText(runs[index].text, formatOf(runs[index]));
    const std::vector<MarkdownReading::Link>& links = m_reading.links();
    auto link = std::lower_bound(links.begin(), links.end(), plainOffset,
                                 [](const MarkdownReading::Link& each, qsizetype at) { return each.start < at; });
    for (; link != links.end(); ++link) {
        cursor.setPosition(int(link->start));
        cursor.setPosition(int(link->start + link->length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(linkFormat(link->address));
    }
    // Lines keep their shaped glyphs after layout, so painting draws them
    // without shaping the text again; set before the edit ends, when the
    // changed lines are laid out.
    for (QTextBlock block = m_document->findBlock(int(plainOffset)); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    cursor.endEditBlock();
}

} // namespace vosk
