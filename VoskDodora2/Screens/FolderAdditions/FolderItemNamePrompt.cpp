/*
 * Asks for a name in a small window-modal dialog, passing each edit on through nameChanged and
 * accepting only through a button that needs a non-blank name.
 */
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

FolderItemNamePrompt::FolderItemNamePrompt(const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
    , m_create(new QPushButton(QStringLiteral("Create"), this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("Name"));
    // File names are typed as they are meant: no completion, no capitals added.
    m_name->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A focused auto-default button would take over the Enter key; this keeps Enter on Create.
    cancel->setAutoDefault(false);
    m_create->setDefault(true);
    // The field starts empty and textChanged fires only on a change, so the initial state has to
    // be set by hand.
    m_create->setEnabled(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Trimming serves the check alone: three spaces keep Create disabled, while " a " enables
        // it and is passed on with its spaces.
        m_create->setEnabled(!text.trimmed().isEmpty());
        emit nameChanged(text);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
}

QString FolderItemNamePrompt::name() const
{
    return m_name->text();
}

} // namespace vosk
