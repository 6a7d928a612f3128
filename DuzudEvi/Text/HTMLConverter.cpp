/*
 * Turns an HTML page into Markdown-like text in one forward pass over its UTF-8 bytes. scan()
 * hands text to appendText() and each "<" to handleMarkup(), which sends tags on to openTag() and
 * closeTag(); these append to one output buffer, out. Open lists, links, preformatted blocks and
 * dropped elements are tracked in members, and while a dropped element is open nothing is written.
 * Spacing is decided by looking at the end of out, so the order of appends matters. renderedText()
 * tidies that buffer and has to come after scan(), while title() reads the page bytes by itself.
 */
#include "Text/HTMLConverter.h"

#include "Text/HTMLBytes.h"
#include "Text/HTMLCharacterReferences.h"
#include "Text/HTMLTag.h"

#include <QSet>
#include <algorithm>

namespace duzudevi {

namespace {

// Both constants are numbers of newlines for ensureNewlines(): two leave one blank line between
// blocks, one just ends the line.
constexpr int htmlParagraphBreak = 2;
constexpr int htmlLineBreak = 1;
const QByteArray htmlCellSeparator = QByteArrayLiteral(" | ");
const QByteArray htmlCodeFence = QByteArrayLiteral("```");

using HTMLNameSet = QSet<QByteArray>;

// Read past unread: the element and everything up to its end tag.
const HTMLNameSet& htmlSkippedTags()
{
    // The title is here because title() reads it separately; it should not show up in the body as
    // well.
    static const HTMLNameSet names{"head",     "title", "script", "style",  "noscript", "template",
                                   "svg",      "math",  "iframe", "canvas", "object",   "textarea"};
    return names;
}

// Scanned, but nothing is written until the element closes.
const HTMLNameSet& htmlDroppedTags()
{
    static const HTMLNameSet names{"nav", "aside", "footer", "button", "select", "dialog"};
    return names;
}

// A paragraph break at the start tag and at the end tag.
const HTMLNameSet& htmlBlockTags()
{
    static const HTMLNameSet names{"p",      "section", "article", "main", "header",  "table",   "blockquote",
                                   "figure", "details", "hr",      "dl",   "address", "fieldset"};
    return names;
}

// A line break at the start tag and at the end tag.
const HTMLNameSet& htmlLineTags()
{
    static const HTMLNameSet names{"div", "tr", "dt", "dd", "summary", "figcaption", "caption", "form", "li"};
    return names;
}

// The level of h1 to h6, or 0 for any other name.
int htmlHeadingLevel(const QByteArray& name)
{
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        return name[1] - '0';
    return 0;
}

bool isHtmlListName(const QByteArray& name)
{
    return name == "ul" || name == "ol";
}

// Text collapsing treats these as whitespace: the markup scanner's five and
// the no-break space.
bool isHtmlCollapsibleSpace(QChar character)
{
    return character == u'\t' || character == u'\n' || character == u'\f' || character == u'\r' ||
           character == u' ' || character == QChar(0xA0);
}

// Where the first start tag of the element stands: "<" and the name followed
// by whitespace, "/", ">" or the end of the page; -1 when there is none.
qsizetype htmlFirstStartTag(QByteArrayView bytes, QByteArrayView name)
{
    const QByteArray pattern = "<" + name.toByteArray();
    for (qsizetype start = HTMLBytes::find(bytes, 0, bytes.size(), pattern); start >= 0;
         start = HTMLBytes::find(bytes, start + 1, bytes.size(), pattern)) {
        // The byte after the name decides: "<main>" and "<main class" count, while "<mainly>" is
        // passed over and the search goes on.
        const qsizetype after = start + pattern.size();
        if (after == bytes.size() || HTMLBytes::isWhitespace(bytes[after]) || bytes[after] == '/' ||
            bytes[after] == '>')
            return start;
    }
    return -1;
}

// From the element's first start tag up to its last "</" + name anywhere;
// nothing when they do not stand in that order.
std::optional<std::pair<qsizetype, qsizetype>> htmlElementSpan(QByteArrayView bytes, QByteArrayView name)
{
    const qsizetype start = htmlFirstStartTag(bytes, name);
    // With several elements of the same name, the span runs from the first to the end of the last
    // and takes in whatever stands between them.
    const qsizetype lastEnd = HTMLBytes::findLast(bytes, "</" + name.toByteArray());
    if (start < 0 || lastEnd < 0 || start >= lastEnd)
        return std::nullopt;
    return std::pair{start, lastEnd};
}

// Whether the UTF-8 bytes hold anything but whitespace. Reads only up to the
// first visible character, so closing many links stays cheap.
bool htmlHasVisibleText(QByteArrayView utf8)
{
    qsizetype position = 0;
    while (position < utf8.size()) {
        const uchar lead = uchar(utf8[position]);
        // The lead byte gives the length of the character: below 0x80 one byte, from 0xF0 four,
        // from 0xE0 three, otherwise two. This holds only while position stands on a lead byte, so
        // the view must begin at a character.
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const QString character = QString::fromUtf8(utf8.sliced(position, std::min(length, utf8.size() - position)));
        if (!character.isEmpty() && !character.at(0).isSpace())
            return true;
        position += length;
    }
    return false;
}

} // namespace

HTMLConverter::HTMLConverter(QByteArray pageBytes, std::optional<QUrl> base)
    : bytes(std::move(pageBytes))
    , baseURL(std::move(base))
{
}

HTMLPage HTMLConverter::convert(const QString& page, const std::optional<QUrl>& baseURL)
{
    QString unixLines = page;
    // Preformatted text is copied with its line ends as they are, so carriage returns of CR LF
    // pairs have to go before the scan.
    unixLines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    HTMLConverter converter(unixLines.toUtf8(), baseURL);
    converter.scan(converter.contentRange());
    return HTMLPage{converter.title(), converter.renderedText()};
}

// Prefers the span of main, then that of article, and falls back to the whole page. The range
// begins at the start tag, which is scanned like other tags, and stops before the last end tag.
HTMLConverter::Range HTMLConverter::contentRange() const
{
    for (const char* name : {"main", "article"}) {
        if (const auto span = htmlElementSpan(bytes, name))
            return Range{span->first, span->second};
    }
    return Range{0, bytes.size()};
}

void HTMLConverter::scan(Range range)
{
    qsizetype position = range.start;
    while (position < range.end) {
        if (bytes[position] == '<') {
            // The returned position has to lie past the "<", or this loop would not end.
            position = handleMarkup(position, range.end);
            continue;
        }
        const qsizetype nextMarkup = HTMLBytes::findByte(bytes, position, range.end, '<');
        const qsizetype textEnd = nextMarkup < 0 ? range.end : nextMarkup;
        // Cutting at "<" cannot split a multi-byte character, since bytes of such characters are
        // 0x80 or above; each stretch can be decoded alone.
        appendText(QString::fromUtf8(QByteArrayView(bytes).sliced(position, textEnd - position)));
        position = textEnd;
    }
}

qsizetype HTMLConverter::handleMarkup(qsizetype position, qsizetype end)
{
    // Comments are tested before other "<!" markup because they may contain ">": in "<!-- a > b
    // -->" the first ">" is not the end. A comment that is not closed takes the rest of the range
    // with it.
    if (HTMLBytes::matchesAt(bytes, position, end, "<!--")) {
        const qsizetype commentEnd = HTMLBytes::find(bytes, position + 4, end, "-->");
        return commentEnd < 0 ? end : commentEnd + 3;
    }
    if (position + 1 == end) {
        appendText(QStringLiteral("<"));
        return end;
    }
    // Document type declarations and processing instructions.
    if (bytes[position + 1] == '!' || bytes[position + 1] == '?') {
        const qsizetype closing = HTMLBytes::findByte(bytes, position + 1, end, '>');
        return closing < 0 ? end : closing + 1;
    }
    const std::optional<HTMLTag> tag = HTMLTag::read(bytes, position, end);
    // What cannot be read as a tag keeps its "<" as text, and the scan goes on with the very next
    // byte.
    if (!tag) {
        appendText(QStringLiteral("<"));
        return position + 1;
    }
    if (tag->isEndTag) {
        closeTag(tag->name);
        return tag->next;
    }
    // Tested inside dropped elements too, so a "</nav>" within a script's source does not close
    // the nav around it.
    if (htmlSkippedTags().contains(tag->name))
        return skipElement(*tag, end);
    openTag(*tag);
    return tag->next;
}

qsizetype HTMLConverter::skipElement(const HTMLTag& tag, qsizetype end)
{
    if (tag.isSelfClosing)
        return tag.next;
    // Jumps straight to the end tag without reading the content as markup, so a "<" in a script or
    // style opens nothing.
    const qsizetype closing = closingTagAfter(tag.name, tag.next, end);
    // Without an end tag the content is read like any other.
    if (closing < 0)
        return tag.next;
    const qsizetype bracket = HTMLBytes::findByte(bytes, closing, end, '>');
    return bracket < 0 ? end : bracket + 1;
}

// Remembers, by name, an offset from which the search for an end tag failed. Later searches from
// there or beyond answer at once, so a page with many unclosed elements is not read to its end for
// each of them. This relies on end being the same throughout the scan.
qsizetype HTMLConverter::closingTagAfter(const QByteArray& name, qsizetype from, qsizetype end)
{
    const auto known = noClosingTagFrom.constFind(name);
    if (known != noClosingTagFrom.constEnd() && from >= *known)
        return -1;
    const qsizetype closing = HTMLBytes::find(bytes, from, end, "</" + name);
    if (closing < 0)
        noClosingTagFrom.insert(name, from);
    return closing;
}

void HTMLConverter::openTag(const HTMLTag& tag)
{
    const QByteArray& name = tag.name;
    if (htmlDroppedTags().contains(name)) {
        // Dropped elements are stacked even inside one another, so that the end tag of an inner
        // one does not switch output back on too early. The counts mirror the stack by name.
        dropped.push_back(name);
        ++droppedCounts[name];
        return;
    }
    // Other tags inside a dropped element change no state; closeTag() ignores their end tags
    // likewise, which keeps lists, links and preDepth in step.
    if (!dropped.empty())
        return;
    if (const int level = htmlHeadingLevel(name)) {
        ensureNewlines(htmlParagraphBreak);
        out.append(QByteArray(level, '#') + ' ');
    } else if (isHtmlListName(name)) {
        // Checked before the push: the outermost list is set off by a blank line, while a nested
        // one just starts on a new line.
        ensureNewlines(lists.empty() ? htmlParagraphBreak : htmlLineBreak);
        lists.push_back(OpenList{name == "ol", 0});
    } else if (name == "li") {
        openListItem();
    } else if (name == "br") {
        out.append('\n');
    } else if (name == "pre") {
        ensureNewlines(htmlParagraphBreak);
        out.append(htmlCodeFence + '\n');
        ++preDepth;
    } else if (name == "code") {
        // Within a preformatted block the fence already marks the code, and a backtick would
        // appear as part of it.
        if (preDepth == 0)
            out.append('`');
    } else if (name == "td" || name == "th") {
        // Separates a cell from what precedes it on the line. The row's start tag has ended the
        // line before, so two cells a and b come out as "a | b" with nothing in front; empty
        // output needs its own test because no newline is written there.
        if (!out.isEmpty() && !outputEndsWith('\n'))
            out.append(htmlCellSeparator);
    } else if (name == "a") {
        openLink(tag);
    } else if (name == "img") {
        appendImage(tag);
    } else if (htmlBlockTags().contains(name)) {
        ensureNewlines(htmlParagraphBreak);
    } else if (htmlLineTags().contains(name)) {
        ensureNewlines(htmlLineBreak);
    }
}

void HTMLConverter::closeTag(const QByteArray& name)
{
    if (!dropped.empty()) {
        closeDropped(name);
        return;
    }
    if (htmlHeadingLevel(name) > 0) {
        ensureNewlines(htmlParagraphBreak);
    } else if (isHtmlListName(name)) {
        // The innermost list is closed whichever of the two names the end tag has, and a stray end
        // tag finds nothing to remove. The pop comes first so that the test below sees whether an
        // outer list remains.
        if (!lists.empty())
            lists.pop_back();
        ensureNewlines(lists.empty() ? htmlParagraphBreak : htmlLineBreak);
    } else if (name == "pre") {
        closePreformatted();
    } else if (name == "code") {
        if (preDepth == 0)
            out.append('`');
    } else if (name == "a") {
        closeLink();
    } else if (htmlBlockTags().contains(name)) {
        ensureNewlines(htmlParagraphBreak);
    } else if (htmlLineTags().contains(name)) {
        ensureNewlines(htmlLineBreak);
    }
}

void HTMLConverter::closeDropped(const QByteArray& name)
{
    // Besides ignoring stray end tags, this guarantees that the loop below meets the name before
    // the stack runs empty.
    if (droppedCounts.value(name) == 0)
        return;
    // The element and every dropped element opened inside it close together.
    QByteArray closed;
    // With a button left open inside a nav, "</nav>" removes the button and then the nav, and
    // output resumes if nothing else is on the stack.
    do {
        closed = std::move(dropped.back());
        dropped.pop_back();
        --droppedCounts[closed];
    } while (closed != name);
}

void HTMLConverter::openListItem()
{
    ensureNewlines(htmlLineBreak);
    const qsizetype nesting = qsizetype(lists.size());
    // Two spaces for each list around the current one: none at nesting 1, two at 2, four at 3. An
    // item outside a list has nesting 0 and gets a plain dash.
    if (nesting > 1)
        out.append(QByteArray(2 * (nesting - 1), ' '));
    if (!lists.empty() && lists.back().ordered) {
        // The count starts at 0 and is raised before use, so the first item is "1. ". It belongs
        // to the innermost list, and an outer list continues its own numbering after a nested one.
        ++lists.back().numberedItems;
        out.append(QByteArray::number(lists.back().numberedItems) + ". ");
    } else {
        out.append("- ");
    }
}

void HTMLConverter::closePreformatted()
{
    // An end tag without an open block must not write a fence, since that would open one in the
    // output.
    if (preDepth == 0)
        return;
    // The closing fence has to begin its line, where renderedText() looks for it.
    if (!outputEndsWith('\n'))
        out.append('\n');
    out.append(htmlCodeFence);
    --preDepth;
    ensureNewlines(htmlParagraphBreak);
}

void HTMLConverter::openLink(const HTMLTag& tag)
{
    const std::optional<QString> href = tag.attribute("href");
    // The start is taken before the bracket is appended, so it is the offset of the "[" itself,
    // and the link's text begins one byte later.
    OpenLink link{href ? resolveLink(*href) : std::nullopt, out.size()};
    if (link.target)
        out.append('[');
    // Links without a usable target are stacked as well, so that their end tag does not close a
    // link around them; their text is written without brackets.
    links.push_back(std::move(link));
}

void HTMLConverter::closeLink()
{
    if (links.empty())
        return;
    const OpenLink link = std::move(links.back());
    links.pop_back();
    if (!link.target || link.start >= out.size())
        return;
    // An empty link (an icon without alt text, say) leaves nothing behind.
    if (!htmlHasVisibleText(QByteArrayView(out).sliced(link.start + 1))) {
        // Takes the "[" away together with any blanks after it.
        out.truncate(link.start);
        return;
    }
    removeTrailingSpaces();
    out.append("](" + link.target->toUtf8() + ')');
}

void HTMLConverter::appendImage(const HTMLTag& tag)
{
    // Only a linked image says something the text needs: what the link is.
    if (links.empty() || !links.back().target)
        return;
    if (const std::optional<QString> alt = tag.attribute("alt"))
        appendText(*alt);
}

void HTMLConverter::appendText(const QString& text)
{
    if (!dropped.empty())
        return;
    QString decoded = HTMLCharacterReferences::decode(text);
    if (preDepth > 0) {
        // Besides decoded references, this is the one change made to preformatted text; its spaces
        // and line breaks stay.
        decoded.replace(QChar(0xA0), u' ');
        out.append(decoded.toUtf8());
        return;
    }
    // Link text starts without a blank, like text at the start of a line.
    bool afterSpace = out.isEmpty() || outputEndsWith(' ') || outputEndsWith('\n') || outputEndsWith('[');
    // The state starts from what out ends with, so blanks collapse across tags as well: "a " and
    // then " b" from the next element give "a b", not two spaces.
    QString collapsed;
    collapsed.reserve(decoded.size());
    for (const QChar character : std::as_const(decoded)) {
        if (isHtmlCollapsibleSpace(character)) {
            if (!afterSpace)
                collapsed.append(u' ');
            afterSpace = true;
        } else {
            collapsed.append(character);
            afterSpace = false;
        }
    }
    out.append(collapsed.toUtf8());
}

// Tops up the newlines at the end of the output to the count instead of adding that many, so
// neighbouring block tags do not pile up blank lines. With a count of 2, "a " becomes "a" and two
// newlines, an output ending in one newline gets one more, and one ending in three gets none.
// Empty output stays empty, so the text does not begin with a break.
void HTMLConverter::ensureNewlines(int count)
{
    if (!dropped.empty() || out.isEmpty())
        return;
    // Spaces have to go first, or they would hide newlines and stay behind at the end of the line.
    removeTrailingSpaces();
    int present = 0;
    while (present < count && present < out.size() && out[out.size() - 1 - present] == '\n')
        ++present;
    out.append(QByteArray(count - present, '\n'));
}

void HTMLConverter::removeTrailingSpaces()
{
    qsizetype length = out.size();
    while (length > 0 && out[length - 1] == ' ')
        --length;
    out.truncate(length);
}

bool HTMLConverter::outputEndsWith(char byte) const
{
    return !out.isEmpty() && out.back() == byte;
}

std::optional<QString> HTMLConverter::resolveLink(const QString& href) const
{
    const QString trimmed = href.trimmed();
    // A reference to a place within the page itself leads nowhere from the converted text.
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return std::nullopt;
    const QUrl reference(trimmed);
    if (!reference.isValid())
        return std::nullopt;
    // Without a base a relative reference keeps an empty scheme and is refused below, as are
    // schemes such as mailto; the link's text then remains as plain text.
    const QUrl absolute = baseURL ? baseURL->resolved(reference) : reference;
    const QString scheme = absolute.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return absolute.toString(QUrl::FullyEncoded);
}

std::optional<QString> HTMLConverter::title() const
{
    // Searches the whole page and not the content range, which usually begins after the head where
    // the title stands.
    const qsizetype start = htmlFirstStartTag(bytes, "title");
    if (start < 0)
        return std::nullopt;
    const qsizetype bracket = HTMLBytes::findByte(bytes, start, bytes.size(), '>');
    if (bracket < 0)
        return std::nullopt;
    const qsizetype closing = HTMLBytes::find(bytes, bracket + 1, bytes.size(), "</title");
    if (closing < 0)
        return std::nullopt;
    const QString raw = QString::fromUtf8(QByteArrayView(bytes).sliced(bracket + 1, closing - bracket - 1));
    // Decoding comes before simplified(), so blanks written as references are trimmed and
    // collapsed too; a title of blanks alone counts as none.
    const QString words = HTMLCharacterReferences::decode(raw).simplified();
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

QString HTMLConverter::renderedText() const
{
    const QStringList lines = QString::fromUtf8(out).split(u'\n');
    QStringList kept;
    bool insideCodeFence = false;
    bool previousWasBlank = false;
    for (const QString& line : lines) {
        qsizetype length = line.size();
        while (length > 0 && (line.at(length - 1) == u' ' || line.at(length - 1) == u'\t'))
            --length;
        const QString trimmedLine = line.left(length);
        // Opening and closing fences look alike here, so each such line flips the state.
        if (trimmedLine.startsWith(QLatin1String(htmlCodeFence)))
            insideCodeFence = !insideCodeFence;
        // Runs of blank lines shrink to one, except inside fenced code.
        const bool blank = trimmedLine.isEmpty();
        if (blank && !insideCodeFence && previousWasBlank)
            continue;
        // Blank lines inside a fence are not remembered, so they are all kept. Outside, the lines
        // "a", "", "", "b" become "a", "", "b".
        previousWasBlank = blank && !insideCodeFence;
        kept.append(trimmedLine);
    }
    // Removes the breaks that closing tags left at the end.
    return kept.join(u'\n').trimmed();
}

} // namespace duzudevi
