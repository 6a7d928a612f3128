/*
 * Pairs a name field and a masked value field with the id of the header they edit. Typing in
 * either one emits edited with the whole header, and the button and the context menu both emit
 * removeRequested with the id. The row does not remove itself; whoever receives the signal
 * decides. The id is set at construction and stays, so a receiver can match on it.
 */
#include "Screens/Integrations/IntegrationHeaderRow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace vosk {
namespace {

QLineEdit* makeHeaderRowField(const QString& title, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    return field;
}

} // namespace

IntegrationHeaderRow::IntegrationHeaderRow(const MCPHeaderField& field, QWidget* parent)
    : QWidget(parent)
    , m_id(field.id)
    , m_nameField(makeHeaderRowField(tr("Header"), this))
    , m_valueField(makeHeaderRowField(tr("Value"), this))
    , m_removeButton(new QPushButton(tr("Remove"), this))
{
    m_valueField->setEchoMode(QLineEdit::Password);
    // setInputMethodHints replaces the whole set, so the hints already there are read back and
    // kept.
    m_valueField->setInputMethodHints(m_valueField->inputMethodHints() | Qt::ImhSensitiveData);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_nameField, 1);
    layout->addWidget(m_valueField, 1);
    layout->addWidget(m_removeButton);
    showField(field);

    connect(m_nameField, &QLineEdit::textEdited, this, [this] { emit edited(this->field()); });
    connect(m_valueField, &QLineEdit::textEdited, this, [this] { emit edited(this->field()); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { emit removeRequested(m_id); });
}

void IntegrationHeaderRow::showField(const MCPHeaderField& field)
{
    // Text that is already shown is left alone, because setText would move the cursor while the
    // person is typing.
    if (m_nameField->text() != field.name)
        m_nameField->setText(field.name);
    if (m_valueField->text() != field.value)
        m_valueField->setText(field.value);
}

MCPHeaderField IntegrationHeaderRow::field() const
{
    return {m_id, m_nameField->text(), m_valueField->text()};
}

void IntegrationHeaderRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!isEnabled())
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Remove"));
    // exec() returns null when the menu is dismissed, which differs from the Remove action, so
    // nothing is emitted then.
    if (menu.exec(event->globalPos()) == remove)
        emit removeRequested(m_id);
}

} // namespace vosk
