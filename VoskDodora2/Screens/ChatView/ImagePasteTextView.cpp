/*
 * Turns a plain-text QTextEdit into the composer's input field: it trades text with its owner,
 * hands pictures and an unmodified Return to handlers, and reports the height its text needs.
 * Edits, resizes and mode changes lead to updateScrollingAndHeight(), which decides whether the
 * view scrolls and queues a report that commitHeight() checks and delivers. While a send flies,
 * keys are held and replayed in order afterwards, and clicks are dropped. Deferred focus and
 * height steps carry a number or the state they were made for, and do nothing once that is out of
 * date.
 */
#include "Screens/ChatView/ImagePasteTextView.h"

#include "Screens/ChatView/ClipboardImages.h"
#include "Screens/ChatView/ComposerSendTransition.h"
#include "Screens/FullScreen/FullScreenSteadyCaret.h"
#include "Views/Style/TextStyles.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

constexpr Qt::KeyboardModifiers lineBreakModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

const QString emptyAccessibleName = QStringLiteral("Message");

} // namespace

ImagePasteTextView::ImagePasteTextView(ComposerSendTransition* transition, QWidget* parent, Schedule schedule)
    : QTextEdit(parent)
    , m_transition(transition)
    , m_schedule(std::move(schedule))
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setFont(TextStyles::font(TextStyle::Body));
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text's own width must not push the layout; the view takes the width it is given and
    // wraps to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTabChangesFocus(true);
    updatePlaceholderAccessibility();

    connect(this, &QTextEdit::textChanged, this, [this] {
        updatePlaceholderAccessibility();
        // Text set by the owner is not reported back as an edit, which would send it round in a
        // circle.
        if (!m_isTakingBoundText)
            emit textEdited(toPlainText());
        updateScrollingAndHeight();
    });
    // The document's height can change without an edit, for instance when a new width wraps the
    // lines differently.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateScrollingAndHeight(); });
    if (m_transition) {
        m_transition->setSourceTextView(this);
        m_transition->watchSending(this, [this] { sendingChanged(); });
        // A view created in the middle of a send has to take on that state at once, as the watcher
        // reports only changes.
        sendingChanged();
    }
}

ImagePasteTextView::~ImagePasteTextView()
{
    // A newer composer may have registered its own view by now, and that one must stay.
    if (m_transition && m_transition->sourceTextView() == this)
        m_transition->setSourceTextView(nullptr);
}

double ImagePasteTextView::lineHeight() const
{
    return QFontMetricsF(font()).lineSpacing();
}

void ImagePasteTextView::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    DeferredWork::runAfter(this, m_schedule, delay, std::move(work));
}

bool ImagePasteTextView::isSending() const
{
    return m_transition && m_transition->isSending();
}

// While a send flies the text is on its way: a click must not start
// editing it.
void ImagePasteTextView::sendingChanged()
{
    // Changing the policy does not take away a focus the view already has, so keys still arrive
    // during the send and can be held.
    setFocusPolicy(isSending() ? Qt::NoFocus : Qt::StrongFocus);
    if (isSending())
        return;
    // The list is emptied before the replay because a replayed Return may start another send. The
    // keys after it then go through keyPressEvent() again and are held anew, in the same order.
    std::vector<std::unique_ptr<QKeyEvent>> typed = std::move(m_keysTypedWhileSending);
    m_keysTypedWhileSending.clear();
    for (const std::unique_ptr<QKeyEvent>& key : typed)
        QCoreApplication::sendEvent(this, key.get());
}

bool ImagePasteTextView::holdsWhileSending(const QKeyEvent& event)
{
    if (!isSending())
        return false;
    // Qt's event lasts only for its delivery, so a copy is kept. Presses and releases are both
    // held, which keeps their pairs intact in the replay.
    m_keysTypedWhileSending.emplace_back(event.clone());
    return true;
}

void ImagePasteTextView::setBoundText(const QString& text)
{
    // Setting equal text would still reset the cursor and the undo history, so it is skipped.
    if (toPlainText() != text) {
        const int position = textCursor().position();
        m_isTakingBoundText = true;
        setPlainText(text);
        m_isTakingBoundText = false;
        QTextCursor cursor = textCursor();
        // The cursor keeps its place as far as the new text reaches: position 8 becomes 5 in a
        // text of 5 characters.
        cursor.setPosition(std::min(position, int(text.size())));
        setTextCursor(cursor);
    }
    updateScrollingAndHeight();
}

void ImagePasteTextView::setPlaceholder(const QString& placeholder)
{
    if (placeholder != placeholderText())
        setPlaceholderText(placeholder);
}

void ImagePasteTextView::updatePlaceholderAccessibility()
{
    setAccessibleName(document()->isEmpty() ? emptyAccessibleName : QString());
}

void ImagePasteTextView::setCentersSingleLine(bool centers)
{
    if (centers == m_centersSingleLine)
        return;
    m_centersSingleLine = centers;
    setLineWrapMode(centers ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    setWordWrapMode(centers ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (centers)
        setScrollEnabled(false);
    else
        setViewportMargins(0, 0, 0, 0);
    centerSingleLine();
    updateScrollingAndHeight();
}

void ImagePasteTextView::setExpanded(bool expanded)
{
    m_isExpanded = expanded;
    updateScrollingAndHeight();
}

void ImagePasteTextView::setGrowsVertically(bool grows)
{
    m_growsVertically = grows;
    updateScrollingAndHeight();
}

void ImagePasteTextView::setCompactMaximumHeight(double height)
{
    m_compactMaximumHeight = height;
    updateScrollingAndHeight();
}

void ImagePasteTextView::setWantsFocus(bool wants)
{
    m_wantsFocus = wants;
    if (wants)
        requestFocusIfWanted(false);
    else if (hasFocus() && !m_isPreservingFocusForImagePaste)
        clearFocus();
}

bool ImagePasteTextView::isSendingReturn(const QKeyEvent& event) const
{
    // Without a handler Return is an ordinary key, and during composition it belongs to the input
    // method.
    if (!m_onHardwareReturn || isComposing())
        return false;
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    // The keypad flag and Caps Lock do not count: only a held modifier
    // asks for a line break.
    return (event.modifiers() & lineBreakModifiers) == Qt::NoModifier;
}

void ImagePasteTextView::keyPressEvent(QKeyEvent* event)
{
    if (holdsWhileSending(*event)) {
        event->accept();
        return;
    }
    // Once a Return has been handed on, its repeats are dropped even if a modifier is now held,
    // which would otherwise turn them into line breaks.
    if (event->isAutoRepeat() && m_handedOnReturnKeys.contains(event->key())) {
        event->accept();
        return;
    }
    if (!isSendingReturn(*event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held Return sends once: its repeats are swallowed.
    if (event->isAutoRepeat())
        return;
    // The key is noted before the handler runs. If the handler starts a send, the release is held
    // as well and clears the key when it is replayed.
    m_handedOnReturnKeys.insert(event->key());
    if (m_onHardwareReturn)
        m_onHardwareReturn();
}

void ImagePasteTextView::keyReleaseEvent(QKeyEvent* event)
{
    if (holdsWhileSending(*event)) {
        event->accept();
        return;
    }
    if (m_handedOnReturnKeys.contains(event->key())) {
        // Auto-repeat can deliver releases too; only the real one ends the press.
        if (!event->isAutoRepeat())
            m_handedOnReturnKeys.remove(event->key());
        event->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}

void ImagePasteTextView::inputMethodEvent(QInputMethodEvent* event)
{
    m_preedit = event->preeditString();
    QTextEdit::inputMethodEvent(event);
}

bool ImagePasteTextView::canInsertFromMimeData(const QMimeData* source) const
{
    // The base class would refuse data that has pictures and no text, and insertFromMimeData()
    // would then not be reached.
    return ClipboardImages::hasImages(source) || QTextEdit::canInsertFromMimeData(source);
}

// A paste and a drop both come here. Pictures go to the owner and nothing
// is inserted, even when the data carries text as well.
void ImagePasteTextView::insertFromMimeData(const QMimeData* source)
{
    if (ClipboardImages::hasImages(source)) {
        std::vector<QImage> images = ClipboardImages::images(source);
        if (!images.empty())
            handImagesOver(std::move(images));
        // Data that claims to have pictures but yields none ends here too, with nothing inserted.
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void ImagePasteTextView::handImagesOver(std::vector<QImage> images)
{
    const bool wasFocused = hasFocus();
    if (wasFocused) {
        // A new number makes the focus steps of an earlier paste stale, so they cannot end the
        // preservation this paste needs.
        ++m_imagePasteFocusGeneration;
        m_isPreservingFocusForImagePaste = true;
    }
    const qint64 generation = m_imagePasteFocusGeneration;
    // The handler runs after the paste or drop event has been dealt with, not in the middle of it.
    after(std::chrono::milliseconds(0), [this, images = std::move(images), wasFocused, generation] {
        if (m_onImagePaste)
            m_onImagePaste(images);
        if (wasFocused)
            restoreFocus(generation);
    });
}

// Takes the focus back at once and a few times more while the paste
// settles; a later paste makes these steps stale.
void ImagePasteTextView::restoreFocus(qint64 generation)
{
    setFocus(Qt::OtherFocusReason);
    const std::chrono::milliseconds last = std::end(focusRestoreDelays)[-1];
    for (const std::chrono::milliseconds delay : focusRestoreDelays) {
        after(delay, [this, generation, isLast = delay == last] {
            if (generation != m_imagePasteFocusGeneration)
                return;
            setFocus(Qt::OtherFocusReason);
            // Only the step with the last delay ends the preservation; until then a lost focus is
            // taken back by focusOutEvent().
            if (isLast)
                m_isPreservingFocusForImagePaste = false;
        });
    }
}

void ImagePasteTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    emit focusedChanged(true);
}

void ImagePasteTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    if (m_isPreservingFocusForImagePaste) {
        // The owner is told that the focus remains, so that it does not react to a loss that is
        // undone in the next line.
        emit focusedChanged(true);
        restoreFocus(m_imagePasteFocusGeneration);
        return;
    }
    emit focusedChanged(false);
}

void ImagePasteTextView::mousePressEvent(QMouseEvent* event)
{
    if (isSending()) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void ImagePasteTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isSending()) {
        event->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void ImagePasteTextView::requestFocusIfWanted(bool deferred)
{
    // A request already waiting also blocks an immediate one, since it will set the focus itself.
    if (!m_wantsFocus || !isVisible() || hasFocus() || m_pendingFocusRequest || isSending())
        return;
    if (!deferred) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const qint64 number = ++m_focusRequestCount;
    m_pendingFocusRequest = number;
    after(std::chrono::milliseconds(0), [this, number] { fulfilFocusRequest(number); });
}

void ImagePasteTextView::fulfilFocusRequest(qint64 number)
{
    // Hiding the view drops the request, and showing it again makes a new one: the step for
    // request 1 then finds 2 waiting and leaves it alone.
    if (m_pendingFocusRequest != number)
        return;
    m_pendingFocusRequest.reset();
    // The conditions are checked again because the wish, the visibility or a send may have changed
    // while the step waited.
    if (m_wantsFocus && isVisible() && !hasFocus() && !isSending())
        setFocus(Qt::OtherFocusReason);
}

void ImagePasteTextView::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    FullScreenSteadyCaret::install(this);
    requestFocusIfWanted(true);
}

void ImagePasteTextView::hideEvent(QHideEvent* event)
{
    QTextEdit::hideEvent(event);
    m_pendingFocusRequest.reset();
}

void ImagePasteTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    centerSingleLine();
    updateScrollingAndHeight();
}

void ImagePasteTextView::centerSingleLine()
{
    if (!m_centersSingleLine)
        return;
    // Half the spare height goes above the line: a height of 44 and a line of 20 give a margin of
    // 12. A view lower than its line gets 0.
    const int top = int(std::lround(std::max(0.0, (height() - lineHeight()) * 0.5)));
    // Setting margins resizes the viewport, which brings resizeEvent() back here; leaving an equal
    // margin alone ends that round.
    if (std::abs(viewportMargins().top() - top) > 0)
        setViewportMargins(0, top, 0, 0);
}

double ImagePasteTextView::fittedHeight() const
{
    // An empty field still takes one full line.
    if (document()->isEmpty())
        return std::ceil(lineHeight());
    return std::ceil(document()->size().height());
}

void ImagePasteTextView::setScrollEnabled(bool enabled)
{
    if (enabled == m_isScrollEnabled)
        return;
    m_isScrollEnabled = enabled;
    setVerticalScrollBarPolicy(enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Without scrolling the text starts at the top, so an old scroll offset must not hide its
    // first lines.
    if (!enabled)
        verticalScrollBar()->setValue(0);
}

void ImagePasteTextView::scrollCursorIntoViewLater()
{
    after(std::chrono::milliseconds(0), [this] { ensureCursorVisible(); });
}

void ImagePasteTextView::updateScrollingAndHeight()
{
    const int width = viewport()->width();
    // Before the first layout there is no width to wrap to, so any height would be meaningless.
    if (width <= 0)
        return;
    if (m_centersSingleLine) {
        // Forgetting the last height makes the view report again when it leaves the single-line
        // mode, even if the height is the same as before.
        m_lastReportedHeight = 0;
        return;
    }
    const double fitted = fittedHeight();
    const bool overflows = height() > 0 && fitted > height() + heightTolerance;
    // Text that does not fit the present height scrolls in every multi-line mode. Otherwise a view
    // that does not grow scrolls only beyond its compact maximum, and a growing one not at all.
    if (m_isExpanded || overflows) {
        if (!m_isScrollEnabled) {
            setScrollEnabled(true);
            scrollCursorIntoViewLater();
        }
    } else if (!m_growsVertically) {
        const bool wanted = fitted > m_compactMaximumHeight + heightTolerance;
        if (wanted != m_isScrollEnabled) {
            setScrollEnabled(wanted);
            if (wanted)
                scrollCursorIntoViewLater();
        }
    } else {
        setScrollEnabled(false);
    }
    if (std::abs(fitted - m_lastReportedHeight) > heightTolerance) {
        // The report waits until the current layout or edit is over, and takes along the text and
        // width it was measured for.
        after(std::chrono::milliseconds(0),
              [this, text = toPlainText(), width, fitted] { commitHeight(text, width, fitted); });
    }
}

// A report made stale by a later edit or another width is dropped: the
// pass that followed them reports afresh.
void ImagePasteTextView::commitHeight(const QString& text, int width, double height)
{
    if (m_centersSingleLine || toPlainText() != text || std::abs(viewport()->width() - width) >= heightTolerance)
        return;
    // Several passes may queue the same height before the first report is delivered; the later
    // ones stop here.
    if (std::abs(height - m_lastReportedHeight) <= heightTolerance)
        return;
    // The height is stored before the handler runs, because the handler may resize the view and so
    // start another pass that compares against it.
    m_lastReportedHeight = height;
    if (m_onHeightChange)
        m_onHeightChange(height);
}

} // namespace vosk
