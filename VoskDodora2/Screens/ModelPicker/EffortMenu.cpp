#include "Screens/ModelPicker/EffortMenu.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Screens/ModelPicker/EffortMenuRules.h"
#include "Screens/ModelPicker/ModelPickerMenuRules.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Settings/UserDefaults.h"
#include "Settings/UserDefaultsChanges.h"
#include "Views/Symbols/StandardColor.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vosk {

namespace AIProviderSettings = duzudevi::AIProviderSettings;
using duzudevi::OpenAIReasoningEffort;

namespace {

const QString effortHint = QStringLiteral("Chooses how hard the model reasons");

// The settings whose change can change what the menu shows: a chat
// without a pick of its own follows the app-wide provider and model.
bool changesTheGauge(const QString& key)
{
    return key == AIProviderSettings::providerKey || key == AIProviderSettings::authModeKey
        || key == AIProviderSettings::openAIEffortKey || key == AIProviderSettings::openAIModelKey;
}

// A point on the gauge's circle, from an angle in degrees counted
// anticlockwise from three o'clock.
QPointF onCircle(const QPointF& centre, double radius, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return centre + QPointF(radius * std::cos(radians), -radius * std::sin(radians));
}

} // namespace

EffortMenu::EffortMenu(QString chatID, QWidget* parent)
    : EffortMenu(std::move(chatID), ModelMenuServices::application(), parent)
{
}

EffortMenu::EffortMenu(QString chatID, ModelMenuServices services, QWidget* parent)
    : QToolButton(parent)
    , m_chatID(std::move(chatID))
    , m_services(std::move(services))
    , m_rows(new QActionGroup(this))
{
    m_rows->setExclusive(true);
    setMenu(new QMenu(this));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleDescription(effortHint);

    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
            [this](const QString& key) {
                if (changesTheGauge(key))
                    refresh();
            });
    connect(m_services.picks, &ChatModelPicks::picksChanged, this, [this] { refresh(); });
    connect(m_services.chatGPT, &ChatGPTAccountState::accountChanged, this, [this] { refresh(); });
    refresh();
}

void EffortMenu::rebuildRows(const std::vector<OpenAIReasoningEffort>& offered)
{
    menu()->clear();
    for (QAction* row : m_rows->actions())
        delete row;
    for (OpenAIReasoningEffort effort : offered) {
        auto* row = new QAction(duzudevi::displayName(effort), m_rows);
        row->setCheckable(true);
        row->setData(duzudevi::enumToString(effort));
        // Choosing the row that is already marked still writes it: the
        // stored text may be one the chat's model does not take.
        connect(row, &QAction::triggered, this, [effort] { AIProviderSettings::setSelectedOpenAIEffort(effort); });
        menu()->addAction(row);
    }
}

duzudevi::ModelChoice EffortMenu::pick() const
{
    return m_services.picks->pick(m_chatID);
}

void EffortMenu::refresh()
{
    const duzudevi::ModelChoice chatPick = pick();
    const auto& defaults = duzudevi::UserDefaults::shared();
    const QString authMode =
        defaults->string(AIProviderSettings::authModeKey).value_or(ModelPickerMenuRules::defaultAuthModeRawValue);
    const std::optional<QString> stored = defaults->string(AIProviderSettings::openAIEffortKey);

    m_isAvailable =
        EffortMenuRules::isAvailable(chatPick.provider, authMode, m_services.chatGPT->account().has_value());
    m_effective = EffortMenuRules::effectiveEffort(stored, chatPick);
    std::vector<OpenAIReasoningEffort> offered = EffortMenuRules::offeredEfforts(chatPick);
    // The rows are made again only when the model takes other efforts, never
    // while a row's choice is being written (which brings the menu here).
    if (offered != m_offered || m_rows->actions().isEmpty())
        rebuildRows(offered);
    m_offered = std::move(offered);
    for (QAction* row : m_rows->actions())
        row->setChecked(row->data().toString() == duzudevi::enumToString(m_effective));

    const QString name = QStringLiteral("Effort, ") + duzudevi::displayName(m_effective);
    setAccessibleName(name);
    setToolTip(name);
    setVisible(m_isAvailable);
    update();
}

QSize EffortMenu::sizeHint() const
{
    return {frameSide, frameSide};
}

QSize EffortMenu::minimumSizeHint() const
{
    return sizeHint();
}

// The theme has one speedometer for every effort, so the gauge is drawn
// here: a ring with five marks along its top and a needle that points
// further round the higher the effort.
void EffortMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = standardColor(StandardColor::secondary, palette());
    if (isDown())
        painter.fillRect(rect(), QColor(colour.red(), colour.green(), colour.blue(), 30));
    QRectF gauge(0, 0, gaugeSide, gaugeSide);
    gauge.moveCenter(QRectF(rect()).center());
    const double stroke = gaugeSide / 11.0;
    const QPointF centre = gauge.center();
    const double radius = gaugeSide / 2.0 - stroke / 2;

    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);

    // The needle sweeps 270 degrees, from lower left (no effort) to lower right.
    constexpr double start = 225;
    constexpr double sweep = 270;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int mark = 0; mark < 5; ++mark) {
        const double degrees = start - sweep * (0.125 + 0.1875 * mark);
        painter.drawEllipse(onCircle(centre, radius * 0.62, degrees), stroke * 0.45, stroke * 0.45);
    }
    const double needle = start - sweep * EffortMenuRules::needleShare(m_effective);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, onCircle(centre, radius * 0.7, needle));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, stroke, stroke);

    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

} // namespace vosk
