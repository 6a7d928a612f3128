#include "Screens/Transcript/SelectableMarkdownText.h"

#include "Views/Markdown/MarkdownConfiguration.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace vosk {

namespace {

// How often growth out of sight is written: the scroll bar's slider is all it
// moves, and each write lays the growing paragraph out again.
constexpr std::chrono::milliseconds outOfSightWriteInterval{200};

} // namespace

SelectableMarkdownText::SelectableMarkdownText(QWidget* parent)
    : SelectableMarkdownText(SystemLinkOpener(), MarkdownConfiguration::accountWebHost(), parent)
{
}

SelectableMarkdownText::SelectableMarkdownText(SystemLinkOpener opener, QString accountWebHost, QWidget* parent)
    : QTextBrowser(parent)
    , m_handler(std::move(opener), std::move(accountWebHost))
    , m_color(palette().color(QPalette::WindowText))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_document.setFont(font());
    m_document.setForegroundColor(m_color);
    // The view shows the markdown's own document; it stays the document's
    // owner's (the view does not take it over).
    setDocument(m_document.document());
    // No layout until the text has a width (the view's, or the first one a
    // layout asks its height at): laid out at the width a new view starts
    // with, or unwrapped, it would be laid out again at once.
    m_document.document()->setPageSize(QSizeF(0, 0));
    m_heldBackWrite.setSingleShot(true);
    connect(&m_heldBackWrite, &QTimer::timeout, this, &SelectableMarkdownText::writeHeldBack);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const MarkdownLinkHandler::Outcome outcome = m_handler.handle(link, OpenChatFileAction::around(this));
        emit linkTapped(link, outcome);
    });
}

// The markdown's document goes before the view does; the view must not be
// left showing it.
SelectableMarkdownText::~SelectableMarkdownText()
{
    setDocument(nullptr);
}

void SelectableMarkdownText::setContent(const QString& content)
{
    if (const std::optional<int> top = hiddenChangeTop(content)) {
        if (!m_heldBack) {
            m_heldBackSince.start();
            m_heldBackTop = *top;
        }
        m_heldBackTop = qMin(m_heldBackTop, *top);
        // Written with the growth that comes once the interval passed, on the
        // frame that brings it; a timer writes what came last when no more comes.
        if (std::chrono::milliseconds(m_heldBackSince.elapsed()) < outOfSightWriteInterval) {
            m_heldBack = content;
            m_heldBackWrite.start(outOfSightWriteInterval);
            return;
        }
    }
    write(content);
}

void SelectableMarkdownText::writeHeldBack()
{
    if (!m_heldBack)
        return;
    write(QString(*m_heldBack));
    emit heldBackWritten();
}

std::optional<int> SelectableMarkdownText::hiddenChangeTop(const QString& content) const
{
    const QString& written = m_document.content();
    if (!isVisible() || !hasWidth() || written.isEmpty() || content.size() <= written.size() || !content.startsWith(written))
        return std::nullopt;
    const QTextDocument* document = m_document.document();
    // Plain text and document agree character for character.
    const QTextBlock changed = document->findBlock(int(m_document.reading().changeFrom(content)));
    if (!changed.isValid())
        return std::nullopt;
    const int top = int(std::floor(document->documentLayout()->blockBoundingRect(changed).top()));
    const auto [sightTop, sightBottom] = sightSpan();
    if (sightTop >= sightBottom || top < sightBottom)
        return std::nullopt;
    return top;
}

std::pair<int, int> SelectableMarkdownText::sightSpan() const
{
    int top = std::numeric_limits<int>::min();
    int bottom = height();
    // Each ancestor clips what it holds; `y` is the text's top in its coordinates.
    int y = 0;
    for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        y += widget->y();
        top = qMax(top, -y);
        bottom = qMin(bottom, widget->parentWidget()->height() - y);
    }
    return {top, bottom};
}

void SelectableMarkdownText::write(const QString& content)
{
    m_heldBack.reset();
    m_heldBackWrite.stop();
    // The accessible name shares the reading's text, which the reading would
    // then copy whole to change it. While no assistive technology listens,
    // nobody hears the name let go of for the reading's change.
    const bool lettingGoOfName = !QAccessible::isActive();
    if (lettingGoOfName)
        setAccessibleName(QString());
    // The copies that measure other widths catch up when they are asked.
    if (m_document.setContent(content))
        contentChanged();
    else if (lettingGoOfName)
        setAccessibleName(m_document.reading().plainText());
}

QTextDocument* SelectableMarkdownText::measuringDocument(int width) const
{
    if (auto found = m_measuring.find(width); found != m_measuring.end()) {
        found->second->setContent(m_document.content());
        return found->second->document();
    }
    // Layouts ask at a handful of widths; one more than that drops the
    // narrowest, never the unwrapped copy.
    constexpr std::size_t kept = 4;
    if (m_measuring.size() >= kept) {
        auto dropped = m_measuring.upper_bound(-1);
        if (dropped != m_measuring.end())
            m_measuring.erase(dropped);
    }
    auto measuring = std::make_unique<MarkdownDocument>();
    measuring->setFont(font());
    measuring->setContent(m_document.content());
    measuring->document()->setTextWidth(width);
    QTextDocument* document = measuring->document();
    m_measuring.emplace(width, std::move(measuring));
    return document;
}

void SelectableMarkdownText::setForegroundColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_document.setForegroundColor(color);
    viewport()->update();
}

void SelectableMarkdownText::contentChanged()
{
    m_measured.reset();
    setAccessibleName(m_document.reading().plainText());
    updateGeometry();
    // The document's layout repaints what it laid out again, no more.
}

int SelectableMarkdownText::heightForWidth(int width) const
{
    if (m_measured && m_measured->first == width)
        return m_measured->second;
    // The shown document keeps its width: a new text width would lay out
    // its whole text again, and again when it is put back.
    QTextDocument* shown = m_document.document();
    // Nobody sees the text before it has a width: it takes the first one asked.
    if (!hasWidth())
        shown->setTextWidth(width);
    QTextDocument* document = shown->textWidth() == width ? shown : measuringDocument(width);
    const int height = int(std::ceil(document->size().height()));
    m_measured = std::pair(width, height);
    return height;
}

QSize SelectableMarkdownText::sizeHint() const
{
    const int limit = hintWidthLimit();
    const int width = qMin(idealWidthUpTo(limit), limit);
    // Layouts give the text the height for the width they give it; the
    // hint's height is the shown text's, rather than the whole text laid
    // out again at the hint's width.
    return {width, hasWidth() ? int(std::ceil(m_document.document()->size().height())) : 0};
}

int SelectableMarkdownText::hintWidthLimit() const
{
    // As wide as the longest line, up to about eighty characters.
    return fontMetrics().averageCharWidth() * 80;
}

bool SelectableMarkdownText::hasWidth() const
{
    return !m_document.document()->pageSize().isNull();
}

int SelectableMarkdownText::idealWidthUpTo(int limit) const
{
    const auto unwrapped = [this] { return int(std::ceil(measuringDocument(-1)->idealWidth())); };
    // Before the text has a width it is taken as wide as the limit, rather
    // than laid out unwrapped for it; its first width tells it anew.
    if (!hasWidth()) {
        m_hintedWithoutWidth = true;
        return limit;
    }
    QTextDocument* shown = m_document.document();
    // Shown at least that wide, the document tells it without laying the
    // text out again unwrapped: a paragraph on one line is as wide as that
    // line, and one that wraps is wider than the shown width. A line break
    // inside a paragraph breaks lines too, which needs the unwrapped copy.
    if (shown->textWidth() < limit)
        return unwrapped();
    shown->size(); // the layout finished
    qreal widest = 0;
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout->lineCount() == 1)
            widest = qMax(widest, layout->lineAt(0).naturalTextWidth());
        else if (layout->lineCount() > 1 && !block.text().contains(QChar::LineSeparator))
            return limit;
        else
            return unwrapped();
    }
    return int(std::ceil(widest));
}

QSize SelectableMarkdownText::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void SelectableMarkdownText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_document.setFont(font());
        m_measured.reset();
        m_measuring.clear();
        updateGeometry();
    }
    QTextBrowser::changeEvent(event);
}

void SelectableMarkdownText::resizeEvent(QResizeEvent* event)
{
    // A text laid out at this width already (a layout asked its height at it
    // first) would be laid out whole once more by the view.
    const bool laidOutAtWidth = hasWidth() && m_document.document()->textWidth() == viewport()->width();
    if (!laidOutAtWidth || event->oldSize().width() == event->size().width())
        QTextBrowser::resizeEvent(event);
    // A hint given before the text had a width took it as wide as the limit.
    if (std::exchange(m_hintedWithoutWidth, false) && idealWidthUpTo(hintWidthLimit()) < hintWidthLimit())
        updateGeometry();
    // Shown whole: the text never scrolls inside its own box.
    verticalScrollBar()->setValue(0);
}

void SelectableMarkdownText::paintEvent(QPaintEvent* event)
{
    // Held-back lines scrolled into sight are written right after this paint.
    if (m_heldBack && event->rect().bottom() >= m_heldBackTop)
        m_heldBackWrite.start(0);
    QTextBrowser::paintEvent(event);
}

QVariant SelectableMarkdownText::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace vosk
