/*
 * Shows a MarkdownDocument in a widget and turns mouse taps on its links into actions. The
 * document's layout serves painting, hit testing and measuring alike, so its text width must equal
 * the widget's whenever it is drawn or asked for an anchor; the measuring methods change it for a
 * moment and put it back. Changes of content or font drop the remembered height before the parent
 * layout is told to ask again. A press stores the anchor under it, and the release compares, hands
 * the link to the handler and emits the outcome.
 */
#include "Views/Markdown/MarkdownText.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

namespace vosk {

namespace {

// Tooltips read text that looks like markup as rich text; an address is
// outside text, so it goes in escaped, on one line.
QString plainToolTip(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// Rounds up, so that a fraction of a pixel does not cut off the last line or force a wrap.
int ceiling(qreal value)
{
    return int(std::ceil(value));
}

} // namespace

MarkdownText::MarkdownText(QWidget* parent)
    : MarkdownText(SystemLinkOpener(), MarkdownConfiguration::accountWebHost(), parent)
{
}

MarkdownText::MarkdownText(SystemLinkOpener opener, QString accountWebHost, QWidget* parent)
    : QWidget(parent), m_handler(std::move(opener), std::move(accountWebHost)), m_color(palette().color(QPalette::WindowText))
{
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change over a link.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_document.setFont(font());
    m_document.setForegroundColor(m_color);
    m_document.document()->setTextWidth(width());
}

MarkdownText::~MarkdownText() = default;

void MarkdownText::setContent(const QString& content)
{
    if (m_document.setContent(content))
        contentChanged();
}

void MarkdownText::setForegroundColor(const QColor& color)
{
    if (color == m_color)
        return;
    // Colour does not affect size, so the measured height stays and a repaint is enough.
    m_color = color;
    m_document.setForegroundColor(color);
    update();
}

void MarkdownText::contentChanged()
{
    m_measured.reset();
    // The widget paints its text itself, so assistive tools get it through the accessible name,
    // without the markup.
    setAccessibleName(m_document.reading().plainText());
    updateGeometry();
    update();
}

QString MarkdownText::anchorAt(const QPoint& point) const
{
    // Widget and document coordinates are the same because paintEvent draws without an offset; a
    // margin or scroll added there must be taken off here.
    return m_document.document()->documentLayout()->anchorAt(QPointF(point));
}

std::optional<QUrl> MarkdownText::linkAt(const QPoint& point) const
{
    const QString anchor = anchorAt(point);
    if (anchor.isEmpty())
        return std::nullopt;
    return MarkdownDocument::linkAddress(anchor);
}

// Lays the shown document out at the asked width, reads its height and restores the old width. One
// width is remembered, so asking for two in turn measures each time.
int MarkdownText::heightForWidth(int width) const
{
    if (m_measured && m_measured->first == width)
        return m_measured->second;
    QTextDocument* document = m_document.document();
    const qreal shown = document->textWidth();
    document->setTextWidth(width);
    const int height = ceiling(document->size().height());
    document->setTextWidth(shown);
    m_measured = std::pair(width, height);
    return height;
}

QSize MarkdownText::sizeHint() const
{
    // As wide as the longest line, up to about eighty characters.
    QTextDocument* document = m_document.document();
    const qreal shown = document->textWidth();
    // A width of -1 turns wrapping off, so idealWidth is that of the longest line. With an average
    // character of 7 pixels the limit is 560: a line of 900 gives 560, one of 300 stays 300.
    document->setTextWidth(-1);
    const int ideal = ceiling(document->idealWidth());
    document->setTextWidth(shown);
    const int width = qMin(ideal, fontMetrics().averageCharWidth() * 80);
    return {width, heightForWidth(width)};
}

QSize MarkdownText::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

bool MarkdownText::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QUrl> link = linkAt(help->pos());
        if (link)
            QToolTip::showText(help->globalPos(), plainToolTip(link->toDisplayString()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MarkdownText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The document has a default font of its own and does not follow the widget's.
        m_document.setFont(font());
        m_measured.reset();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void MarkdownText::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Written runs carry their own foreground; this covers whatever has none.
    context.palette.setColor(QPalette::Text, m_color);
    context.clip = QRectF(event->rect());
    painter.setClipRect(event->rect());
    m_document.document()->documentLayout()->draw(&painter, context);
}

void MarkdownText::resizeEvent(QResizeEvent* event)
{
    // Wraps the text at the new width before the next paint. The remembered height stays valid, as
    // it is stored with its width.
    m_document.document()->setTextWidth(width());
    QWidget::resizeEvent(event);
}

void MarkdownText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press on a link stays accepted, so the release comes here too; elsewhere it is ignored and
    // passes to the parent.
    m_pressedAnchor = anchorAt(event->position().toPoint());
    if (m_pressedAnchor.isEmpty())
        event->ignore();
}

void MarkdownText::mouseMoveEvent(QMouseEvent* event)
{
    if (anchorAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MarkdownText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before any return below, so one press serves one release at most. Addresses are
    // compared, not places: two links with the same address count as the same.
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    // A tap is a press and a release on the same link.
    if (pressed.isEmpty() || anchorAt(event->position().toPoint()) != pressed) {
        event->ignore();
        return;
    }
    const QUrl link = MarkdownDocument::linkAddress(pressed);
    // The file opener is looked up at the moment of the tap, from where the widget then sits.
    const MarkdownLinkHandler::Outcome outcome = m_handler.handle(link, OpenChatFileAction::around(this));
    emit linkTapped(link, outcome);
}

void MarkdownText::leaveEvent(QEvent* event)
{
    // No move event comes from outside the widget, so the hand cursor is taken back here.
    unsetCursor();
    QWidget::leaveEvent(event);
}

} // namespace vosk
