// Systems without Windows input methods: the preferred input method of a
// control changes nothing.
#include "input_method.h"

namespace inputmethod {

void focusIn(std::u16string_view) {}

void focusOut(std::u16string_view) {}

LayoutId activeLayout()
{
    return 0;
}

} // namespace inputmethod
