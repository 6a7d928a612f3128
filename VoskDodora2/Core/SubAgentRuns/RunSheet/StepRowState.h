#pragma once

#include <vector>

namespace vosk {

// What the person opened in one step's row: the step itself and each of its
// pictures. Kept by step id for as long as the sheet lives, so a row keeps it
// through reloads and when its widget is taken up by another row.
struct StepRowState {
    bool isExpanded = false;
    std::vector<bool> picturesExpanded;

    bool isPictureExpanded(int index) const
    {
        return index >= 0 && index < int(picturesExpanded.size()) && picturesExpanded[index];
    }
    StepRowState togglingPicture(int index) const
    {
        StepRowState toggled = *this;
        if (index >= int(toggled.picturesExpanded.size()))
            toggled.picturesExpanded.resize(index + 1, false);
        toggled.picturesExpanded[index] = !toggled.picturesExpanded[index];
        return toggled;
    }
    StepRowState toggling() const
    {
        StepRowState toggled = *this;
        toggled.isExpanded = !toggled.isExpanded;
        return toggled;
    }

    bool operator==(const StepRowState&) const = default;
};

} // namespace vosk
