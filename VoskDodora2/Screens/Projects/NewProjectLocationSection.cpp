/*
 * Shows the folder that new projects go in as a form row with a "Choose…" button, over a footer
 * that explains it. m_location is the one piece of state. setLocation replaces it and showLocation
 * redraws the path, its colour and the footer from it, so the three agree. A tap on the button
 * runs choose, which asks the picker and gets its answer later. Only that path emits
 * locationChosen; a folder set from outside through setLocation changes the display silently.
 */
#include "Screens/Projects/AddProjectFormMetrics.h"
#include "Screens/Projects/NewProjectLocationSection.h"

#include "Core/Approvals/AbbreviatingHome.h"
#include "Screens/Projects/SectionFooter.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"

#include "Foundation/Paths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

namespace FormMetrics = AddProjectFormMetrics;

namespace {

// The tertiary text style: the secondary colour, fainter.
constexpr double tertiaryOpacity = 0.6;

} // namespace

// The label, the button and the footer are made without a parent; the layouts they are added to
// below give them one.
NewProjectLocationSection::NewProjectLocationSection(
    std::optional<QString> location, std::shared_ptr<ProjectFilePicker> picker, QWidget* parent)
    : QWidget(parent)
    , m_location(std::move(location))
    , m_picker(std::move(picker))
    , m_path(new MiddleElidedLabel(QString()))
    , m_choose(new QPushButton(tr("Choose…")))
    , m_footer(new SectionFooter)
{
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(FormMetrics::rowInsetX, FormMetrics::rowInsetY, FormMetrics::rowInsetX, FormMetrics::rowInsetY);
    rowLayout->setSpacing(FormMetrics::rowSpacing);
    rowLayout->addWidget(new QLabel(tr("Location")));
    // The path takes the room between the title and the button (a label
    // that cuts its text asks for none) and stands at its trailing end.
    m_path->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    rowLayout->addWidget(m_path, 1, Qt::AlignVCenter);
    rowLayout->addWidget(m_choose, 0, Qt::AlignVCenter);
    auto* section = new InsetGroupedSection(FormMetrics::rowInsetX);
    section->setRows({row});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FormMetrics::footerSpacing);
    layout->addWidget(section);
    layout->addWidget(m_footer);

    connect(m_choose, &QPushButton::clicked, this, &NewProjectLocationSection::choose);
    // Comes last because it writes to the path label and the footer.
    showLocation();
}

QString NewProjectLocationSection::displayPath(const std::optional<QString>& location)
{
    if (!location)
        return tr("None");
    // Only the shown text is standardized and shortened; m_location keeps the path as it was
    // given, and that is what location() returns.
    return abbreviatingHome(duzudevi::Paths::standardized(*location));
}

QString NewProjectLocationSection::footerText(const std::optional<QString>& location)
{
    if (!location)
        return tr("Choose the folder the project goes in. New projects go there from then on.");
    return tr("The project's folder is made inside it.");
}

void NewProjectLocationSection::setLocation(const std::optional<QString>& location)
{
    m_location = location;
    showLocation();
}

void NewProjectLocationSection::setChoosingDisabled(bool disabled)
{
    m_choose->setDisabled(disabled);
}

void NewProjectLocationSection::choose()
{
    // The answer comes after this call has returned, when the section may already be gone. The
    // guarded pointer turns null then, and the answer is dropped.
    QPointer<NewProjectLocationSection> self(this);
    // The picker starts at the current folder; without one the request leaves the start to the
    // picker.
    m_picker->pick(this, {ProjectFilePicker::Selection::oneFolder, tr("Choose Location"), m_location},
        [self](const QStringList& paths) {
            // A cancelled choice keeps the folder there was.
            if (!self || paths.isEmpty())
                return;
            // The folder is stored before the signal, so a slot that reads location() gets the new
            // one.
            self->setLocation(paths.first());
            emit self->locationChosen();
        });
}

void NewProjectLocationSection::showLocation()
{
    m_path->setFullText(displayPath(m_location));
    // Taken fresh from the palette each time, so the fading never adds up: a secondary colour of
    // alpha 0.5 shows "None" at 0.3, and a chosen folder is back at 0.5.
    QColor colour = standardColor(StandardColor::secondary, palette());
    if (!m_location)
        colour.setAlphaF(colour.alphaF() * tertiaryOpacity);
    setTextColor(m_path, colour);
    m_footer->setText(footerText(m_location));
}

} // namespace vosk
