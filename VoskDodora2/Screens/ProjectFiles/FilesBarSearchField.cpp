/*
 * Wraps a line edit with a symbol and a clear button. The editor holds the only copy of the text:
 * typing, clearing and setText all go through it, and its textChanged signal updates the button
 * and is then passed on.
 */
#include "Screens/ProjectFiles/FilesBarSearchField.h"

#include "Screens/FileDetail/FileEntrySymbol.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vosk {

FilesBarSearchField::FilesBarSearchField(const QString& prompt, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QLineEdit(this))
    , m_clear(new QToolButton(this))
{
    // The symbol grows with the field's font.
    const int symbolSide = QFontMetrics(font()).ascent();
    auto* symbol = new FileEntrySymbol(QStringLiteral("magnifyingglass"), FileEntrySymbol::Tone::secondary, symbolSide,
                                       symbolSide, this);

    m_editor->setFrame(false);
    m_editor->setPlaceholderText(prompt);
    m_editor->setAccessibleName(prompt);
    // File names are typed as they are: no input-method hints of prose.
    m_editor->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);

    m_clear->setIcon(SystemSymbols::icon(QStringLiteral("xmark.circle.fill"),
                                         standardColor(StandardColor::secondary, palette())));
    m_clear->setAutoRaise(true);
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    // Clicking the button leaves the keyboard focus in the editor, so typing can go on.
    m_clear->setFocusPolicy(Qt::NoFocus);
    connect(m_clear, &QToolButton::clicked, m_editor, &QLineEdit::clear);

    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Before the emit, so that listeners find the button already in step with the text.
        showClearButtonFor(text);
        emit textChanged(text);
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(insetX, 0, insetX, 0);
    layout->setSpacing(spacing);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);
    setFixedWidth(fieldWidth);
    // The editor has sent no change yet, so the button is hidden by hand.
    showClearButtonFor(QString());
}

QString FilesBarSearchField::text() const
{
    return m_editor->text();
}

void FilesBarSearchField::setText(const QString& text)
{
    // QLineEdit::setText moves the cursor to the end and drops the undo history even for equal
    // text; the test spares someone typing when a listener writes the same text back.
    if (text != m_editor->text())
        m_editor->setText(text);
}

void FilesBarSearchField::showClearButtonFor(const QString& text)
{
    m_clear->setVisible(!text.isEmpty());
}

} // namespace vosk
