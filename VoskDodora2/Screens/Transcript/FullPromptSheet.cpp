/*
 * Shows a prompt in a read-only text view below a title, inside a window-modal dialog. The view
 * takes its font from the text styles and its text colour from the palette, and renews both when
 * the application font changes. The dialog is sized once, from the window it opens over.
 */
#include "Screens/Transcript/FullPromptSheet.h"

#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

FullPromptTextView::FullPromptTextView(const QString& text, QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Comes after setReadOnly(), which replaces the interaction flags with its own and would undo
    // this choice.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(inset);
    applyLook();
    setText(text);
}

void FullPromptTextView::setText(const QString& text)
{
    if (toPlainText() == text)
        return;
    setPlainText(text);
}

void FullPromptTextView::applyLook()
{
    setFont(TextStyles::font(TextStyle::Body));
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    // With the base transparent the text stands on whatever lies behind the view, so it takes the
    // colour meant for text on a window.
    look.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    setPalette(look);
    viewport()->setAutoFillBackground(false);
}

// applyLook() sets the font and palette, which sends other change events here; only
// ApplicationFontChange leads to it, so it can't set itself off again.
void FullPromptTextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    // The desktop's text size follows the application font.
    if (event->type() == QEvent::ApplicationFontChange)
        applyLook();
}

FullPromptSheet::FullPromptSheet(const QString& text, QWidget* window)
    : QDialog(window)
    , m_textView(new FullPromptTextView(text, this))
    , m_closeButton(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Full Prompt"));
    m_closeButton->setAction([this] { reject(); });

    // An inline title over the text, the close button at its trailing end.
    auto* bar = new QGridLayout;
    auto* title = new QLabel(tr("Full Prompt"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyles::font(TextStyle::Headline));
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 0, 0, 1, 3);
    bar->addWidget(m_closeButton, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    bar->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 8, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_textView, 1);

    // Any widget inside the window may be passed, as the size comes from its top-level window.
    if (window)
        resize(detentSize(window->window()->size()));
}

QSize FullPromptSheet::detentSize(const QSize& window)
{
    // A 1200 × 801 window gives 700 × 720: the width is capped and 720.9 is cut to a whole number.
    return {std::min(window.width(), pageWidth), int(window.height() * detent)};
}

} // namespace vosk
