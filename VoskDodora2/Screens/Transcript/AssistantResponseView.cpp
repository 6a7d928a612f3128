#include "Screens/Transcript/AssistantResponseView.h"

#include "Views/Bridges/SelectionFocusRingRemover.h"
#include "Views/Style/TextStyles.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QEvent>

#include <optional>

namespace vosk {

AssistantResponseView::AssistantResponseView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_markdown(new SelectableMarkdownText(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The text is laid out from the top left: a taller answer keeps what it
    // drew and draws its new lines only.
    setAttribute(Qt::WA_StaticContents);
    m_markdown->setAttribute(Qt::WA_StaticContents);
    m_markdown->viewport()->setAttribute(Qt::WA_StaticContents);
    m_markdown->setFont(TextStyles::font(TextStyle::Body));
    new SelectionFocusRingRemover(m_markdown);
    // The text is laid out by this view, not by a layout that would hear it grow.
    connect(m_markdown, &SelectableMarkdownText::heldBackWritten, this, [this] { updateGeometry(); });
    applyColour();
    setText(text);
}

bool AssistantResponseView::drawsText(const QString& text)
{
    // A view trims without copying: a long answer is asked at every layout step.
    return !QStringView(text).trimmed().isEmpty();
}

void AssistantResponseView::setText(const QString& text)
{
    if (text == m_text && m_markdown->content() == text)
        return;
    // The height the layout holds for the text at its width.
    const std::optional<int> heightBefore =
        isVisible() && width() > 0 ? std::optional(heightForWidth(width())) : std::nullopt;
    m_text = text;
    // Only the test of emptiness trims: leading blank lines are drawn.
    m_markdown->setContent(text);
    const bool empty = !drawsText(text);
    if (empty != m_hiddenAsEmpty) {
        m_hiddenAsEmpty = empty;
        setVisible(!empty);
    }
    // The layouts around are asked again only for another height: a streamed
    // answer mostly grows within its last line, and asking them walks every
    // row of the transcript.
    if (!heightBefore || *heightBefore != heightForWidth(width()))
        updateGeometry();
}

void AssistantResponseView::applyColour()
{
    m_markdown->setForegroundColor(palette().color(QPalette::WindowText));
}

int AssistantResponseView::heightForWidth(int width) const
{
    return drawsText(m_text) ? m_markdown->heightForWidth(width) : 0;
}

QSize AssistantResponseView::sizeHint() const
{
    return drawsText(m_text) ? m_markdown->sizeHint() : QSize(0, 0);
}

QSize AssistantResponseView::minimumSizeHint() const
{
    return drawsText(m_text) ? m_markdown->minimumSizeHint() : QSize(0, 0);
}

void AssistantResponseView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColour();
    QWidget::changeEvent(event);
}

void AssistantResponseView::resizeEvent(QResizeEvent*)
{
    m_markdown->setGeometry(rect());
}

} // namespace vosk
