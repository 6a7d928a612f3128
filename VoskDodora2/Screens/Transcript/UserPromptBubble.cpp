/*
 * Builds one sent prompt as a column of right-aligned child widgets and places them by hand,
 * without a QLayout. The constructor decides once, from the text and the attachments, which parts
 * exist, and a null member pointer then means that part is absent. place() computes the rectangles
 * and total height for a given width; heightForWidth() and layOut() both use it, so the height
 * promised to the parent matches what is laid out. The bubble and its frame reporter are created
 * together, and a bubble holds either cut text or selectable text, which later code relies on.
 */
#include "Screens/Transcript/UserPromptBubble.h"

#include "Views/Bridges/SelectionFocusRingRemover.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/FrameInWindowReporter.h"
#include "Screens/Transcript/FullPromptSheet.h"
#include "Screens/Transcript/LineLimitedText.h"
#include "Screens/Transcript/TranscriptEntryViews.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vosk {
namespace {

// Where the first `count` user-perceived characters of the text end, and
// how many the text has when it has fewer.
std::pair<qsizetype, int> graphemeEnd(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    // The finder answers -1 once there are no more boundaries, so a text shorter than the count
    // ends the loop early: "abc" with a count of 5 gives {3, 3}. An empty text gives {0, 0}.
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++seen;
    }
    return {end, seen};
}

// The half-pixel inset keeps the one-pixel outline, which is centred on its path, inside the
// widget instead of being clipped at the edges. Painting and hit testing share this path, so the
// clickable area follows the drawn shape.
QPainterPath bubbleShape(const QRect& rect)
{
    return ContinuousRoundedRect::path(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), UserPromptBubble::cornerRadius);
}

} // namespace

// The outlined bubble. A long prompt's bubble is a button within its
// rounded outline; a short one's only holds its selectable text.
class UserPromptBubble::Bubble final : public QAbstractButton {
public:
    Bubble(bool isLong, QWidget* parent)
        : QAbstractButton(parent)
        , m_long(isLong)
    {
        // Only a long prompt's bubble does something when pressed, so a short one stays out of the
        // tab order.
        setFocusPolicy(isLong ? Qt::StrongFocus : Qt::NoFocus);
        if (isLong) {
            setCursor(Qt::PointingHandCursor);
            setAccessibleDescription(UserPromptBubble::tr("Shows the full prompt"));
        }
    }

    // Hides the outline and the direct children but keeps the widget itself shown with its
    // geometry, so the placement and the rectangle read by the reporter do not change.
    void setInvisible(bool invisible)
    {
        m_invisible = invisible;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setVisible(!invisible);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_invisible)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor stroke = palette().color(QPalette::WindowText);
        stroke.setAlphaF(float(UserPromptBubble::strokeAlpha));
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(bubbleShape(rect()));
    }

    // QAbstractButton asks this before it treats a mouse press as a click. A short prompt's bubble
    // always refuses, and a long one refuses the corners outside the rounding.
    bool hitButton(const QPoint& point) const override { return m_long && bubbleShape(rect()).contains(QPointF(point)); }

private:
    bool m_long;
    bool m_invisible = false;
};

UserPromptBubble::UserPromptBubble(QString text, QList<QImage> attachmentImages, QStringList documentNames,
                                   bool isPromptBubbleHidden, FrameCallback onPromptBubbleFrameChange,
                                   TranscriptEntryViews& views, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_hidden(isPromptBubbleHidden)
{
    // Without this flag a parent layout would not ask heightForWidth(), and wrapped text would get
    // a height that does not fit its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    if (!documentNames.isEmpty()) {
        m_documents = new QWidget(this);
        auto* row = new QHBoxLayout(m_documents);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(chipSpacing);
        for (const QString& name : std::as_const(documentNames)) {
            QWidget* chip = views.documentChip(views.abbreviatedFileName(name, chipNameLength), chipRotation, m_documents);
            row->addWidget(chip, 0, Qt::AlignVCenter);
            m_chips.append(chip);
        }
    }
    if (!attachmentImages.isEmpty())
        m_thumbnails = views.attachmentThumbnails(attachmentImages, this);

    // A prompt of white space alone gets no bubble, no reporter and no "Show more"; its
    // attachments still show.
    if (hasText(m_text)) {
        const bool cut = isLong(m_text);
        m_bubble = new Bubble(cut, this);
        if (cut) {
            m_cutText = new LineLimitedText(collapsedPromptText(m_text), cutLineLimit, m_bubble);
            m_cutText->setFont(TextStyles::font(TextStyle::Body));
            // Lets mouse events fall through to the bubble, which would otherwise get no clicks
            // over its own text.
            m_cutText->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_bubble->setAccessibleName(collapsedPromptText(m_text));
            connect(m_bubble, &QAbstractButton::clicked, this, &UserPromptBubble::showFullPrompt);

            m_showMore = new QPushButton(tr("Show more"), this);
            auto* link = static_cast<QPushButton*>(m_showMore);
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            QFont font = TextStyles::font(TextStyle::Caption);
            font.setWeight(QFont::Medium);
            link->setFont(font);
            link->setAccessibleName(tr("Show full prompt"));
            connect(link, &QPushButton::clicked, this, &UserPromptBubble::showFullPrompt);
        } else {
            m_selectableText = new QLabel(m_bubble);
            // Shows markup in a prompt literally; a QLabel left to its default may detect it and
            // render it as rich text.
            m_selectableText->setTextFormat(Qt::PlainText);
            m_selectableText->setText(m_text);
            m_selectableText->setWordWrap(true);
            m_selectableText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_selectableText->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_selectableText->setFont(TextStyles::font(TextStyle::Body));
            new SelectionFocusRingRemover(m_selectableText);
        }
        // Its parts start visible; shown one by one now, each would take
        // the size of its own hint before the bubble places it.
        if (m_hidden)
            m_bubble->setInvisible(true);
        // Exists exactly when the bubble does, so layOut() can call it after checking only the
        // bubble. The lambda reads the rectangle afresh each time instead of keeping a copy.
        m_reporter = new FrameInWindowReporter(
            m_bubble, [this] { return QRectF(m_bubble->rect()); }, std::move(onPromptBubbleFrameChange));
    }
    // Applies the "Show more" colours for the first time; the null event stands for "no real
    // event" and keeps the base class from being called with it.
    changeEvent(nullptr);
}

// The QPointer turns null if the window destroyed the sheet first, so the sheet is not deleted
// twice, and deleting null does nothing.
UserPromptBubble::~UserPromptBubble()
{
    // The sheet belongs to the window, but is this bubble's to show.
    delete m_sheet.data();
}

bool UserPromptBubble::isLong(const QString& text)
{
    // Counting one past the limit is enough to decide: 100 characters give 100 and are short,
    // while 101 or more give 101 and are long.
    return graphemeEnd(text, longPromptLength + 1).second > longPromptLength;
}

bool UserPromptBubble::hasText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

QString UserPromptBubble::collapsedPromptText(const QString& text)
{
    if (!isLong(text))
        return text;
    // Cutting at a grapheme boundary never splits an emoji or a letter from its combining marks. A
    // prompt of 101 to 420 characters keeps its whole text apart from white space at the ends, and
    // still gets the dots.
    return text.first(graphemeEnd(text, previewLength).first).trimmed() + QStringLiteral("...");
}

QAbstractButton* UserPromptBubble::bubble() const
{
    return m_bubble;
}

void UserPromptBubble::setPromptBubbleHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (m_bubble)
        m_bubble->setInvisible(hidden);
}

// Tells the parent layout that the size hint has changed and also rearranges at once, because a
// resize event comes only if the widget's own size changes.
void UserPromptBubble::setRegularWidth(bool regular)
{
    if (regular == m_regularWidth)
        return;
    m_regularWidth = regular;
    updateGeometry();
    layOut();
}

QRectF UserPromptBubble::bubbleFrame() const
{
    return m_reporter ? m_reporter->frame() : QRectF();
}

bool UserPromptBubble::isShowingFullPrompt() const
{
    return m_sheet != nullptr;
}

FullPromptSheet* UserPromptBubble::fullPromptSheet() const
{
    return m_sheet;
}

// Reached from both the bubble and "Show more". While a sheet is open further calls do nothing, so
// there is at most one at a time.
void UserPromptBubble::showFullPrompt()
{
    if (m_sheet)
        return;
    auto* sheet = new FullPromptSheet(m_text, window());
    m_sheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Forgets the sheet at once, so isShowingFullPrompt() is false as soon as it finishes. The
        // deletion itself waits for the event loop, since the sheet is still emitting its signal
        // here.
        if (m_sheet == sheet)
            m_sheet = nullptr;
        sheet->deleteLater();
    });
    sheet->open();
}

// The width left after the free strip at the leading edge, capped in regular width. A width of 700
// leaves 640 and gives 540 when regular; 300 gives 240 either way; anything below 60 gives 0.
int UserPromptBubble::columnWidth(int width) const
{
    const int room = std::max(0, width - minimumLeadingSpace);
    return m_regularWidth ? std::min(room, regularMaximumWidth) : room;
}

// As wide as its text, within the column.
int UserPromptBubble::bubbleWidth(int columnWidth) const
{
    int natural = 0;
    if (m_cutText)
        natural = m_cutText->naturalWidth();
    else if (m_selectableText)
        natural = QFontMetrics(m_selectableText->font()).size(Qt::TextExpandTabs, m_text).width();
    // Text 100 wide asks for 100 + 32 + 1 = 133, which leaves it 101 inside the padding. In a
    // column of 120 the bubble stops at 120, and the text wraps within 88.
    return std::min(columnWidth, natural + 2 * paddingX + 1);
}

// Only calculates and moves nothing, so it can be asked about widths the widget does not have.
// Each part starts at width minus its own width, which aligns them all to the right edge.
UserPromptBubble::Placement UserPromptBubble::place(int width) const
{
    Placement placement;
    const int column = columnWidth(width);
    int y = 0;
    bool any = false;
    // Adds the gap after each part, and the end takes the last one off again. A bubble 40 high
    // with a link 20 high goes 46, then 72, and yields a height of 66.
    const auto next = [&](int height) {
        y += height + columnSpacing;
        any = true;
    };
    if (m_documents) {
        const QSize size = m_documents->sizeHint();
        const int w = std::min(size.width(), column);
        placement.documents = QRect(width - w, y, w, size.height());
        next(size.height());
    }
    if (m_thumbnails) {
        const QSize size = m_thumbnails->sizeHint();
        const int w = std::min(size.width(), column);
        if (m_bubble) {
            // Room is counted for the padding but not for the shift. The thumbnails end 35 below
            // their counted bottom while the bubble starts 6 below it, so they overlap the bubble
            // by 29.
            y += thumbnailsTopPadding;
            placement.thumbnails = QRect(width - w, y + thumbnailsShift, w, size.height());
        } else {
            placement.thumbnails = QRect(width - w, y, w, size.height());
        }
        next(size.height());
    }
    if (m_bubble) {
        const int w = bubbleWidth(column);
        // A column narrower than both paddings would make this negative.
        const int textWidth = std::max(0, w - 2 * paddingX);
        const int textHeight = m_cutText ? m_cutText->heightForWidth(textWidth) : m_selectableText->heightForWidth(textWidth);
        placement.bubble = QRect(width - w, y, w, textHeight + 2 * paddingY);
        next(placement.bubble.height());
    }
    if (m_showMore) {
        const QSize size = m_showMore->sizeHint();
        placement.showMore = QRect(width - showMoreTrailingPadding - size.width(), y, size.width(), size.height());
        next(size.height());
    }
    placement.height = any ? y - columnSpacing : 0;
    return placement;
}

void UserPromptBubble::layOut()
{
    const Placement placement = place(width());
    if (m_documents)
        m_documents->setGeometry(placement.documents);
    if (m_thumbnails)
        m_thumbnails->setGeometry(placement.thumbnails);
    if (m_bubble) {
        m_bubble->setGeometry(placement.bubble);
        // In the bubble's own coordinates, since the text widgets are its children. The insets
        // must match the padding place() added, or the text would get a different width from the
        // one its height was computed for.
        const QRect text = m_bubble->rect().adjusted(paddingX, paddingY, -paddingX, -paddingY);
        if (m_cutText)
            m_cutText->setGeometry(text);
        if (m_selectableText)
            m_selectableText->setGeometry(text);
        // Comes after the bubble has its new geometry, so the frame reported is the current one.
        m_reporter->report();
    }
    if (m_showMore)
        m_showMore->setGeometry(placement.showMore);
}

int UserPromptBubble::heightForWidth(int width) const
{
    return place(width).height;
}

QSize UserPromptBubble::sizeHint() const
{
    int width = 0;
    if (m_documents)
        width = std::max(width, m_documents->sizeHint().width());
    if (m_thumbnails)
        width = std::max(width, m_thumbnails->sizeHint().width());
    if (m_bubble)
        width = std::max(width, bubbleWidth(m_regularWidth ? regularMaximumWidth : QWIDGETSIZE_MAX));
    // Adds back the strip that columnWidth() takes off: a widest part of 200 hints 260, which
    // leaves a column of exactly 200.
    width += minimumLeadingSpace;
    return {width, heightForWidth(width)};
}

QSize UserPromptBubble::minimumSizeHint() const
{
    return {minimumLeadingSpace + 2 * paddingX, m_bubble ? 2 * paddingY + fontMetrics().height() : 0};
}

void UserPromptBubble::resizeEvent(QResizeEvent*)
{
    layOut();
}

void UserPromptBubble::changeEvent(QEvent* event)
{
    // Runs for the constructor's null event and for palette changes. The link holds its own
    // palette with a fixed secondary colour, so it has to be set again when the theme changes.
    if (event == nullptr || event->type() == QEvent::PaletteChange) {
        if (m_showMore) {
            QPalette look = m_showMore->palette();
            const QColor secondary = standardColor(StandardColor::secondary, palette());
            look.setColor(QPalette::ButtonText, secondary);
            look.setColor(QPalette::WindowText, secondary);
            m_showMore->setPalette(look);
        }
    }
    if (event)
        QWidget::changeEvent(event);
}

} // namespace vosk
