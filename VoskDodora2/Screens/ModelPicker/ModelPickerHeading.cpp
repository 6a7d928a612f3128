/*
 * Maps each picker heading to the title shown for it.
 */
#include "Screens/ModelPicker/ModelPickerHeading.h"

namespace vosk {

QString title(ModelPickerHeading heading)
{
    switch (heading) {
    case ModelPickerHeading::free:
        return QStringLiteral("Free Models");
    case ModelPickerHeading::premium:
        return QStringLiteral("Premium Models");
    case ModelPickerHeading::openAI:
        return QStringLiteral("OpenAI");
    case ModelPickerHeading::test:
        return QStringLiteral("Test Models");
    }
    // Reached only by a value outside the enumeration; the four cases above all return, and this
    // gives a null string.
    return {};
}

} // namespace vosk
