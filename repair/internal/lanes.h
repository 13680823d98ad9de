// Eight 16-bit lanes added in one instruction, for sums of small costs
// taken side by side (the vector extension GCC and Clang share). The
// repairer's own; not on its users' include path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace durerur::repairing {

using Lanes = std::uint16_t __attribute__((vector_size(16)));
inline constexpr std::size_t laneCount = sizeof(Lanes) / sizeof(std::uint16_t);

// The eight lanes that start at `at`, which need not be aligned.
inline Lanes lanesAt(const std::uint16_t* at)
{
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

} // namespace durerur::repairing
