/*
 * Edits one milestone in a window-modal dialog, working on field texts that reach the model only
 * through save. The stored milestone is looked up by id each time it is needed, so a change
 * elsewhere in the roadmap shows at once in the save button, the details and the choice of page.
 * The typed texts are left alone by such changes. Saving goes through addItem for a new milestone
 * and through the store for an existing one; success closes the dialog, while failure opens an
 * alert and keeps the dialog with its texts.
 */
#include "Screens/Roadmap/RoadmapItemEditorView.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Foundation/UserFacingError.h"
#include "Configuration/Vidiv.h"
#include "Screens/Roadmap/RoadmapMockupStrip.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vosk {

RoadmapItemEditorView::RoadmapItemEditorView(ProjectRoadmapModel& model, std::optional<QString> itemID,
                                             QWidget* window)
    : QDialog(window)
    , m_model(model)
    , m_itemID(std::move(itemID))
    , m_pages(new QStackedWidget(this))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}, this))
    , m_save(new VoskToolbarIconButton(tr("Save"), QStringLiteral("checkmark"), false, true, false, false, {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title());
    m_close->setAction([this] { reject(); });
    m_save->setAction([this] { save(); });

    auto* bar = new QGridLayout;
    auto* heading = plainLabel(title(), TextStyle::Headline, this);
    heading->setAlignment(Qt::AlignCenter);
    // The heading spans all three columns, so it is centred on the whole bar and not on the space
    // between the buttons.
    bar->addWidget(heading, 0, 0, 1, 3);
    bar->addWidget(m_close, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(m_save, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    bar->setColumnStretch(1, 1);

    // The order matters: refresh and showsRemoved take page 0 for the form and page 1 for the
    // removed notice. makeForm also creates the fields and m_details, which everything below uses.
    m_pages->addWidget(makeForm());
    m_pages->addWidget(makeRemoved());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);

    connect(m_title, &GrowingTextField::textChanged, this, [this] { refresh(); });
    connect(m_glyph, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    connect(m_title, &GrowingTextField::returnPressed, m_glyph, [this] { m_glyph->setFocus(); });
    connect(m_glyph, &QLineEdit::returnPressed, m_description, [this] { m_description->setFocus(); });
    // load is left out here on purpose of the typed texts: a changed roadmap renews the details
    // and the save button but not the fields.
    connect(&m_model, &ProjectRoadmapModel::roadmapChanged, this, [this] {
        refreshDetails();
        refresh();
    });
    load();
    refreshDetails();
    refresh();
    // A window 1000 wide and 800 high gives a dialog of 700 by 720.
    if (window)
        resize(std::min(window->window()->width(), 700), int(window->window()->height() * 0.9));
}

QString RoadmapItemEditorView::title() const
{
    return m_itemID ? tr("Milestone") : tr("New Milestone");
}

QWidget* RoadmapItemEditorView::makeForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->addWidget(plainLabel(tr("Title"), TextStyle::Footnote, form));
    m_title = new GrowingTextField(titleLines, form);
    m_title->setPlaceholderText(tr("What to build"));
    column->addWidget(m_title);
    column->addWidget(plainLabel(tr("Icon"), TextStyle::Footnote, form));
    m_glyph = new QLineEdit(form);
    m_glyph->setPlaceholderText(tr("e.g. stopwatch"));
    column->addWidget(m_glyph);
    column->addWidget(
        plainLabel(tr("A few words naming one simple object, drawn as a line icon for this milestone."),
                   TextStyle::Caption, form));
    column->addWidget(plainLabel(tr("Description"), TextStyle::Footnote, form));
    m_description = new QPlainTextEdit(form);
    m_description->setMinimumHeight(descriptionMinimumHeight);
    column->addWidget(m_description);
    // Stays empty until refreshDetails fills it, and is emptied and filled again on each change of
    // the roadmap.
    m_details = new QVBoxLayout;
    column->addLayout(m_details);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    return scroll;
}

QWidget* RoadmapItemEditorView::makeRemoved()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    for (QLabel* label : {plainLabel(tr("Milestone Removed"), TextStyle::Title3, page),
                          plainLabel(tr("This milestone is no longer on the roadmap."), TextStyle::Body, page)}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    return page;
}

std::optional<RoadmapItem> RoadmapItemEditorView::storedItem() const
{
    // None has two meanings, a new milestone or one that is gone, so callers that must tell them
    // apart also look at m_itemID.
    if (!m_itemID)
        return std::nullopt;
    return m_model.roadmap().item(*m_itemID);
}

QMessageBox* RoadmapItemEditorView::failureAlert() const
{
    return m_alert;
}

bool RoadmapItemEditorView::showsRemoved() const
{
    return m_pages->currentIndex() == 1;
}

RoadmapItemDraft RoadmapItemEditorView::draft() const
{
    // All three members are strings, so the order must follow the struct: title, description,
    // glyph. A swap would still compile.
    return {m_title->text(), m_description->toPlainText(), m_glyph->text()};
}

bool RoadmapItemEditorView::canSave() const
{
    return draft().canSave(!m_itemID, storedItem());
}

// What the person typed is never overwritten: the stored texts are copied once.
void RoadmapItemEditorView::load()
{
    const std::optional<RoadmapItem> stored = storedItem();
    // The flag is set only once a stored milestone was found, so a dialog built before its
    // milestone exists can still load it when shown.
    if (m_hasLoaded || !stored)
        return;
    m_hasLoaded = true;
    const RoadmapItemDraft texts = RoadmapItemDraft::of(*stored);
    m_title->setText(texts.title);
    m_description->setPlainText(texts.description);
    m_glyph->setText(texts.glyph);
}

void RoadmapItemEditorView::refresh()
{
    // A new milestone has no id and so keeps the form. If a removed milestone comes back, the form
    // returns with the texts still in its fields.
    m_pages->setCurrentIndex(m_itemID && !storedItem() ? 1 : 0);
    // The button's fields are read, changed in one place and set back, so its symbol and label
    // stay as they are.
    VoskToolbarIconButton::Fields fields = m_save->fields();
    fields.isDisabled = !canSave();
    m_save->setFields(fields);
}

// The read-only part of an existing milestone: its drawn mockups and status.
void RoadmapItemEditorView::refreshDetails()
{
    // Deleting a layout item does not delete its widget, so both are deleted here. Only direct
    // widgets are handled, which is why the status row is wrapped in a widget of its own.
    while (QLayoutItem* item = m_details->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed into the widgets just deleted. They are cleared before the early return, so
    // the accessors give null for a new or removed milestone.
    m_strip = nullptr;
    m_mockupHeader = nullptr;
    m_status = nullptr;
    const std::optional<RoadmapItem> stored = storedItem();
    if (!stored)
        return;
    const std::vector<RoadmapMockup> drawn = stored->drawnMockups();
    if (!drawn.empty()) {
        // Made without a parent; adding them to the layout hands them to the form.
        m_mockupHeader = plainLabel(drawn.size() == 1 ? tr("Mockup") : tr("Mockups"), TextStyle::Footnote, nullptr);
        m_details->addWidget(m_mockupHeader);
        m_strip = new RoadmapMockupStrip(m_model.projectLocation(), drawn);
        m_details->addWidget(m_strip);
        m_details->addWidget(plainLabel(tr("Drawn with the roadmap for the screens this milestone introduces. They go "
                                           "with the request when the milestone is built."),
                                        TextStyle::Caption, nullptr));
    }
    auto* statusRow = new QWidget;
    auto* row = new QHBoxLayout(statusRow);
    row->setContentsMargins(0, 8, 0, 0);
    row->addWidget(plainLabel(tr("Status"), TextStyle::Body, statusRow));
    row->addStretch(1);
    m_status = plainLabel(RoadmapStepChicklet::statusText(stored->status), TextStyle::Body, statusRow);
    row->addWidget(m_status);
    m_details->addWidget(statusRow);
}

void RoadmapItemEditorView::save()
{
    // save is public and can be called while the button is disabled, so the condition is checked
    // again here.
    if (!canSave())
        return;
    // The trimmed texts are written, the same ones that canSave judged.
    const RoadmapItemDraft texts = draft().trimmed();
    if (m_itemID) {
        if (saveExisting(texts))
            accept();
        return;
    }
    if (m_model.addItem(texts.title, texts.description, texts.glyph))
        accept();
    else
        showFailure();
}

bool RoadmapItemEditorView::saveExisting(const RoadmapItemDraft& texts)
{
    // An inert model is reported as a failure without touching the store.
    if (m_model.isInert()) {
        showFailure();
        return false;
    }
    try {
        // The store returns the whole updated roadmap, which is then handed to the model. The
        // steps run in this order, and a standard exception from one of them skips the rest, is
        // logged and leaves the dialog open.
        const Roadmap stored = m_model.store().updateItem(
            *m_itemID, {.title = texts.title, .description = texts.description, .glyph = texts.glyph});
        m_model.write(stored);
        m_model.captureEdit(QStringLiteral("roadmap_item_edited"), {{QStringLiteral("roadmap_item_id"), *m_itemID}});
        // Asked for after each successful edit, even when the icon words did not change.
        m_model.drawGlyph(*m_itemID);
        return true;
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("A roadmap edit failed"),
                                       {{QStringLiteral("action"), QStringLiteral("update_roadmap_item")},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        showFailure();
        return false;
    }
}

void RoadmapItemEditorView::showFailure()
{
    // The alert deletes itself when closed, and m_alert, a QPointer, then turns null; failureAlert
    // relies on that. open returns at once, so save ends while the alert is still showing.
    m_alert = new QMessageBox(QMessageBox::Warning, tr("Could Not Save"),
                              tr("The roadmap could not be written. Please try again."), QMessageBox::NoButton, this);
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->open();
}

void RoadmapItemEditorView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at each showing, but the flag in load keeps a second showing from overwriting typed
    // texts.
    load();
    refresh();
    if (!m_itemID)
        m_title->setFocus();
}

} // namespace vosk
