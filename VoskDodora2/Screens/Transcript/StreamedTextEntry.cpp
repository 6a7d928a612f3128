/*
 * Wraps a markdown text view in vertical padding and gives it a secondary colour and a font sized
 * relative to the widget's own. The view holds the content, so reading the text also returns
 * growth it has not yet written.
 */
#include "Screens/Transcript/StreamedTextEntry.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vosk {

StreamedTextEntry::StreamedTextEntry(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(new SelectableMarkdownText(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->setSpacing(0);
    layout->addWidget(m_text);
    // Styled before the content arrives, so the text is not first set in another font.
    applyStyle();
    m_text->setContent(text);
}

QString StreamedTextEntry::text() const
{
    return m_text->content();
}

void StreamedTextEntry::setText(const QString& text)
{
    m_text->setContent(text);
}

void StreamedTextEntry::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyStyle();
    QWidget::changeEvent(event);
}

void StreamedTextEntry::applyStyle()
{
    // Beside the body-sized answer it becomes, as it was drawn: a fixed
    // size would tower over a small desktop font.
    const QFont font = TextStyles::atDesignPoints(pointSize, this->font());
    // A font change makes the view discard its measured heights and copies, which a mere palette
    // change should not cost.
    if (m_text->font() != font)
        m_text->setFont(font);
    m_text->setForegroundColor(standardColor(StandardColor::secondary, palette()));
}

} // namespace vosk
