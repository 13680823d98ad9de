/*
 * Decides without any system call: the caller passes in the language and layouts, and switches to
 * the id that comes back. Both functions share one guard, so an empty name or another language
 * yields nothing on entry and on exit.
 */
#include "input_method.h"

#include <algorithm>

namespace inputmethod {

bool isEastAsian(std::uint16_t languageId)
{
    // The primary language is the low ten bits of a LANGID.
    constexpr std::uint16_t chinese = 0x04;
    constexpr std::uint16_t japanese = 0x11;
    constexpr std::uint16_t korean = 0x12;
    // Masking drops the sublanguage, so 0x0804 and 0x0404 both give 0x04, Chinese.
    const std::uint16_t primary = languageId & 0x3FF;
    return primary == chinese || primary == japanese || primary == korean;
}

std::optional<LayoutId> layoutOnFocusIn(std::u16string_view named, std::uint16_t languageId,
                                        const std::vector<Layout>& installed,
                                        LayoutId defaultLayout)
{
    if (named.empty() || !isEastAsian(languageId))
        return std::nullopt;
    auto withId = [](LayoutId id) { return [id](const Layout& layout) { return layout.id == id; }; };
    const auto current = std::find_if(installed.begin(), installed.end(), withId(defaultLayout));
    if (current != installed.end() && current->name == named)
        return std::nullopt;
    // Of several layouts with this name, the first listed wins.
    const auto wanted = std::find_if(installed.begin(), installed.end(),
                                     [named](const Layout& layout) { return layout.name == named; });
    return wanted != installed.end() ? wanted->id : defaultLayout;
}

std::optional<LayoutId> layoutOnFocusOut(std::u16string_view named, std::uint16_t languageId,
                                         LayoutId defaultLayout)
{
    if (named.empty() || !isEastAsian(languageId))
        return std::nullopt;
    // Returned even if focus-in changed nothing, so a layout picked by hand meanwhile is replaced
    // too.
    return defaultLayout;
}

} // namespace inputmethod
