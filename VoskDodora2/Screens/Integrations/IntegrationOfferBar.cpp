/*
 * Shows an offer as a bar with a title, a form or a device text, and two buttons, and turns the
 * person's choice into an add or a decline. m_state is the one source for what is drawn: typing
 * writes into it, and render() redraws the controls from it. add() builds a request from the state
 * and hands it to the shared addition, whose ended signal comes back through heard(). The bar does
 * not close itself; it answers the store or waits for the addition to do so.
 */
#include "Screens/Integrations/IntegrationOfferBar.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Screens/Integrations/IntegrationHeaderFields.h"
#include "Views/Controls/GlassCapsuleButton.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int padding = 14;
constexpr int itemSpacing = 12;
constexpr int buttonSpacing = 10;
constexpr int barMaximumWidth = 680;
constexpr int rowHeight = 40;

// The bar's remote target, worked out as the add begins; none when the
// server's address is not accepted.
std::optional<IntegrationOfferAddition::Request> remoteRequest(const IntegrationOfferBarState& state)
{
    const CustomMCPAuthentication authentication =
        IntegrationHeaderFields::authentication(state.apiKey, state.namedHeaderRows());
    // The empty braces make a default target that a branch below replaces. Credentials count as
    // sent when the authentication is anything but Automatic, which later decides whether a
    // refusal can be blamed on the key.
    IntegrationOfferAddition::Request request{state.offer, {}, !std::holds_alternative<CustomMCPAuthentication::Automatic>(authentication.value),
                                              state.usesOfferedAddress(), state.displayName()};
    if (state.isWebAPI()) {
        // Blank or unaccepted text becomes an absent address, and the web API request is still
        // built. A server without an accepted address gives no request at all.
        const auto entry = [](const QString& text) {
            return text.trimmed().isEmpty() ? std::nullopt : IntegrationsModel::normalizedAddress(text);
        };
        request.target = HTTPAPIRequest{entry(state.address), entry(state.documentAddress), state.enteredName(), authentication};
        return request;
    }
    const std::optional<QUrl> address = IntegrationsModel::normalizedAddress(state.address);
    if (!address)
        return std::nullopt;
    request.target = CustomMCPServerRequest{*address, state.enteredName(), authentication};
    return request;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("offerFormDivider"));
    return line;
}

} // namespace

// A device offer gets a line of text, a remote one the form and the local address notice. render()
// therefore tests for those two before using them.
IntegrationOfferBar::IntegrationOfferBar(IntegrationOffer offer, Services services, QWidget* parent)
    : QFrame(parent)
    , m_state(IntegrationOfferBarState::forOffer(offer))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("integrationOfferBar"));
    setMaximumWidth(barMaximumWidth);
    // The selector matches the object name set above, so the two must change together. Naming the
    // bar also keeps the background and rounded corners off its child widgets.
    setStyleSheet(QStringLiteral("#integrationOfferBar { background: rgba(127,127,127,40); border-radius: 26px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(itemSpacing);

    auto* title = plainLabel(offer.actionTitle(), TextStyle::Subheadline, this);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setObjectName(QStringLiteral("offerTitle"));
    column->addWidget(title);

    if (const std::optional<duzudevi::DeviceIntegrationKind> device = offer.deviceKind()) {
        auto* detail = plainLabel(IntegrationOfferBarState::deviceText(*device, m_services.provider), TextStyle::Footnote, this);
        detail->setObjectName(QStringLiteral("offerDeviceText"));
        detail->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(detail);
    } else {
        m_form = new QWidget(this);
        buildForm(m_form);
        column->addWidget(m_form);
        m_localAddress = plainLabel(QString(), TextStyle::Footnote, this);
        m_localAddress->setObjectName(QStringLiteral("offerLocalAddress"));
        m_localAddress->setWordWrap(true);
        column->addWidget(m_localAddress);
    }

    m_notice = plainLabel(QString(), TextStyle::Footnote, this);
    m_notice->setObjectName(QStringLiteral("offerNotice"));
    column->addWidget(m_notice);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    m_notNow = new GlassCapsuleButton(tr("Not Now"), this);
    m_notNow->setObjectName(QStringLiteral("offerNotNow"));
    m_notNow->setAccessibleName(tr("Not Now"));
    m_addButton = new ProminentButton(m_state.addButtonTitle(), this);
    m_addButton->setObjectName(QStringLiteral("offerAdd"));
    m_addButton->setMinimumHeight(rowHeight);
    // A child of the button but in no layout, so render() has to place it.
    m_spinner = new ProminentButtonSpinner(m_addButton);
    m_spinner->hide();
    for (QWidget* button : {static_cast<QWidget*>(m_notNow), static_cast<QWidget*>(m_addButton)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    connect(m_notNow, &QAbstractButton::clicked, this, &IntegrationOfferBar::decline);
    connect(m_addButton, &QAbstractButton::clicked, this, &IntegrationOfferBar::add);
    if (m_services.addition) {
        connect(m_services.addition, &IntegrationOfferAddition::ended, this, &IntegrationOfferBar::heard);
        // A bar made again for an offer whose add still runs shows it running.
        m_state.isAdding = m_services.addition->isAdding(offer.id);
    }
    // The first draw must follow the creation of the notice, both buttons and the spinner, which
    // render() uses without a test.
    render();
}

void IntegrationOfferBar::buildForm(QWidget* form)
{
    // addRow() reaches this layout through a cast, so it must be a QVBoxLayout and exist before
    // the first row is added.
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Ties a field to one text member of the state. Redrawing after each edit keeps the Add button
    // and the notices in step with what is typed; prefilling with setText does not set this off.
    const auto bind = [this](QLineEdit* field, QString IntegrationOfferBarState::*text) {
        connect(field, &QLineEdit::textEdited, this, [this, text](const QString& typed) {
            m_state.*text = typed;
            render();
        });
    };
    m_address = addRow(form, tr("URL"), tr("URL"), m_state.addressPlaceholder());
    m_address->setText(m_state.address);
    bind(m_address, &IntegrationOfferBarState::address);
    if (m_state.isWebAPI()) {
        rows->addWidget(divider(form));
        m_documentAddress = addRow(form, tr("OpenAPI"), tr("OpenAPI Document"), tr("Optional"));
        m_documentAddress->setText(m_state.documentAddress);
        bind(m_documentAddress, &IntegrationOfferBarState::documentAddress);
    }
    // This replaces the hints addRow() gave, so the two that should stay are repeated. Only a web
    // API has the second field.
    for (QLineEdit* address : {m_address, m_documentAddress})
        if (address)
            address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    rows->addWidget(divider(form));
    m_name = addRow(form, tr("Name"), tr("Name"), tr("Optional"));
    m_name->setText(m_state.name);
    bind(m_name, &IntegrationOfferBarState::name);
    // An offer that names headers gets one masked field for each in place of the key: two headers
    // give two such rows and no API Key row.
    if (m_state.headers.empty()) {
        rows->addWidget(divider(form));
        m_apiKey = addRow(form, tr("API Key"), tr("API Key"), m_state.keyPrompt());
        m_apiKey->setEchoMode(QLineEdit::Password);
        bind(m_apiKey, &IntegrationOfferBarState::apiKey);
    }
    for (size_t index = 0; index < m_state.headers.size(); ++index) {
        rows->addWidget(divider(form));
        const QString& headerName = m_state.headers[index].name;
        QLineEdit* field = addRow(form, headerName, headerName, m_state.keyPrompt());
        field->setEchoMode(QLineEdit::Password);
        // The row is tied to its header by position, so the headers must keep their order and
        // number while the fields exist.
        connect(field, &QLineEdit::textEdited, this, [this, index](const QString& typed) {
            m_state.headers[index].value = typed;
            render();
        });
        m_headerFields.push_back(field);
    }
}

// The caption is shown and the title is the field's accessible name; they differ for the OpenAPI
// row. Rows are appended, so the order of calls is the order on screen.
QLineEdit* IntegrationOfferBar::addRow(QWidget* form, const QString& caption, const QString& title,
                                       const QString& placeholder)
{
    auto* row = new QWidget(form);
    row->setMinimumHeight(rowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(itemSpacing);
    auto* label = new QLabel(row);
    // Header names come from the offer; as plain text, one that looks like markup is shown as
    // written.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setForegroundRole(QPalette::PlaceholderText);
    auto* field = new QLineEdit(row);
    field->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    field->setAccessibleName(title);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    line->addWidget(label);
    line->addWidget(field, 1);
    static_cast<QVBoxLayout*>(form->layout())->addWidget(row);
    return field;
}

void IntegrationOfferBar::add()
{
    if (m_state.isAdding || !m_state.canAdd() || !m_services.addition)
        return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    m_state.errorMessage.reset();
    std::optional<IntegrationOfferAddition::Request> request;
    if (const std::optional<duzudevi::DeviceIntegrationKind> device = m_state.offer.deviceKind())
        request = IntegrationOfferAddition::Request{m_state.offer, *device, false, false, m_state.displayName()};
    else
        request = remoteRequest(m_state);
    // A server address that was not accepted ends here with isAdding still false, so the form
    // stays open for editing.
    if (!request) {
        render();
        return;
    }
    // Set and drawn before the start, because heard() clears it when the add ends; set afterwards,
    // it could overwrite an end that had already arrived. The web session is used only by remote
    // adds.
    m_state.isAdding = true;
    render();
    m_services.addition->start(std::move(*request), m_services.webSession ? m_services.webSession() : nullptr);
}

void IntegrationOfferBar::decline()
{
    // While an add runs, the offer's answer belongs to that add, so declining is ignored.
    if (m_state.isAdding || !m_services.store)
        return;
    m_services.store->finish(m_state.offer, IntegrationOfferStore::Outcome::of(IntegrationOfferOutcome::Kind::declined));
}

void IntegrationOfferBar::heard(const QUuid& offerID, const IntegrationOfferAddition::End& end)
{
    // The addition is shared, so ends of other offers' adds arrive here too.
    if (offerID != m_state.offer.id)
        return;
    m_state.isAdding = false;
    switch (end.kind) {
    case IntegrationOfferAddition::End::Kind::needsKey:
        m_state.needsKey = true;
        break;
    case IntegrationOfferAddition::End::Kind::failedInBar:
        m_state.errorMessage = end.message;
        break;
    case IntegrationOfferAddition::End::Kind::finished:
    case IntegrationOfferAddition::End::Kind::unchanged:
        break;
    }
    render();
    // Focus has to wait for render(), which enables the form again; a disabled field does not take
    // focus. The first header field stands in for the key field when the offer names headers.
    if (end.kind == IntegrationOfferAddition::End::Kind::needsKey) {
        QLineEdit* keyField = m_headerFields.empty() ? m_apiKey : m_headerFields.front();
        if (keyField)
            keyField->setFocus(Qt::OtherFocusReason);
    }
}

// Can be called at any time after construction, as it derives everything from m_state. It leaves
// the typed texts alone, so a redraw during typing does not disturb the cursor.
void IntegrationOfferBar::render()
{
    if (m_form)
        m_form->setEnabled(!m_state.isAdding);
    const QString prompt = m_state.keyPrompt();
    if (m_apiKey)
        m_apiKey->setPlaceholderText(prompt);
    for (QLineEdit* field : m_headerFields)
        field->setPlaceholderText(prompt);

    const std::optional<QString> notice = m_state.notice();
    m_notice->setVisible(notice.has_value());
    m_notice->setText(notice.value_or(QString()));
    QPalette palette = m_notice->palette();
    // Red marks an error; any other notice has the muted placeholder colour.
    palette.setColor(QPalette::WindowText, m_state.errorMessage ? QColor(Qt::red) : this->palette().color(QPalette::PlaceholderText));
    m_notice->setPalette(palette);
    if (m_localAddress) {
        const std::optional<QString> local = m_state.localAddressNotice();
        m_localAddress->setVisible(local.has_value());
        m_localAddress->setText(local.value_or(QString()));
    }

    m_notNow->setEnabled(!m_state.isAdding);
    m_addButton->setEnabled(!m_state.isAdding && m_state.canAdd());
    // The title makes way for the spinner, while the accessible name still tells what the button
    // is.
    m_addButton->setText(m_state.isAdding ? QString() : m_state.addButtonTitle());
    m_addButton->setAccessibleName(m_state.addButtonAccessibleName());
    m_spinner->setVisible(m_state.isAdding);
    if (m_state.isAdding) {
        // Centres the spinner within the button's current size: a 20 by 20 spinner in a 320 by 40
        // button goes to x 150, y 10.
        const QSize side = m_spinner->sizeHint();
        m_spinner->setGeometry(QRect(QPoint((m_addButton->width() - side.width()) / 2,
                                            (m_addButton->height() - side.height()) / 2),
                                     side));
    }
    setAccessibleName(m_state.offer.actionTitle());
}

} // namespace vosk
