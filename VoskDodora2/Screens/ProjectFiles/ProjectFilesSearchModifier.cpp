/*
 * Links field and model in both directions after copying the model's query into the field.
 */
#include "Screens/ProjectFiles/ProjectFilesSearchModifier.h"

#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Screens/ProjectFiles/FilesBarSearchField.h"

namespace vosk::ProjectFilesSearchModifier {

void attach(FilesBarSearchField& field, ProjectFilesSearchModel& model)
{
    field.setText(model.searchText());
    QObject::connect(&field, &FilesBarSearchField::textChanged, &model, [&model](const QString& text) {
        // Text that came from the model ends here, so it does not run the same search again.
        if (text != model.searchText())
            model.setSearchText(text);
    });
    QObject::connect(&model, &ProjectFilesSearchModel::searchTextChanged, &field,
                     [&field, &model] { field.setText(model.searchText()); });
}

} // namespace vosk::ProjectFilesSearchModifier
