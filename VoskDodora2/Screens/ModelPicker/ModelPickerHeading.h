#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>

namespace vosk {

// The headings of the model picker's root list; each opens a page of models.
enum class ModelPickerHeading { free, premium, openAI, test };

inline constexpr std::array allModelPickerHeadings{ModelPickerHeading::free, ModelPickerHeading::premium,
                                                   ModelPickerHeading::openAI, ModelPickerHeading::test};

QString title(ModelPickerHeading heading);

inline size_t qHash(ModelPickerHeading heading, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(heading), seed);
}

} // namespace vosk
