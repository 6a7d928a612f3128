/*
 * Builds the publish sheet on the model shared for the repository; present() adds the opening and
 * the deletion to what make() does.
 */
#include "Screens/Publishing/PublishSheetPresenter.h"

#include "Core/Publishing/PublishModels.h"

namespace vosk::PublishSheetPresenter {

PublishSheet* make(const ScopedRepository& repository, bool reusesUnchangedPreview, PublishSheet::AskAgent onAskAgent,
                   QWidget* window)
{
    // Without a window the sheet has no parent, so a caller of make() must then delete it.
    return new PublishSheet(PublishModels::shared().model(repository), reusesUnchangedPreview, std::move(onAskAgent),
                            window ? window->window() : nullptr);
}

PublishSheet* present(const ScopedRepository& repository, bool reusesUnchangedPreview,
                      PublishSheet::AskAgent onAskAgent, QWidget* window)
{
    PublishSheet* sheet = make(repository, reusesUnchangedPreview, std::move(onAskAgent), window);
    // Deferred, because the sheet is still emitting finished when this runs.
    QObject::connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
    return sheet;
}

} // namespace vosk::PublishSheetPresenter
