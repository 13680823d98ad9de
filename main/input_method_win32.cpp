// Windows: the system's language for programs that are not Unicode (the one
// that also picks the ANSI code page), its keyboard layouts with the
// descriptions of those that are input methods, and its default input
// language, through user32 and imm32.
#include <windows.h>

#include <imm.h>

#include <string>
#include <vector>

#include "input_method.h"

namespace inputmethod {
namespace {

std::u16string descriptionOf(HKL layout)
{
    if (!ImmIsIME(layout))
        return {};
    const UINT length = ImmGetDescriptionW(layout, nullptr, 0);
    if (length == 0)
        return {};
    std::wstring description(length + 1, L'\0');
    description.resize(ImmGetDescriptionW(layout, description.data(), length + 1));
    return std::u16string(description.begin(), description.end());
}

std::vector<Layout> installedLayouts()
{
    const int count = GetKeyboardLayoutList(0, nullptr);
    if (count <= 0)
        return {};
    std::vector<HKL> handles(static_cast<std::size_t>(count));
    const int listed = GetKeyboardLayoutList(count, handles.data());
    handles.resize(listed > 0 ? static_cast<std::size_t>(listed) : 0);
    std::vector<Layout> layouts;
    for (HKL handle : handles)
        layouts.push_back({reinterpret_cast<LayoutId>(handle), descriptionOf(handle)});
    return layouts;
}

// The default input language of the desktop's settings; the layout of this
// thread when the system does not say.
LayoutId defaultLayout()
{
    HKL layout = nullptr;
    if (!SystemParametersInfoW(SPI_GETDEFAULTINPUTLANG, 0, &layout, 0) || !layout)
        layout = GetKeyboardLayout(0);
    return reinterpret_cast<LayoutId>(layout);
}

void activate(std::optional<LayoutId> layout)
{
    // A failed switch leaves the keyboard as it was; there is nothing to tell.
    if (layout)
        ActivateKeyboardLayout(reinterpret_cast<HKL>(*layout), 0);
}

} // namespace

void focusIn(std::u16string_view named)
{
    if (named.empty())
        return;
    activate(layoutOnFocusIn(named, GetSystemDefaultLangID(), installedLayouts(), defaultLayout()));
}

void focusOut(std::u16string_view named)
{
    activate(layoutOnFocusOut(named, GetSystemDefaultLangID(), defaultLayout()));
}

LayoutId activeLayout()
{
    return reinterpret_cast<LayoutId>(GetKeyboardLayout(0));
}

} // namespace inputmethod
