#include "Text/PdfText.h"

#include <poppler-qt6.h>

#include <QStringList>
#include <mutex>

namespace duzudevi::PdfText {

namespace {

// Poppler reports every flaw it meets on the debug output, often hundreds for
// one damaged file. Only whether text came out matters here, so they are dropped.
void dropPopplerMessage(const QString&, const QVariant&) { }

void silencePopplerMessages()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(dropPopplerMessage, QVariant()); });
}

QStringList pageTexts(const Poppler::Document& document)
{
    QStringList texts;
    for (int index = 0; index < document.numPages(); ++index) {
        // A page whose object is damaged or missing loads as nothing.
        if (const std::unique_ptr<Poppler::Page> page = document.page(index))
            texts.append(page->text(QRectF()));
    }
    return texts;
}

} // namespace

std::optional<QString> text(const QByteArray& pdf)
{
    silencePopplerMessages();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // Poppler crashes when a locked document is asked for its pages.
    if (!document || document->isLocked())
        return std::nullopt;
    // A line feed keeps a page's last line from running into the next page's
    // first; a form feed, as page-break tools write it, is noise to the model.
    QString joined = pageTexts(*document).join(QLatin1Char('\n'));
    if (joined.trimmed().isEmpty())
        return std::nullopt;
    return joined;
}

} // namespace duzudevi::PdfText
