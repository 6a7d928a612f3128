/*
 * Asks for a prompt's arguments, has the server fill the prompt in and hands the text to the
 * insert callback. The constructor builds one text field per argument; edits go through setValue
 * into m_values, and redraw derives the widgets' state from m_values, m_isFetching and m_problem.
 * insert starts an IntegrationPromptFetch, which calls back into the static promptText, and
 * fetchEnded either closes the sheet or shows the problem. Code that changes one of those three
 * members must call redraw afterwards.
 */
#include "Screens/Integrations/IntegrationPromptSheet.h"

#include "Integrations/IntegrationCatalog.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "MCP/MCPConnection.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Integrations/IntegrationPageSections.h"
#include "Screens/Integrations/IntegrationPromptFetch.h"
#include "Views/Bridges/NoInteractiveDismiss.h"
#include "Views/Controls/GrowingTextField.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int promptFieldLines = 6;
constexpr int promptSymbolSide = 18;

// Gives the text form of one message content, or nothing for the kinds not handled here, which
// text then leaves out.
std::optional<QString> textPart(const duzudevi::MCPContent& content)
{
    using Content = duzudevi::MCPContent;
    if (const auto* text = std::get_if<Content::Text>(&content.value))
        return text->text;
    if (const auto* link = std::get_if<Content::ResourceLink>(&content.value)) {
        // The title is preferred, then the name, then the address itself. A link titled Guide with
        // the uri u becomes "Guide <u>"; with neither title nor name it becomes "u <u>".
        const QString shown = link->title.value_or(link->name.value_or(link->uri));
        return shown + QStringLiteral(" <") + link->uri + QLatin1Char('>');
    }
    if (const auto* resource = std::get_if<Content::ResourceText>(&content.value))
        return resource->uri + QStringLiteral(":\n") + resource->text;
    return std::nullopt;
}

} // namespace

IntegrationPromptSheet::IntegrationPromptSheet(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                                               std::function<void(QString)> onInsert,
                                               duzudevi::IntegrationStore& store,
                                               duzudevi::MCPConnections& connections, QWidget* parent)
    : QDialog(parent)
    , m_integration(std::move(integration))
    , m_prompt(std::move(prompt))
    , m_onInsert(std::move(onInsert))
    , m_store(store)
    , m_connections(connections)
{
    using IntegrationPageSections::secondaryLabel;
    using IntegrationPageSections::section;
    setWindowModality(Qt::WindowModal);
    // The condition is a callback that reads m_isFetching when called, so it follows the fetch
    // without being set again.
    new NoInteractiveDismiss(this, [this] { return m_isFetching; });

    auto* page = new QWidget;
    NavigationItem* item = NavigationItem::of(page);
    item->setTitle(tr("Prompt"));
    // This button stays usable during a fetch. Closing then does not cancel it: the text still
    // reaches the callback when it arrives.
    m_close = new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false,
                                        [this] { done(QDialog::Rejected); }, page);
    auto* insertButton = new ProminentButton(tr("Insert"), page);
    QFont insertFont = insertButton->font();
    insertFont.setWeight(QFont::DemiBold);
    insertButton->setFont(insertFont);
    // redraw blanks the label while the spinner shows; this minimum, taken after the font is set,
    // keeps the button from shrinking then.
    insertButton->setMinimumWidth(insertButton->sizeHint().width());
    auto* spinner = new ProminentButtonSpinner(insertButton);
    spinner->setObjectName(QStringLiteral("insertSpinner"));
    spinner->hide();
    connect(insertButton, &QPushButton::clicked, this, &IntegrationPromptSheet::insert);
    // redraw casts m_insert back to ProminentButton, so it must keep pointing to one.
    m_insert = insertButton;
    item->setLeading({m_close});
    item->setTrailing({insertButton});

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 16, 20, 20);
    sections->setSpacing(20);
    scroll->setWidget(content);
    pageLayout->addWidget(scroll);

        QWidget* heading = IntegrationPageSections::row(content);
    // The cast relies on IntegrationPageSections::row giving its widget a QHBoxLayout; another
    // layout there would break this line and the one for the problem row.
    auto* headingLayout = static_cast<QHBoxLayout*>(heading->layout());
    headingLayout->setSpacing(12);
    headingLayout->addWidget(new IntegrationIcon(IntegrationPageSections::iconSource(m_integration.kind.deviceKind(), m_integration.id), 36, nullptr, heading), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    QLabel* title = plainLabel(m_prompt.displayTitle(), TextStyle::Headline, heading);
    title->setObjectName(QStringLiteral("promptTitle"));
    lines->addWidget(title);
    lines->addWidget(secondaryLabel(m_integration.name, TextStyle::Subheadline, heading));
    headingLayout->addLayout(lines, 1);
    const QString description = m_prompt.description.value_or(QString());
    sections->addWidget(section({}, {heading}, description, content));

    // The fields follow the order of the prompt's arguments. m_values stays empty until a field is
    // edited, so an untouched argument has no entry there.
    for (const auto& argument : m_prompt.arguments) {
        auto* field = new GrowingTextField(promptFieldLines, content);
        field->setObjectName(argument.name);
        field->setPlaceholderText(argumentLabel(argument));
        const QString name = argument.name;
        // textChanged carries no text, so the lambda reads it from the field. The name is captured
        // by value, since the loop's variable is gone when the signal comes.
        connect(field, &QPlainTextEdit::textChanged, this, [this, field, name] { setValue(name, field->text()); });
        m_fields[argument.name] = field;
        QWidget* fieldRow = IntegrationPageSections::row(content);
        fieldRow->layout()->addWidget(field);
        sections->addWidget(section(argumentHeader(argument), {fieldRow}, argument.description.value_or(QString()), content));
    }

    QWidget* problemRow = IntegrationPageSections::row(content);
    auto* symbol = new QLabel(problemRow);
    symbol->setProperty("symbolName", QStringLiteral("exclamationmark.triangle.fill"));
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle.fill"),
                                          standardColor(StandardColor::red, symbol->palette()))
                          .pixmap(promptSymbolSide));
    problemRow->layout()->addWidget(symbol);
    m_problemLabel = plainLabel(QString(), TextStyle::Subheadline, problemRow);
    m_problemLabel->setObjectName(QStringLiteral("problem"));
    setTextColor(m_problemLabel, standardColor(StandardColor::red, m_problemLabel->palette()));
    static_cast<QHBoxLayout*>(problemRow->layout())->addWidget(m_problemLabel, 1);
    // Built once and then shown or hidden by redraw, so a problem can come and go without
    // rebuilding the page.
    m_problemSection = section({}, {problemRow}, {}, content);
    sections->addWidget(m_problemSection);
    sections->addStretch();

    m_stack = new NavigationStack(page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    resize(640, 720);
    // Comes last because redraw uses the button, the fields and the problem section. It hides the
    // empty problem and disables Insert if an argument is required.
    redraw();
}

QString IntegrationPromptSheet::argumentLabel(const duzudevi::CatalogPrompt::Argument& argument)
{
    return argument.title ? *argument.title : duzudevi::IntegrationCatalog::readableName(argument.name);
}

// The suffix is put on the section header only; the field's placeholder uses the plain label.
QString IntegrationPromptSheet::argumentHeader(const duzudevi::CatalogPrompt::Argument& argument)
{
    return argument.isRequired ? argumentLabel(argument) : argumentLabel(argument) + tr(" (optional)");
}

// True when no fetch is running and each required argument has a value that is more than white
// space. A required argument holding two spaces blocks the insert, a blank optional one does not,
// and a prompt without arguments can be inserted at once.
bool IntegrationPromptSheet::canInsert(const duzudevi::CatalogPrompt& prompt, const Values& values, bool isFetching)
{
    if (isFetching)
        return false;
    return std::all_of(prompt.arguments.begin(), prompt.arguments.end(), [&values](const auto& argument) {
        if (!argument.isRequired)
            return true;
        const auto value = values.find(argument.name);
        return value != values.end() && !value->second.trimmed().isEmpty();
    });
}

// Trims the values and leaves out those that end up empty, so a blank optional argument is not
// sent at all instead of as an empty string. With topic " cats " and tone "  ", only topic "cats"
// is sent.
IntegrationPromptSheet::Values IntegrationPromptSheet::sentArguments(const Values& values)
{
    Values sent;
    for (const auto& [name, value] : values) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            sent.emplace(name, trimmed);
    }
    return sent;
}

// Joins the parts with a blank line between them. If no message has a usable part the result is
// empty, which the fetch reports as a problem.
QString IntegrationPromptSheet::text(const std::vector<duzudevi::MCPPromptMessage>& messages)
{
    QStringList parts;
    for (const auto& message : messages) {
        if (auto part = textPart(message.content))
            parts.append(*part);
    }
    return parts.join(QStringLiteral("\n\n"));
}

// Static and free of the sheet's members, so it can finish after the sheet is gone. The
// integration, prompt and arguments are copies held by the coroutine; an exception from the
// request passes through the await to the caller.
QCoro::Task<QString> IntegrationPromptSheet::promptText(duzudevi::Integration integration,
                                                       duzudevi::CatalogPrompt prompt, Values arguments,
                                                       duzudevi::IntegrationStore* store,
                                                       duzudevi::MCPConnections* connections)
{
    const QString id = integration.id;
    // The catalog is read under the store's lock, which is released before the await, so the lock
    // is not held while the server answers.
    const std::optional<duzudevi::IntegrationCatalog> catalog =
        store->withLock([&id](duzudevi::IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
    // The shared pointer lives in the coroutine and keeps the connection alive until the answer is
    // in.
    std::shared_ptr<duzudevi::MCPConnection> connection = connections->connection(integration, catalog);
    QCoro::Task<std::vector<duzudevi::MCPPromptMessage>> getting =
        connection->getPrompt(prompt.name, std::move(arguments), {});
    const std::vector<duzudevi::MCPPromptMessage> messages = co_await std::move(getting);
    const QString joined = text(messages);
    co_return joined;
}

void IntegrationPromptSheet::setValue(const QString& argumentName, const QString& text)
{
    m_values[argumentName] = text;
    redraw();
}

void IntegrationPromptSheet::insert()
{
    // Checked again here, as insert must not start a second fetch whatever state the button is in.
    if (!canInsert(m_prompt, m_values, m_isFetching))
        return;
    // Set before the fetch starts, so the redraw disables Insert and the fields and the values
    // stay as sent.
    m_isFetching = true;
    m_problem.reset();
    redraw();
    // The callback is copied into the fetch and may run after the sheet is destroyed, so what it
    // captures must outlive the sheet.
    IntegrationPromptFetch* fetch = IntegrationPromptFetch::start(m_integration, m_prompt,
                                                                  sentArguments(m_values), m_store, m_connections,
                                                                  m_onInsert);
    // With the sheet as receiver, Qt drops the connection when the sheet is destroyed, and a late
    // finish then calls nothing here.
    connect(fetch, &IntegrationPromptFetch::finished, this, &IntegrationPromptSheet::fetchEnded);
}

void IntegrationPromptSheet::fetchEnded(std::optional<QString> problem)
{
    // Cleared before done, so the dismissal condition no longer holds when the dialog closes. On a
    // problem the sheet stays open with the typed values kept, ready for another try.
    m_isFetching = false;
    m_problem = std::move(problem);
    redraw();
    if (!m_problem)
        done(QDialog::Accepted);
}

GrowingTextField* IntegrationPromptSheet::field(const QString& argumentName) const
{
    const auto found = m_fields.find(argumentName);
    return found == m_fields.end() ? nullptr : found->second;
}

void IntegrationPromptSheet::redraw()
{
    auto* insertButton = static_cast<ProminentButton*>(m_insert);
    insertButton->setEnabled(canInsert(m_prompt, m_values, m_isFetching));
    insertButton->setText(m_isFetching ? QString() : tr("Insert"));
    // The visible label is empty during a fetch, so the accessible name is set apart from it.
    insertButton->setAccessibleName(tr("Insert"));
    if (auto* spinner = insertButton->findChild<ProminentButtonSpinner*>()) {
        spinner->setVisible(m_isFetching);
        // The spinner is placed by hand in the button's middle: in a button 100 wide, a spinner 16
        // wide starts at x = 42.
        spinner->move((insertButton->width() - spinner->width()) / 2, (insertButton->height() - spinner->height()) / 2);
    }
    for (auto& [name, field] : m_fields)
        field->setEnabled(!m_isFetching);
    m_problemSection->setVisible(m_problem.has_value());
    m_problemLabel->setText(m_problem.value_or(QString()));
}

} // namespace vosk
