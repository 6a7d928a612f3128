#pragma once

class QLabel;
class QWidget;

namespace vosk {

// The "Also Uses" header over the projects a folder's project uses, in the
// subheadline and the secondary colour, read as a heading.
namespace UsedProjectsHeader {

QLabel* make(QWidget* parent);

} // namespace UsedProjectsHeader

} // namespace vosk
