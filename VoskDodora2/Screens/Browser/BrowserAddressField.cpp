/*
 * Puts text into the address field and lays two colours over it. The owner must store the address
 * before it puts the text, because putText compares the text with the stored address. A match
 * gives one range over the whole text and one over the domain; no match leaves the text plain. The
 * person's typing ends the colouring, and the colours reach the line edit as formats of an
 * input-method event.
 */
#include "Screens/Browser/BrowserAddressField.h"

#include "Core/Browser/BrowserAddressText.h"
#include "Views/Style/TextStyles.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

namespace vosk {

namespace {

QTextLayout::FormatRange colouredRange(qsizetype start, qsizetype length, const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    return {int(start), int(length), format};
}

} // namespace

BrowserAddressField::BrowserAddressField(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(TextStyles::font(TextStyle::Body));
    setFrame(false);
    setPlaceholderText(QStringLiteral("Address or search"));
    setAccessibleName(QStringLiteral("Address"));
    setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // An ignored width lets a layout make the field as narrow or as wide as it likes, whatever the
    // size hint says.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    // textEdited comes only from the person's edits, not from setText, so putText does not trigger
    // the drop itself.
    connect(this, &QLineEdit::textEdited, this, &BrowserAddressField::dropStyleOnChange);
}

void BrowserAddressField::putText(const QString& text)
{
    setText(text);
    const std::optional<BrowserAddressText::DomainRange> domain = BrowserAddressText::domainInAddress(text, m_address);
    m_isStyled = domain.has_value();
    if (!domain) {
        applyColouring({});
        return;
    }
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QColor label = palette().color(QPalette::Text);
    // The domain's range comes second so that its colour lies over the first. For a text of 20
    // characters with the domain at 8 and 11 long, the ranges are 0 with length 20 and 8 with
    // length 11.
    applyColouring({colouredRange(0, text.size(), secondary), colouredRange(domain->start, domain->length, label)});
}

void BrowserAddressField::dropStyleOnChange(const QString& text)
{
    // An edit that ends in the same editing text keeps the colours. Once dropped they stay off,
    // even if the address is typed again, until the next putText.
    if (m_isStyled && (!m_address || text != BrowserAddressText::editingText(m_address))) {
        m_isStyled = false;
        applyColouring({});
    }
}

void BrowserAddressField::applyColouring(QList<QTextLayout::FormatRange> colouring)
{
    m_colouring = std::move(colouring);
    // A line edit takes text formats only from an input-method event, whose
    // positions count from the caret; an empty one changes no text or caret.
    QList<QInputMethodEvent::Attribute> attributes;
    // With the caret at 12, a range that starts at 0 is sent as -12 and one that starts at 8 as
    // -4.
    for (const QTextLayout::FormatRange& range : m_colouring)
        attributes.append({QInputMethodEvent::TextFormat, range.start - cursorPosition(), range.length, range.format});
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(this, &event);
}

} // namespace vosk
