/*
 * Lays out a line edit and a Paste button, and works out the button's visibility from the edit's
 * text and the clipboard. updatePasteVisibility() runs at construction, after each typed change,
 * after setText(), after a paste and when the clipboard reports a change, so the button follows
 * both. Typing and pasting end in the textEdited signal, while setText() stays silent, so an owner
 * can write its stored address back without starting a loop.
 */
#include "Screens/Integrations/IntegrationAddressField.h"

#include "Views/Style/TextStyles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace vosk {
namespace {

bool clipboardHoldsText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

IntegrationAddressField::IntegrationAddressField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_lineEdit(new QLineEdit(this))
    , m_pasteButton(new QPushButton(tr("Paste"), this))
{
    m_lineEdit->setPlaceholderText(placeholder);
    m_lineEdit->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_lineEdit->setAccessibleName(placeholder);
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    m_pasteButton->setFont(font);
    // Tab reaches the button but a click does not focus it, so the line edit keeps the cursor when
    // Paste is clicked.
    m_pasteButton->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_lineEdit, 1);
    layout->addWidget(m_pasteButton);

    connect(m_lineEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        updatePasteVisibility();
        emit textEdited(text);
    });
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &IntegrationAddressField::submitted);
    connect(m_pasteButton, &QPushButton::clicked, this, &IntegrationAddressField::paste);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &IntegrationAddressField::updatePasteVisibility);
    updatePasteVisibility();
}

QString IntegrationAddressField::text() const
{
    return m_lineEdit->text();
}

void IntegrationAddressField::setText(const QString& text)
{
    // QLineEdit::setText moves the cursor to the end, so an owner that echoes each edit back would
    // otherwise disturb typing in the middle of the address.
    if (m_lineEdit->text() != text)
        m_lineEdit->setText(text);
    updatePasteVisibility();
}

void IntegrationAddressField::setFieldDisabled(bool disabled)
{
    m_lineEdit->setDisabled(disabled);
}

bool IntegrationAddressField::showsPaste(const QString& text, bool clipboardHasText)
{
    return text.isEmpty() && clipboardHasText;
}

void IntegrationAddressField::paste()
{
    // The clipboard may have lost its text since the button showed.
    const QString pasted = clipboardHoldsText() ? QGuiApplication::clipboard()->text() : QString();
    // QLineEdit::setText does not raise the line edit's textEdited, so the handler from the
    // constructor does not run and its two steps are repeated here by hand.
    m_lineEdit->setText(pasted);
    updatePasteVisibility();
    emit textEdited(pasted);
}

void IntegrationAddressField::updatePasteVisibility()
{
    m_pasteButton->setVisible(showsPaste(m_lineEdit->text(), clipboardHoldsText()));
}

} // namespace vosk
