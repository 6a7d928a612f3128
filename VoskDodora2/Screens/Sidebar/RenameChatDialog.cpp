/*
 * Builds the rename dialog and lets one rule, savedTitle(), decide both whether Save is enabled
 * and whether the dialog may be accepted. Each edit refreshes the button and then passes the raw
 * text on through textEdited. Whoever saves the title therefore has to apply savedTitle() to it.
 */
#include "Screens/Sidebar/RenameChatDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

RenameChatDialog::RenameChatDialog(const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(text, this))
{
    const QString title = tr("Rename Chat");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);

    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_field->setPlaceholderText(tr("Title"));
    m_field->setAccessibleName(tr("Title"));
    m_field->setClearButtonEnabled(true);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    m_save->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_field);
    layout->addWidget(buttons);

    // Acceptance tests the text itself instead of relying on the button's state, so accepted()
    // never announces a blank title from here.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!savedTitle(this->text()).isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& typed) {
        updateSaveButton();
        emit textEdited(typed);
    });
    // The first text went in through the field's constructor, before textChanged was connected, so
    // the button's starting state is set by hand.
    updateSaveButton();
}

QString RenameChatDialog::text() const
{
    return m_field->text();
}

QString RenameChatDialog::savedTitle(const QString& text)
{
    return text.trimmed();
}

void RenameChatDialog::updateSaveButton()
{
    m_save->setEnabled(!savedTitle(text()).isEmpty());
}

} // namespace vosk
