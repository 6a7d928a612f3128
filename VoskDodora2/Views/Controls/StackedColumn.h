#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace vosk {

// A vertical layout of the owner with no margins but the leading indent,
// its items the spacing apart.
inline QVBoxLayout* stackedColumn(QWidget* owner, int spacing, int indent = 0)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace vosk
