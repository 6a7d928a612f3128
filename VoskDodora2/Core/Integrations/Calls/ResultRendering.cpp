/*
 * Turns the content items a server answered with into one text for the agent and a list of
 * pictures. renderResult visits the items in order, and the addItem overload for each item's type
 * appends to one shared ResultParts. The parts are then joined with blank lines between them, and
 * an answer that leaves no text gets a sentence that counts its pictures. The error heading comes
 * last, because it depends on how the finished text begins.
 */
#include "Core/Integrations/Calls/ResultRendering.h"

#include <QLocale>
#include <QStringList>

namespace vosk::IntegrationTools {

namespace {

struct ResultParts {
    QStringList parts;
    std::vector<duzudevi::ToolAttachment> pictures;
    // Set by addText and left alone by addNote. An answer holding only audio therefore still
    // counts as having no text, and its structured content is shown after the audio note.
    bool hasText = false;

    void addText(QString part)
    {
        parts.append(std::move(part));
        hasText = true;
    }
    void addNote(QString part) { parts.append(std::move(part)); }
};

// A file-style size: decimal units, as file managers show sizes.
QString byteCountText(qsizetype count)
{
    // One decimal at most: 1500 bytes read "1.5 kB" in an English locale. The default QLocale
    // decides the separators.
    return QLocale().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}

// A title "Guide" with the address "docs:1" and the type "text/plain" gives "Resource link: Guide
// <docs:1> (text/plain)". With neither title nor name the address takes the name's place and is
// not repeated in angle brackets.
QString linkLine(const duzudevi::MCPContent::ResourceLink& link)
{
    const std::optional<QString>& shownName = link.title ? link.title : link.name;
    QString line = QStringLiteral("Resource link: ") + shownName.value_or(link.uri);
    if (shownName)
        line += QStringLiteral(" <") + link.uri + QLatin1Char('>');
    if (link.mimeType)
        line += QStringLiteral(" (") + *link.mimeType + QLatin1Char(')');
    if (link.description && !link.description->isEmpty())
        line += QStringLiteral(": ") + *link.description;
    return line;
}

void addItem(const duzudevi::MCPContent::Text& item, ResultParts& rendering)
{
    rendering.addText(item.text);
}

void addItem(const duzudevi::MCPContent::Image& item, ResultParts& rendering)
{
    rendering.pictures.push_back(duzudevi::ToolAttachment::image(item.data));
}

void addItem(const duzudevi::MCPContent::Audio& item, ResultParts& rendering)
{
    rendering.addNote(QStringLiteral("[The result included audio (") + item.mimeType
                      + QStringLiteral("), which is not shown.]"));
}

void addItem(const duzudevi::MCPContent::ResourceLink& item, ResultParts& rendering)
{
    rendering.addText(linkLine(item));
}

void addItem(const duzudevi::MCPContent::ResourceText& item, ResultParts& rendering)
{
    QString part = QStringLiteral("Resource ") + item.uri;
    if (item.mimeType)
        part += QStringLiteral(" (") + *item.mimeType + QLatin1Char(')');
    rendering.addText(part + QStringLiteral(":\n") + item.text);
}

void addItem(const duzudevi::MCPContent::ResourceBlob& item, ResultParts& rendering)
{
    // The type is lower-cased first, so "Image/PNG" is also attached as a picture. Such a picture
    // adds no text part; its address travels as the attachment's second argument.
    if (item.mimeType && item.mimeType->toLower().startsWith(QLatin1String("image/"))) {
        rendering.pictures.push_back(duzudevi::ToolAttachment::image(item.data, QStringLiteral("Resource ") + item.uri));
        return;
    }
    QString part = QStringLiteral("[Resource ") + item.uri;
    if (item.mimeType)
        part += QStringLiteral(", ") + *item.mimeType;
    rendering.addNote(part + QStringLiteral(", ") + byteCountText(item.data.size())
                      + QStringLiteral(" of binary data, not shown.]"));
}

void addItem(const duzudevi::MCPContent::Unknown& item, ResultParts& rendering)
{
    // Without a type name the other sentence would show an empty pair of quotation marks.
    if (item.type.isEmpty()) {
        rendering.addNote(QStringLiteral("[The result included a kind of item Tarnwick cannot show.]"));
        return;
    }
    rendering.addNote(QStringLiteral("[The result included a \u201C") + item.type
                      + QStringLiteral("\u201D item Tarnwick cannot show.]"));
}

QString emptyResultText(const QString& label, std::size_t pictureCount)
{
    if (pictureCount == 1)
        return label + QStringLiteral(" returned a picture.");
    if (pictureCount > 1)
        return label + QStringLiteral(" returned ") + QString::number(pictureCount) + QStringLiteral(" pictures.");
    return label + QStringLiteral(" returned nothing.");
}

} // namespace

// The variant's type picks the addItem overload at compile time, so a new kind of content needs an
// overload of its own before this builds.
PackToolOutcome renderResult(const std::vector<duzudevi::MCPContent>& contents,
                             const std::optional<duzudevi::JSONValue>& structuredContent, bool isError,
                             const QString& label)
{
    ResultParts rendering;
    for (const duzudevi::MCPContent& content : contents)
        std::visit([&rendering](const auto& item) { addItem(item, rendering); }, content.value);
    // A server's text is the readable form of its structured content.
    if (!rendering.hasText && structuredContent)
        rendering.addNote(structuredContent->jsonString());

    QString text = rendering.parts.join(QStringLiteral("\n\n"));
    // Also true when the only part is an empty string: one empty text item and two pictures give
    // the label followed by " returned 2 pictures." The pictures must still be in rendering here,
    // as they are moved out further down.
    if (text.isEmpty())
        text = emptyResultText(label, rendering.pictures.size());
    // A text that already begins with the label, such as the fallback sentence, gets no heading,
    // so the label does not appear twice in a row.
    if (isError && !text.startsWith(label))
        text = label + QStringLiteral(" reported an error:\n") + text;

    PackToolOutcome outcome = PackToolOutcome::plain(!isError, std::move(text));
    outcome.attachments = std::move(rendering.pictures);
    return outcome;
}

} // namespace vosk::IntegrationTools
