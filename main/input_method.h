// The preferred input method of a text control: which keyboard layout to
// switch on when the control gains or loses the keyboard focus. The choice is
// portable; the switch itself is the platform's (input_method_win32.cpp on
// Windows; elsewhere nothing is switched).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inputmethod {

// A keyboard layout or input method as the system names it: on Windows its
// HKL and, for an input method, its description ("中文 (简体) - 搜狗拼音输入法");
// a plain keyboard layout has an empty name.
using LayoutId = std::uintptr_t;
struct Layout {
    LayoutId id = 0;
    std::u16string name;
};

// True for a Windows language id (LANGID) whose primary language is
// Chinese, Japanese or Korean.
bool isEastAsian(std::uint16_t languageId);

// The layout to switch on when a control that names the input method `named`
// gains the focus, or nothing to leave the keyboard as it is. Nothing when
// `named` is empty, the system's language is not East-Asian, or the default
// layout already is that input method; otherwise the installed layout called
// `named`, or `defaultLayout` when none is.
std::optional<LayoutId> layoutOnFocusIn(std::u16string_view named, std::uint16_t languageId,
                                        const std::vector<Layout>& installed,
                                        LayoutId defaultLayout);

// The layout to switch on when such a control loses the focus: the default
// layout, on an East-Asian system and for a control that names an input
// method; otherwise nothing.
std::optional<LayoutId> layoutOnFocusOut(std::u16string_view named, std::uint16_t languageId,
                                         LayoutId defaultLayout);

// The platform's side: asks the system for its language, its installed
// layouts and its default layout, and switches as the two functions above
// choose. Nothing happens on systems without input methods.
void focusIn(std::u16string_view named);
void focusOut(std::u16string_view named);

// The layout that keyboard input goes through now; 0 where the platform has
// no such notion.
LayoutId activeLayout();

} // namespace inputmethod
