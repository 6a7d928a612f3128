#include "Screens/ProjectSettings/ProjectSettingsPage.h"

#include "Projects/ProjectModel.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int margin = 20;
constexpr int symbolSide = 18;

} // namespace

ProjectSettingsPage::ProjectSettingsPage(std::shared_ptr<duzudevi::ProjectModel> project, QWidget* parent)
    : QWidget(parent)
    , m_project(std::move(project))
    , m_name(new QLabel(this))
    , m_artifacts(new QPushButton(this))
{
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(TextStyles::font(TextStyle::Title2));
    m_name->setWordWrap(true);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setText(m_project ? m_project->name() : QString());

    m_artifacts->setText(PlainText::withoutMnemonics(tr("Artifacts")));
    m_artifacts->setIcon(SystemSymbols::icon(QStringLiteral("tray"), standardColor(StandardColor::secondary, palette())));
    m_artifacts->setIconSize(QSize(symbolSide, symbolSide));
    m_artifacts->setFlat(true);
    m_artifacts->setFont(TextStyles::font(TextStyle::Body));
    m_artifacts->setCursor(Qt::PointingHandCursor);
    connect(m_artifacts, &QAbstractButton::clicked, this, &ProjectSettingsPage::artifactsRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(16);
    layout->addWidget(m_name);
    layout->addWidget(m_artifacts, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

} // namespace vosk
