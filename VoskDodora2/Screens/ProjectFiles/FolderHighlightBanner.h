#pragma once

#include <QWidget>

namespace vosk {

// The strip over a folder's listing that marks the folder itself as the
// place a chat's link named (a folder is no entry of its own listing): its
// symbol and name on the accent colour at the marked rows' opacity, across
// the full width.
class FolderHighlightBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int symbolSide = 16;
    static constexpr int inset = 10;

    explicit FolderHighlightBanner(const QString& folderName, QWidget* parent = nullptr);
};

} // namespace vosk
