/*
 * Gives a row its scroll key and a full field-by-field equality.
 */
#include "Screens/ModelPicker/ModelPickerRow.h"

#include "Foundation/EnumStrings.h"

namespace vosk {

QString ModelPickerRow::identity() const
{
    return duzudevi::enumToString(provider) + QLatin1Char(':') + id;
}

namespace {

bool sameMark(const std::optional<ModelIcon>& a, const std::optional<ModelIcon>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // Pictures compare by cache key, not by pixels, so two separately loaded copies of one image
    // count as different.
    return a->kind == b->kind && a->assetName == b->assetName && a->downloaded.cacheKey() == b->downloaded.cacheKey();
}

} // namespace

// Covers all fields, whatever the kind; a field added to the struct must be added here, or rows
// differing only in it compare equal.
bool operator==(const ModelPickerRow& a, const ModelPickerRow& b)
{
    return a.kind == b.kind && a.leadingInset == b.leadingInset && a.spaceAbove == b.spaceAbove
        && a.spaceBelow == b.spaceBelow && a.title == b.title && a.refillText == b.refillText && a.id == b.id
        && a.name == b.name && a.provider == b.provider && a.showsMarks == b.showsMarks && sameMark(a.mark, b.mark)
        && a.selected == b.selected && a.usedUp == b.usedUp && a.action == b.action && a.enabled == b.enabled
        && a.destructive == b.destructive;
}

} // namespace vosk
