/*
 * Builds a dialog from the schema of a form question and collects the person's input in m_answers.
 * The constructor derives the fields, then their default answers, and build() makes a control per
 * field that starts from those answers and writes changes back through its signal. The controls
 * are not read again on sending: send() has ElicitationAnswers::content check m_answers and gives
 * either a problem to show or the content to send. Send and Decline both finish through end(),
 * which informs the store and closes the sheet.
 */
#include "Screens/Integrations/IntegrationQuestionForm.h"

#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Projects/FailureLine.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

using duzudevi::JSONValue;
using duzudevi::MCPElicitation;
using Action = IntegrationQuestionStore::Response::Action;

namespace {

constexpr int formMargin = 18;
constexpr int formSectionSpacing = 18;
constexpr int formRowSpacing = 12;
constexpr int formTextSpacing = 3;
constexpr int formIconSize = 36;
const QSize formPageSize(620, 720);

// Names, titles and messages can come from the server, so plain text format shows markup in them
// as characters.
QLabel* formLabel(const QString& text, TextStyle style, bool isSecondary, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(style));
    if (isSecondary)
        setTextColor(label, standardColor(StandardColor::secondary, label->palette()));
    return label;
}

// A section: its header above the content and its footer, if any, below.
QWidget* formSection(const QString& header, QWidget* content, const std::optional<QString>& footer, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty())
        layout->addWidget(formLabel(header, TextStyle::Footnote, true, box));
    // Controls are made without a parent. From here the section owns the content, and it is
    // deleted with the page.
    content->setParent(box);
    layout->addWidget(content);
    if (footer)
        layout->addWidget(formLabel(*footer, TextStyle::Footnote, true, box));
    return box;
}

// Gives the recorded answer, or the current moment when there is none, as seen on a clock in the
// given zone.
QDateTime formShownMoment(const std::optional<duzudevi::Date>& answer, const QTimeZone& zone)
{
    const QDateTime moment = answer ? answer->toDateTime() : QDateTime::currentDateTime();
    return moment.toTimeZone(zone);
}

} // namespace

IntegrationQuestionForm::IntegrationQuestionForm(IntegrationQuestionStore::Question question,
                                                 IntegrationQuestionStore& store, QTimeZone timeZone, QWidget* parent)
    : QDialog(parent)
    , m_question(std::move(question))
    , m_store(&store)
    , m_timeZone(std::move(timeZone))
    , m_fields(ElicitationField::fields(schemaOf(m_question)))
    , m_answers(ElicitationAnswers::defaults(m_fields, m_timeZone))
{
    setWindowTitle(m_question.integrationName);
    setWindowModality(Qt::WindowModal);
    resize(formPageSize);
    // Comes last because the controls take their starting values from m_answers.
    build();
}

JSONValue IntegrationQuestionForm::schemaOf(const IntegrationQuestionStore::Question& question)
{
    if (const auto* form = std::get_if<MCPElicitation::Form>(&question.elicitation.value))
        return form->schema;
    return JSONValue(JSONValue::Object{});
}

QString IntegrationQuestionForm::sectionHeader(const ElicitationField& field)
{
    return field.isRequired ? field.title : field.title + QStringLiteral(" (optional)");
}

std::vector<ElicitationField::Option> IntegrationQuestionForm::choiceRows(const ElicitationField& field,
                                                                          const ElicitationAnswers& answers)
{
    std::vector<ElicitationField::Option> rows;
    // For a required field with the options A and B the rows are None, A, B until a choice is
    // recorded, then A, B. An optional field keeps None, so its choice can be taken back.
    if (!field.isRequired || !answers.choices.contains(field.id))
        rows.push_back({QString(), QStringLiteral("None")});
    if (const auto* choice = std::get_if<ElicitationField::Choice>(&field.kind))
        rows.insert(rows.end(), choice->options.begin(), choice->options.end());
    return rows;
}

QWidget* IntegrationQuestionForm::control(const QString& fieldID) const
{
    // Uses find because the method is const and an unknown id must give null without adding an
    // entry. For a multiple choice field the result is the box around its check boxes.
    const auto found = m_controls.find(fieldID);
    return found == m_controls.end() ? nullptr : found->second;
}

void IntegrationQuestionForm::build()
{
    m_decline = new QPushButton(QStringLiteral("Decline"), this);
    m_decline->setFlat(true);
    setTextColor(m_decline, standardColor(StandardColor::red, palette()));
    m_send = new ProminentButton(QStringLiteral("Send"), this);
    QFont sendFont = m_send->font();
    sendFont.setWeight(QFont::DemiBold);
    m_send->setFont(sendFont);
    auto* title = formLabel(m_question.integrationName, TextStyle::Headline, false, this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(formMargin, 12, formMargin, 12);
    toolbar->addWidget(m_decline);
    toolbar->addWidget(title, 1);
    toolbar->addWidget(m_send);
    connect(m_decline, &QPushButton::clicked, this, &IntegrationQuestionForm::decline);
    connect(m_send, &QPushButton::clicked, this, &IntegrationQuestionForm::send);

    // Has no parent yet; the scroll area takes ownership in setWidget() below. The toolbar stays
    // outside the page, so Decline and Send remain in view while the fields scroll.
    auto* page = new QWidget;
    auto* sections = new QVBoxLayout(page);
    sections->setContentsMargins(formMargin, 0, formMargin, formMargin);
    sections->setSpacing(formSectionSpacing);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(formRowSpacing);
    headerRow->addWidget(new IntegrationIcon(m_question.integrationID, formIconSize, nullptr, header), 0, Qt::AlignTop);
    auto* headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(formTextSpacing);
    auto* asks = formLabel(m_question.integrationName + QStringLiteral(" asks"), TextStyle::Subheadline, false, header);
    QFont asksFont = asks->font();
    asksFont.setWeight(QFont::DemiBold);
    asks->setFont(asksFont);
    headerTexts->addWidget(asks);
    if (const QString& message = m_question.elicitation.message(); !message.isEmpty())
        headerTexts->addWidget(formLabel(message, TextStyle::Subheadline, true, header));
    headerRow->addLayout(headerTexts, 1);
    sections->addWidget(formSection(QString(), header,
                                QStringLiteral("Your answer goes to ") + m_question.integrationName
                                    + QStringLiteral(", not to the agent."),
                                page));

    for (const ElicitationField& field : m_fields) {
        QWidget* fieldControl = makeControl(field);
        // The map only refers to the control. The section made on the next line becomes its owner.
        m_controls[field.id] = fieldControl;
        sections->addWidget(formSection(sectionHeader(field), fieldControl, field.description, page));
    }

    auto* problemLine = new FailureLine;
    m_problemLabel = problemLine->text();
    m_problemSection = problemLine;
    sections->addWidget(problemLine);
    // Takes up the spare height, so a short form stays at the top instead of spreading its
    // sections apart.
    sections->addStretch(1);

    auto* scroll = new QScrollArea(this);
    // Lets the page follow the width of the sheet, which the word-wrapped labels need to break
    // their lines.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    layout->addWidget(scroll, 1);
}

QWidget* IntegrationQuestionForm::makeControl(const ElicitationField& field)
{
    // The handlers below run long after this call, so they capture their own copy of the id.
    const QString id = field.id;
    // Dates are text fields with a format, so this test must come before the general text branch,
    // which would give them a plain line edit.
    if (field.isDate()) {
        const bool isDay = std::get<ElicitationField::Text>(field.kind).format == u"date";
        auto* picker = new QDateTimeEdit;
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(isDay ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm"));
        picker->setAccessibleName(field.title);
        const auto answer = m_answers.dates.find(id);
        const QDateTime shown = formShownMoment(
            answer == m_answers.dates.end() ? std::nullopt : std::optional(answer->second), m_timeZone);
        // Rebuilt without a zone, so the picker shows the form zone's clock reading unchanged.
        // With the form at UTC+2, an answer of 10:00 UTC appears as 12:00. It is set before the
        // connect, so showing the current moment for an unanswered field records nothing.
        picker->setDateTime(QDateTime(shown.date(), shown.time()));
        // Written only when the person changes the picker.
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this, id, isDay](const QDateTime& picked) {
            // The reverse of the step above: the picked reading is taken as a time in m_timeZone,
            // so 12:00 at UTC+2 is stored as 10:00 UTC. A day counts from midnight in that zone,
            // and seconds are dropped.
            const QTime time = isDay ? QTime(0, 0) : QTime(picked.time().hour(), picked.time().minute());
            m_answers.dates[id] = duzudevi::Date::fromDateTime(QDateTime(picked.date(), time, m_timeZone));
        });
        return picker;
    }
    if (std::holds_alternative<ElicitationField::Text>(field.kind)
        || std::holds_alternative<ElicitationField::Number>(field.kind)) {
        auto* entry = new QLineEdit;
        entry->setPlaceholderText(field.title);
        entry->setAccessibleName(field.title);
        if (const auto typed = m_answers.text.find(id); typed != m_answers.text.end())
            entry->setText(typed->second);
        // The hints steer an input method but do not restrict what the line edit accepts. A number
        // therefore stays text in m_answers, and checking waits until send().
        if (const auto* number = std::get_if<ElicitationField::Number>(&field.kind))
            entry->setInputMethodHints(number->isInteger ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
        else if (std::get<ElicitationField::Text>(field.kind).format)
            entry->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        // textEdited reports the person's edits and not setText(), so the default above does not
        // pass through here. Clearing the entry stores an empty string and keeps the key.
        connect(entry, &QLineEdit::textEdited, this, [this, id](const QString& text) { m_answers.text[id] = text; });
        return entry;
    }
    if (std::holds_alternative<ElicitationField::Choice>(field.kind)) {
        auto* picker = new QComboBox;
        picker->setAccessibleName(field.title);
        // Rebuilds the rows from the recorded choice, since that choice decides whether None is
        // offered. The field is captured by value because the copy of this function in the
        // connection below outlives the call.
        const auto fill = [this, picker, field] {
            // Clearing and refilling move the current index; the blocker keeps those steps from
            // being reported as changes.
            const QSignalBlocker quiet(picker);
            picker->clear();
            const auto chosen = m_answers.choices.find(field.id);
            for (const ElicitationField::Option& row : choiceRows(field, m_answers)) {
                picker->addItem(row.title, row.value);
                // Without a match the combo box stays on its first row, which it selects by itself
                // when it goes from empty to filled. That row is None while no choice is recorded.
                if (chosen != m_answers.choices.end() && chosen->second == row.value)
                    picker->setCurrentIndex(picker->count() - 1);
            }
        };
        fill();
        // activated comes from the person's pick and not from code, so the refill cannot call this
        // handler again.
        connect(picker, &QComboBox::activated, this, [this, picker, id, fill](int index) {
            const QString value = picker->itemData(index).toString();
            // An empty value stands for None, so the entry is erased and the field counts as
            // having no choice.
            if (value.isEmpty())
                m_answers.choices.erase(id);
            else
                m_answers.choices[id] = value;
            // Picking B from None, A, B in a required field leaves A, B with B selected, so its
            // index goes from 2 to 1.
            fill();
        });
        return picker;
    }
    if (const auto* multiple = std::get_if<ElicitationField::MultipleChoice>(&field.kind)) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        for (const ElicitationField::Option& option : multiple->options) {
            // Qt reads an ampersand in a check box text as a shortcut marker, so the title goes
            // through withoutMnemonics first.
            auto* toggle = new QCheckBox(PlainText::withoutMnemonics(option.title), box);
            // The lookup adds an empty selection for a field that has none. The state is set
            // before the connect, so defaults do not run the handler.
            toggle->setChecked(m_answers.selections[id].contains(option.value));
            connect(toggle, &QCheckBox::toggled, this, [this, id, value = option.value](bool on) {
                if (on)
                    m_answers.selections[id].insert(value);
                else
                    m_answers.selections[id].remove(value);
            });
            column->addWidget(toggle);
        }
        return box;
    }
    // What remains after the kinds above is a yes or no field. Without an answer it starts
    // unchecked, and no flag is recorded until the person toggles it.
    auto* toggle = new QCheckBox(PlainText::withoutMnemonics(field.title));
    const auto flag = m_answers.flags.find(id);
    toggle->setChecked(flag != m_answers.flags.end() && flag->second);
    connect(toggle, &QCheckBox::toggled, this, [this, id](bool on) { m_answers.flags[id] = on; });
    return toggle;
}

void IntegrationQuestionForm::send()
{
    ElicitationAnswers::Content content = ElicitationAnswers::content(m_fields, m_timeZone, m_answers);
    // A string in the result is a problem for the person. It is shown at the end of the page, and
    // the question and the sheet stay open for another try.
    if (const QString* problem = std::get_if<QString>(&content)) {
        m_problem = *problem;
        m_problemSection->setMessage(m_problem);
        return;
    }
    // Moving out of content is fine here, as it is not used again.
    end({Action::accept, std::get<JSONValue>(std::move(content))});
}

void IntegrationQuestionForm::decline()
{
    end({Action::decline, std::nullopt});
}

void IntegrationQuestionForm::end(IntegrationQuestionStore::Response response)
{
    // Has no effect on a question that ended already; the sheet closes all the same.
    if (m_store)
        m_store->finish(m_question.id, m_question.chatID, std::move(response),
                        IntegrationQuestionStore::EndReason::answered);
    // Closes with the dialog result Accepted after Decline as well, so that result does not tell
    // the two apart. The answer itself is in the response given to the store.
    accept();
}

void IntegrationQuestionForm::keyPressEvent(QKeyEvent* event)
{
    // Sheets close through their own buttons only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vosk
