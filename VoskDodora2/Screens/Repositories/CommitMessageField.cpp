/*
 * Keeps the field as tall as its text: every text change counts the visual lines and fixes the
 * widget's height to match, from one line up to maximumLines.
 */
#include "Screens/Repositories/CommitMessageField.h"

#include <QFontMetrics>
#include <QTextDocument>

#include <cmath>

namespace vosk {

namespace {

constexpr int verticalInset = 11;

} // namespace

CommitMessageField::CommitMessageField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setPlaceholderText(QStringLiteral("Commit message"));
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control instead of entering a tab character.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // heightForLines adds the same inset twice, so the two must change together or the last line
    // is cut.
    setViewportMargins(8, verticalInset, 0, verticalInset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &CommitMessageField::followText);
    followText();
}

// With a line spacing of 16 and a document margin of 4, two lines need 32 + 8 + 22 = 62.
int CommitMessageField::heightForLines(int lines) const
{
    const int margins = int(document()->documentMargin() * 2) + 2 * verticalInset;
    return QFontMetrics(font()).lineSpacing() * lines + margins;
}

void CommitMessageField::followText()
{
    // The plain-text layout counts its blocks' visual lines as its size.
    const int lines = qBound(1, int(std::ceil(document()->size().height())), maximumLines);
    setFixedHeight(heightForLines(lines));
}

QSize CommitMessageField::sizeHint() const
{
    return {240, height()};
}

QSize CommitMessageField::minimumSizeHint() const
{
    return {80, heightForLines(1)};
}

} // namespace vosk
