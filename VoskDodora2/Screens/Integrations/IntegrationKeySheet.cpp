/*
 * Runs a dialog that replaces the stored credentials of one integration. readFields() takes the
 * integration from the model, derives its fields and rebuilds the rows; typing fills m_values, and
 * refresh() sets the buttons and labels from the members. save() starts one asynchronous task at a
 * time, runSave() awaits the model, and finishSave() either closes the dialog or unlocks it with
 * an error. Closing or destroying the dialog cancels a running save. Code that changes m_isSaving,
 * m_values or m_errorMessage while the dialog stays open has to call refresh() afterwards.
 */
#include "Screens/Integrations/IntegrationKeySheet.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/TaskLauncher.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"
#include "Views/Bridges/NoInteractiveDismiss.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/StandardColor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr QSize keySheetSize{460, 420};

} // namespace

IntegrationKeySheet::IntegrationKeySheet(QString integrationID, IntegrationsModel* model, QWidget* parent)
    : QDialog(parent)
    , m_integrationID(std::move(integrationID))
    , m_model(model)
    , m_closeButton(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false,
                                              [this] { reject(); }, this))
    , m_saveButton(new ProminentButton(tr("Save"), this))
    , m_saveSpinner(new ProminentButtonSpinner(m_saveButton))
    , m_fieldsLayout(new QFormLayout)
    , m_footer(plainLabel(QString(), TextStyle::Footnote, this))
    , m_error(plainLabel(QString(), TextStyle::Subheadline, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("New Key"));
    resize(keySheetSize);
    new NoInteractiveDismiss(this, [this] { return m_isSaving; });

    QFont saveFont = m_saveButton->font();
    saveFont.setWeight(QFont::DemiBold);
    m_saveButton->setFont(saveFont);
    // Pinned while the button still reads "Save", because refresh() empties the text during a save
    // and the button would otherwise shrink.
    m_saveButton->setMinimumWidth(m_saveButton->sizeHint().width());
    m_saveSpinner->hide();
    connect(m_saveButton, &QPushButton::clicked, this, &IntegrationKeySheet::save);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->addWidget(m_closeButton);
    bar->addStretch(1);
    auto* title = plainLabel(tr("New Key"), TextStyle::Headline, this, Qt::AlignCenter);
    bar->addWidget(title);
    bar->addStretch(1);
    bar->addWidget(m_saveButton);

    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, standardColor(StandardColor::red, palette()));
    m_error->setPalette(red);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addLayout(bar);
    auto* form = new QVBoxLayout;
    form->setContentsMargins(20, 8, 20, 0);
    form->setSpacing(12);
    form->addLayout(m_fieldsLayout);
    form->addWidget(m_footer);
    form->addWidget(m_error);
    form->addStretch(1);
    layout->addLayout(form, 1);

    if (model)
        connect(model, &IntegrationsModel::integrationsChanged, this, &IntegrationKeySheet::integrationsChanged);
    // Comes last because it ends in refresh(), which touches the labels, the button and the
    // spinner set up above.
    readFields();
}

IntegrationKeySheet::~IntegrationKeySheet()
{
    if (m_saveCancellation)
        m_saveCancellation->cancel();
}

QLineEdit* IntegrationKeySheet::field(const QString& header) const
{
    const auto found = m_fieldEdits.find(header);
    // Null for a header that has no row at present.
    return found == m_fieldEdits.end() ? nullptr : found->second;
}

void IntegrationKeySheet::save()
{
    const std::map<QString, QString> values = IntegrationKeyField::valuesToKeep(m_fields, m_values);
    // Return in a field calls this directly, even while the Save button is disabled, so the
    // conditions are tested again here. The m_isSaving test keeps a second Return from starting
    // another save.
    if (values.empty() || m_isSaving || !m_model)
        return;
    const std::optional<duzudevi::Integration> integration = m_model->integration(m_integrationID);
    if (!integration)
        return;
    m_isSaving = true;
    m_errorMessage.reset();
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The typed values go with the save; the sheet keeps only what is shown.
    const duzudevi::CancellationToken cancellation;
    // Kept so that done() and the destructor can cancel the save while it runs.
    m_saveCancellation = cancellation;
    refresh();
    duzudevi::launchTask(this, QStringLiteral("save_integration_key"),
                         [this, values, integration = *integration, cancellation]() {
                             return runSave(values, integration, cancellation);
                         });
}

// The arguments are taken by value, so the coroutine owns them across the await and can still word
// a failure after the sheet is gone.
QCoro::Task<> IntegrationKeySheet::runSave(std::map<QString, QString> values, duzudevi::Integration integration,
                                           duzudevi::CancellationToken cancellation)
{
    // The sheet may be deleted while the model works. This pointer turns null then, and no member
    // is touched after the await until it has been tested.
    QPointer<IntegrationKeySheet> sheet = this;
    QPointer<IntegrationsModel> model = m_model;
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        QCoro::Task<> replacing = model->replaceKey(std::move(values), integration, cancellation);
        co_await std::move(replacing);
    } catch (const duzudevi::CancelledError&) {
        cancelled = true;
    } catch (...) {
        // A save the sheet gave up on shows nothing, however the model ended it.
        cancelled = cancellation.isCancelled();
        if (!cancelled)
            failure = IntegrationKeyField::failureMessage(std::current_exception(), integration);
    }
    if (!sheet)
        co_return;
    // A cancelled save arrives with no failure and not accepted, so a sheet that is still open is
    // unlocked without an error line.
    sheet->finishSave(failure, !cancelled && !failure);
}

void IntegrationKeySheet::finishSave(std::optional<QString> failure, bool accepted)
{
    // Must come before accept(), which closes through done(): a token still held there would be
    // cancelled although the save has finished.
    m_saveCancellation.reset();
    if (accepted) {
        accept();
        m_isSaving = false;
        emit saveEnded();
        return;
    }
    m_errorMessage = std::move(failure);
    m_isSaving = false;
    refresh();
    emit saveEnded();
}

void IntegrationKeySheet::showEvent(QShowEvent* event)
{
    // Focus goes to the first field, which is the API key when there is one, since fields() sorts
    // those to the front.
    QDialog::showEvent(event);
    if (!m_fields.empty())
        if (QLineEdit* first = field(m_fields.front().header))
            first->setFocus();
}

void IntegrationKeySheet::done(int result)
{
    // Whatever closes the sheet ends its save; what the model already kept stays.
    if (m_saveCancellation)
        m_saveCancellation->cancel();
    // accept() and reject() both arrive here, so cancelling above covers each way of closing the
    // dialog, including a successful save, whose token is already reset.
    QDialog::done(result);
}

void IntegrationKeySheet::readFields()
{
    m_integration = m_model ? m_model->integration(m_integrationID) : std::nullopt;
    // Copied so that the callback captures the id and not the sheet. fields() calls it just for a
    // header named Authorization, so the other held values are not read from the keychain.
    const QString id = m_integrationID;
    auto held = [id](const QString& header) {
        return duzudevi::KeychainManager::shared().retrieve(duzudevi::IntegrationSecretStore::service,
                                                            duzudevi::IntegrationSecretStore::headerAccount(id, header));
    };
    m_fields = IntegrationKeyField::fields(m_integration, held);
    // Rows rebuilt while a save is running start out enabled; the refresh() that follows disables
    // them.
    rebuildRows();
    refresh();
}

void IntegrationKeySheet::integrationsChanged()
{
    // The held values are read again only when this integration changed.
    const std::optional<duzudevi::Integration> now = m_model ? m_model->integration(m_integrationID) : std::nullopt;
    // A change to another integration ends here, so the rows, with their focus and cursor, are not
    // rebuilt under the person's hands.
    if (now == m_integration)
        return;
    readFields();
}

void IntegrationKeySheet::rebuildRows()
{
    // QFormLayout::removeRow deletes the row's label and line edit, which leaves the pointers in
    // m_fieldEdits dangling until the map is cleared just below.
    while (m_fieldsLayout->rowCount() > 0)
        m_fieldsLayout->removeRow(0);
    m_fieldEdits.clear();
    const QString prompt = IntegrationKeyField::prompt(m_fields.size());
    for (const IntegrationKeyField& keyField : m_fields) {
        const QString label = IntegrationKeyField::label(keyField);
        auto* edit = new QLineEdit(this);
        edit->setEchoMode(QLineEdit::Password);
        edit->setAlignment(Qt::AlignRight);
        edit->setAccessibleName(label);
        edit->setPlaceholderText(prompt);
        edit->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        // m_values outlives the rows, so text typed before a rebuild reappears. setText does not
        // raise textEdited, so restoring it does not run the handler connected below.
        if (const auto typed = m_values.find(keyField.header); typed != m_values.end())
            edit->setText(typed->second);
        // The handler needs its own copy, because keyField refers into m_fields, which
        // readFields() replaces.
        const QString header = keyField.header;
        connect(edit, &QLineEdit::textEdited, this, [this, header](const QString& text) {
            m_values[header] = text;
            refresh();
        });
        connect(edit, &QLineEdit::returnPressed, this, &IntegrationKeySheet::save);
        m_fieldsLayout->addRow(plainLabel(label, TextStyle::Body, this), edit);
        m_fieldEdits.emplace(header, edit);
    }
}

void IntegrationKeySheet::refresh()
{
    // Asks the same question as save() does, so a field holding only spaces leaves the button
    // disabled. Typed values of headers no longer shown do not count either.
    const bool canSave = !m_isSaving && !IntegrationKeyField::valuesToKeep(m_fields, m_values).empty();
    m_saveButton->setEnabled(canSave);
    m_saveButton->setText(m_isSaving ? QString() : tr("Save"));
    // The visible text is empty while saving, so the accessible name is what tells a screen reader
    // what the button is doing.
    m_saveButton->setAccessibleName(m_isSaving ? tr("Saving") : tr("Save"));
    m_saveSpinner->setVisible(m_isSaving);
    if (m_isSaving) {
        const QSize side = m_saveSpinner->sizeHint();
        // Centred in the button and worked out again at each refresh during a save. A button 100
        // wide with a spinner 16 wide puts it at x = 42.
        m_saveSpinner->setGeometry(QRect(QPoint((m_saveButton->width() - side.width()) / 2,
                                                (m_saveButton->height() - side.height()) / 2),
                                         side));
    }
    for (const auto& [header, edit] : m_fieldEdits)
        edit->setDisabled(m_isSaving);
    // The footer needs the integration's name, so it is hidden once the model no longer has the
    // integration.
    m_footer->setVisible(m_integration.has_value());
    if (m_integration)
        m_footer->setText(IntegrationKeyField::footer(m_integration->name));
    m_error->setVisible(m_errorMessage.has_value());
    m_error->setText(m_errorMessage.value_or(QString()));
}

} // namespace vosk
