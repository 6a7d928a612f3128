/*
 * Takes one secret value, hands it to the given save function as a coroutine and shows the
 * outcome. Return and the Save button both lead to startSaving(), which locks the row, launches
 * saveValue() and leaves finishSaving() to unlock it. The flag m_isSaving is the one guard against
 * a second save while the first is pending.
 */
#include "Screens/ApiKeys/APIKeyEntryRow.h"

#include "Views/Controls/PlainLabel.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"

#include "Foundation/TaskLauncher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

APIKeyEntryRow::APIKeyEntryRow(const QString& title, const std::optional<QString>& description, Save save,
                               QWidget* parent)
    : QWidget(parent)
    , m_saveValue(std::move(save))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(plainLabel(title, TextStyle::Headline, this));
    if (description) {
        QLabel* about = plainLabel(*description, TextStyle::Subheadline, this);
        setTextColor(about, standardColor(StandardColor::secondary, about->palette()));
        layout->addWidget(about);
    }

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    m_field = new QLineEdit(this);
    // A key is a secret: it is never shown back once typed.
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(QStringLiteral("Value"));
    m_field->setAccessibleName(title);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    // Push buttons in a dialog are auto-default, so Return could also click this one; the field's
    // own returnPressed already starts the save.
    m_save->setAutoDefault(false);
    entry->addWidget(m_field, 1);
    entry->addWidget(m_save);
    layout->addLayout(entry);

    m_failure = plainLabel(QString(), TextStyle::Footnote, this);
    setTextColor(m_failure, standardColor(StandardColor::red, m_failure->palette()));
    m_failure->hide();
    layout->addWidget(m_failure);

    connect(m_field, &QLineEdit::textChanged, this, &APIKeyEntryRow::updateSaveButton);
    connect(m_field, &QLineEdit::returnPressed, this, &APIKeyEntryRow::startSaving);
    connect(m_save, &QPushButton::clicked, this, &APIKeyEntryRow::startSaving);
    updateSaveButton();
}

void APIKeyEntryRow::startSaving()
{
    const QString value = m_field->text().trimmed();
    // Return gets here even while the button is disabled, so the test is made again. A value of
    // spaces alone trims to nothing and is not saved.
    if (m_isSaving || value.isEmpty())
        return;
    m_isSaving = true;
    m_failure->hide();
    updateSaveButton();
    duzudevi::launchTask(this, QStringLiteral("saveAPIKey"),
                         [row = QPointer<APIKeyEntryRow>(this), value] { return saveValue(row, value); });
}

// Static, with its arguments held by value, so the suspended coroutine doesn't depend on the row
// staying alive. After the wait the pointer is tested, and the outcome is dropped if the row is
// gone.
QCoro::Task<> APIKeyEntryRow::saveValue(QPointer<APIKeyEntryRow> row, QString value)
{
    QCoro::Task<std::optional<QString>> saving = row->m_saveValue(std::move(value));
    const std::optional<QString> failure = co_await std::move(saving);
    if (row)
        row->finishSaving(failure);
}

void APIKeyEntryRow::finishSaving(const std::optional<QString>& failure)
{
    m_isSaving = false;
    if (failure) {
        m_failure->setText(*failure);
        m_failure->show();
    } else {
        // Cleared on success alone: after a failure the typed value stays, ready for another try.
        m_field->clear();
    }
    updateSaveButton();
}

void APIKeyEntryRow::updateSaveButton()
{
    m_save->setEnabled(!m_isSaving && !m_field->text().trimmed().isEmpty());
    // Locked while saving, so the clearing that follows a success can't wipe something typed in
    // the meantime.
    m_field->setReadOnly(m_isSaving);
}

} // namespace vosk
