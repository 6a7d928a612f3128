/*
 * Builds a modal question from two phrases chosen by the kind of data, and reports the choice
 * through the dialog's result. The constructor takes its texts from questionFor(), which needs no
 * dialog, so the wording can also be had without opening one.
 */
#include "Screens/DeviceData/DeviceConsentDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

using duzudevi::DeviceIntegrationKind;

namespace {

// What the kind's data is called in the question, and what the agent does with it.
struct KindWords {
    // Both phrases are set into fixed sentences: this one follows "use", the other follows "can",
    // so it has to start with a plain verb.
    QString data;
    QString use;
};

KindWords wordsFor(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return {QStringLiteral("your calendars"), QStringLiteral("find, add, change and delete events")};
    case DeviceIntegrationKind::reminders:
        return {QStringLiteral("your reminders"), QStringLiteral("find, add, change and complete reminders")};
    case DeviceIntegrationKind::contacts:
        return {QStringLiteral("your contacts"), QStringLiteral("find, add and change contacts")};
    case DeviceIntegrationKind::photos:
        return {QStringLiteral("your photos and videos"), QStringLiteral("find photos and videos and copy them into a project")};
    case DeviceIntegrationKind::maps:
        return {QStringLiteral("your location"), QStringLiteral("find where this computer is and look up places and routes")};
    }
    // Reached only by a value outside the listed kinds. The switch has no default label, which
    // lets compilers warn when a new kind lacks its words.
    return {QStringLiteral("this data"), QStringLiteral("use it")};
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Nothing in these texts is markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// For calendars the title ends in "use your calendars?" and the message says that the agent can
// "find, add, change and delete events".
DeviceConsentDialog::Question DeviceConsentDialog::questionFor(DeviceIntegrationKind kind)
{
    const KindWords words = wordsFor(kind);
    return {
        QStringLiteral("Allow Tarnwick to use %1?").arg(words.data),
        QStringLiteral("When you ask it to, Tarnwick's agent can %1. You can change this later in Tarnwick's settings.")
            .arg(words.use),
    };
}

DeviceConsentDialog::DeviceConsentDialog(DeviceIntegrationKind kind, QWidget* parent)
    : QDialog(parent)
{
    const Question question = questionFor(kind);
    setWindowTitle(question.title);
    auto* layout = new QVBoxLayout(this);
    QLabel* title = plainLabel(question.title, this);
    // Changes a copy of the label's own font, so family and size stay as the style set them.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(plainLabel(question.message, this));

    // The roles, not the order of these calls, decide where the platform's style places each
    // button.
    auto* buttons = new QDialogButtonBox(this);
    m_refuse = buttons->addButton(QStringLiteral("Don't Allow"), QDialogButtonBox::RejectRole);
    m_allow = buttons->addButton(QStringLiteral("Allow"), QDialogButtonBox::AcceptRole);
    // Return alone never gives access.
    m_allow->setAutoDefault(false);
    // Turning off auto-default above matters too: otherwise Allow would become the default button
    // as soon as it got the keyboard focus.
    m_refuse->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace vosk
