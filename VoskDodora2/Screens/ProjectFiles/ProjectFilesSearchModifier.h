#pragma once

namespace vosk {

class FilesBarSearchField;
class ProjectFilesSearchModel;

// Joins a files screen's search field to the screen's search model. On the
// desktop one field serves every window width, so this one join is the
// only way a query reaches the model.
namespace ProjectFilesSearchModifier {

// The field shows the model's query from now on, and every change of the
// field's text runs the search at once. The join ends with either side.
void attach(FilesBarSearchField& field, ProjectFilesSearchModel& model);

} // namespace ProjectFilesSearchModifier

} // namespace vosk
