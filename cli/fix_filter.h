// durerur-cli fix: garbled text repaired a line at a time, as it streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output.h"

namespace durerur {

class Repairer;

// A line longer than this is written as it came, a piece at a time, without
// a repair: memory stays bounded whatever the input.
inline constexpr std::size_t maxRepairedLine = std::size_t{64} << 10;

struct FixResult {
    // The offset of the first byte that is not UTF-8, when there is one:
    // everything before its line has been written.
    bool notUtf8 = false;
    std::uint64_t badByte = 0;
};

// Repairs each line of `input` (LF or CRLF; the line ends are kept, the last
// line may lack one) and writes it to `out`: a line with nothing to repair
// byte for byte as it came. With `explain`, one line on `err` for each line
// changed ("line 3: 65001 as 936") or left alone for a known reason.
FixResult fixStream(const Repairer& repairer, Input& input, Output& out, Output& err, bool explain);

} // namespace durerur
