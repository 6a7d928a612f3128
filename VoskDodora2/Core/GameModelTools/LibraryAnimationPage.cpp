/*
 * Reads a search answer strictly: one missing or mistyped member throws invalidResponse and gives
 * up the whole page, so callers never get a partial list.
 */
#include "Core/GameModelTools/LibraryAnimationPage.h"

#include "Core/GameModelTools/ProxyModelError.h"
#include "Json/JsonNumber.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"

namespace vosk {

namespace LibraryAnimationPageParts {
namespace {

using duzudevi::Json;

// Only a missing text is refused; an empty one passes.
QString requiredText(const Json& object, std::string_view key)
{
    const std::optional<QString> text = duzudevi::UntypedJson::stringMember(object, key);
    if (!text)
        throw ProxyModelError::invalidResponse();
    return *text;
}

qint64 requiredInteger(const Json& object, std::string_view key)
{
    const Json* value = duzudevi::UntypedJson::member(object, key);
    // The type is tested before the conversion, so a missing member, a non-number and a number
    // that gives no integer all end in the same error.
    const std::optional<qint64> number = value && value->is_number() ? duzudevi::JsonNumber::integer(*value) : std::nullopt;
    if (!number)
        throw ProxyModelError::invalidResponse();
    return *number;
}

} // namespace
} // namespace LibraryAnimationPageParts

LibraryAnimationPage LibraryAnimationPage::fromBody(const QByteArray& body)
{
    using namespace LibraryAnimationPageParts;
    const std::optional<Json> answer = duzudevi::JsonText::parseObject(body);
    // Points into the parsed answer, which must therefore stay alive and unchanged until the loop
    // is done.
    const Json* animations = answer ? duzudevi::UntypedJson::arrayMember(*answer, "animations") : nullptr;
    if (!animations)
        throw ProxyModelError::invalidResponse();
    LibraryAnimationPage page;
    for (const Json& animation : *animations) {
        if (!animation.is_object())
            throw ProxyModelError::invalidResponse();
        // Filled by position: these must keep the order of LibraryAnimation's members, since two
        // swapped texts would still compile.
        page.animations.push_back({requiredText(animation, "id"), requiredText(animation, "name"),
                                   requiredText(animation, "category"), requiredText(animation, "sub_category")});
    }
    page.page = requiredInteger(*answer, "page");
    page.perPage = requiredInteger(*answer, "per_page");
    page.total = requiredInteger(*answer, "total");
    return page;
}

} // namespace vosk
