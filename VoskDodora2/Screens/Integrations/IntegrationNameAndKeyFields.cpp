/*
 * Lays out two labelled, right-aligned text fields and passes the person's edits on as signals. It
 * holds no copy of the texts: the getters read the fields themselves, and the setters write to
 * them only when the text differs.
 */
#include "Screens/Integrations/IntegrationNameAndKeyFields.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace vosk {
namespace {

QLineEdit* makeNameOrKeyField(const QString& title, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignRight);
    field->setAccessibleName(title);
    return field;
}

} // namespace

IntegrationNameAndKeyFields::IntegrationNameAndKeyFields(QWidget* parent)
    : QWidget(parent)
    , m_nameField(makeNameOrKeyField(tr("Name"), this))
    , m_keyField(makeNameOrKeyField(tr("API Key"), this))
{
    m_nameField->setPlaceholderText(tr("Optional"));
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    m_keyField->setPlaceholderText(keyPrompt(false));

    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(new QLabel(tr("Name"), this), m_nameField);
    layout->addRow(new QLabel(tr("API Key"), this), m_keyField);

    // textEdited fires for typing but not for setText, which is what keeps setName and setApiKey
    // silent. With textChanged, an owner that writes its text back would hear its own write as an
    // edit.
    connect(m_nameField, &QLineEdit::textEdited, this, &IntegrationNameAndKeyFields::nameEdited);
    connect(m_keyField, &QLineEdit::textEdited, this, &IntegrationNameAndKeyFields::apiKeyEdited);
}

QString IntegrationNameAndKeyFields::name() const
{
    return m_nameField->text();
}

QString IntegrationNameAndKeyFields::apiKey() const
{
    return m_keyField->text();
}

void IntegrationNameAndKeyFields::setName(const QString& name)
{
    // Writing equal text would still move the cursor to the end, so an owner that echoes every
    // edit would pull the person away from the middle of a name.
    if (m_nameField->text() != name)
        m_nameField->setText(name);
}

void IntegrationNameAndKeyFields::setApiKey(const QString& apiKey)
{
    if (m_keyField->text() != apiKey)
        m_keyField->setText(apiKey);
}

void IntegrationNameAndKeyFields::setKeyIsRequired(bool required)
{
    m_keyField->setPlaceholderText(keyPrompt(required));
}

void IntegrationNameAndKeyFields::setFieldsDisabled(bool disabled)
{
    m_nameField->setDisabled(disabled);
    m_keyField->setDisabled(disabled);
}

QString IntegrationNameAndKeyFields::keyPrompt(bool keyIsRequired)
{
    return keyIsRequired ? tr("Required") : tr("Optional");
}

} // namespace vosk
