// The result of a conversion: its lines, without line breaks.
#pragma once

#include <string>
#include <vector>

namespace durerur {

using Lines = std::vector<std::u16string>;

} // namespace durerur
