/*
 * Offers to turn on one device integration and then leads on to its projects step. Continue
 * launches ask(), which waits for the model, reports the attempt, and either pushes the new
 * integration's id on the stack or closes the sheet as rejected. The pushed id reaches the
 * destination set in the constructor, which builds the projects step from it. Meanwhile m_isAsking
 * locks the sheet against a second request and against closing.
 */
#include "Screens/Integrations/DeviceIntegrationSheet.h"

#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/Integrations/DeviceIntegrationSheetTexts.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

namespace {

namespace Texts = DeviceIntegrationSheetTexts;

constexpr int sideMargin = 24;
constexpr int rowSpacing = 14;
constexpr int iconSide = 18;
constexpr QSize sheetSize(460, 440);

// A standard label: the symbol in the secondary colour, then the text.
QWidget* labelRow(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("deviceSheetRow"));
    row->setProperty("symbolName", symbol);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(row);
    icon->setPixmap(SystemSymbols::icon(symbol, row->palette().color(QPalette::PlaceholderText)).pixmap(iconSide, iconSide));
    // Keeps the symbol beside the first line if the text wraps.
    icon->setAlignment(Qt::AlignTop);
    line->addWidget(icon);
    line->addWidget(plainLabel(text, TextStyle::Subheadline, row), 1);
    return row;
}

} // namespace

DeviceIntegrationSheet::DeviceIntegrationSheet(duzudevi::DeviceIntegrationKind kind, IntegrationsModel& model,
                                               ProjectsStep projectsStep, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_model(model)
    , m_projectsStep(std::move(projectsStep))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Texts::title(kind));
    // Also creates the two buttons and the spinner, which setAsking() uses without a check.
    QWidget* root = makeRoot();
    NavigationItem::of(root)->setTitle(Texts::title(kind));
    m_stack = new NavigationStack(root, this);
    // Receives the value ask() pushes, so the string in it is the integration's id.
    m_stack->setDestination([this](const QVariant& value) -> QWidget* {
        if (!m_projectsStep)
            return nullptr;
        // The step keeps this callback and may call it late, so it holds the sheet weakly.
        QPointer<DeviceIntegrationSheet> sheet(this);
        return m_projectsStep(value.toString(), [sheet] {
            if (sheet)
                sheet->accept();
        });
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    resize(sheetSize);
}

QWidget* DeviceIntegrationSheet::makeRoot()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(root);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(sideMargin, 8, sideMargin, 16);
    rows->setSpacing(rowSpacing);
    rows->addWidget(labelRow(Texts::abilityText(m_kind), Texts::abilitySymbol(m_kind), content));
    rows->addWidget(labelRow(Texts::askingText(), Texts::askingSymbol(), content));
    rows->addWidget(labelRow(Texts::providerText(), Texts::providerSymbol(), content));
    QLabel* note = plainLabel(Texts::permissionNote(), TextStyle::Footnote, content);
    note->setObjectName(QStringLiteral("deviceSheetNote"));
    note->setForegroundRole(QPalette::PlaceholderText);
    rows->addWidget(note);
    rows->addStretch(1);
    // Handed over only now, since a scroll area needs its widget's layout to be in place before
    // setWidget().
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(sideMargin, 0, sideMargin, 12);
    buttons->setSpacing(10);
    m_continue = new ProminentButton(tr("Continue"), root);
    m_continue->setObjectName(QStringLiteral("deviceSheetContinue"));
    m_continue->setAccessibleName(tr("Continue"));
    // A child of the button but in no layout; setAsking() places it by hand.
    m_spinner = new ProminentButtonSpinner(m_continue);
    m_spinner->hide();
    m_notNow = new QPushButton(tr("Not Now"), root);
    m_notNow->setObjectName(QStringLiteral("deviceSheetNotNow"));
    buttons->addWidget(m_continue);
    buttons->addWidget(m_notNow, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    connect(m_continue, &QPushButton::clicked, this, &DeviceIntegrationSheet::turnOn);
    // Goes through reject(), so the check for a running request covers this button too.
    connect(m_notNow, &QPushButton::clicked, this, &DeviceIntegrationSheet::reject);
    return root;
}

void DeviceIntegrationSheet::turnOn()
{
    if (m_isAsking)
        return;
    setAsking(true);
    const IntegrationAddAttempt attempt = IntegrationAddAttempt::device(m_kind, false);
    // The lambda is no coroutine itself. It passes its captures to ask(), whose frame keeps its
    // own copies, so nothing depends on how long the lambda lives.
    std::function<QCoro::Task<>()> work = [sheet = QPointer<DeviceIntegrationSheet>(this),
                                           model = QPointer<IntegrationsModel>(&m_model), kind = m_kind, attempt]() {
        return ask(sheet, model, kind, attempt);
    };
    // Owned by the model, not the sheet, so the attempt is still reported when the sheet is
    // destroyed during the wait.
    duzudevi::launchTask(&m_model, QStringLiteral("turn_on_device_integration"), std::move(work));
}

QCoro::Task<> DeviceIntegrationSheet::ask(QPointer<DeviceIntegrationSheet> sheet, QPointer<IntegrationsModel> model,
                                          duzudevi::DeviceIntegrationKind kind, IntegrationAddAttempt attempt)
{
    QCoro::Task<std::optional<duzudevi::Integration>> turningOn = model->turnOnDevice(kind);
    const std::optional<duzudevi::Integration> integration = co_await std::move(turningOn);
    // Without the model neither the catalog nor the access state can be read, so the task stops.
    if (!model)
        co_return;
    if (integration) {
        IntegrationAddAttempt::succeeded(*integration, attempt, model->catalog(*integration));
    } else {
        // No integration came back. Allowed and limited both count as having access, which
        // separates missing access from a failure in spite of it.
        const DeviceAccess access = model->deviceAccess(kind);
        IntegrationAddAttempt::failed(
            attempt, Texts::failureReason(access == DeviceAccess::allowed || access == DeviceAccess::limited),
            std::nullopt);
    }
    // Tested only after the reporting above, so a sheet that has gone does not cost the attempt
    // its outcome.
    if (!sheet)
        co_return;
    // Unlocked before the push; otherwise reject() would go on refusing Escape while the projects
    // step shows.
    sheet->setAsking(false);
    if (integration)
        sheet->m_stack->push(integration->id);
    else
        sheet->done(QDialog::Rejected);
}

// Both buttons are locked together, and Continue gives up its text so that the spinner stands
// alone in it.
void DeviceIntegrationSheet::setAsking(bool asking)
{
    m_isAsking = asking;
    m_continue->setEnabled(!asking);
    m_notNow->setEnabled(!asking);
    m_continue->setText(asking ? QString() : tr("Continue"));
    m_spinner->setVisible(asking);
    if (asking) {
        // Centres the spinner from the button's present size: for a 200 by 44 button and a 20 by
        // 20 spinner, x = (200 - 20) / 2 = 90 and y = (44 - 20) / 2 = 12.
        const QSize side = m_spinner->sizeHint();
        m_spinner->setGeometry(QRect(QPoint((m_continue->width() - side.width()) / 2,
                                            (m_continue->height() - side.height()) / 2),
                                     side));
    }
}

// QDialog sends both Escape and the window's close through reject(), so one check here is enough.
// ask() ends the sheet with done(), which does not pass through it.
void DeviceIntegrationSheet::reject()
{
    // Escape and the window's close button do nothing while the permission is asked.
    if (m_isAsking)
        return;
    QDialog::reject();
}

} // namespace vosk
