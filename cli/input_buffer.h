// Standard input collected whole with little memory to spare: the input plus
// at most as much again, once, while the pieces are joined.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace durerur {

class InputBuffer {
public:
    // Where the size is known ahead (a regular file), one buffer of that size
    // takes everything and nothing needs joining.
    void expect(std::size_t size) { first_.reserve(size); }

    // Pieces that do not fit the expected size go to blocks of 1 MiB, so no
    // buffer is ever copied into a larger one while it grows.
    void append(const char* data, std::size_t size)
    {
        std::string* target = &first_;
        if (!blocks_.empty() || first_.capacity() - first_.size() < size) {
            if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
                blocks_.emplace_back();
                blocks_.back().reserve(std::max(size, blockSize));
            }
            target = &blocks_.back();
        }
        target->append(data, size);
    }

    // Everything appended, in order; the buffer is left empty.
    std::string take()
    {
        if (blocks_.empty())
            return std::move(first_);
        std::size_t total = first_.size();
        for (const std::string& block : blocks_)
            total += block.size();
        std::string whole;
        whole.reserve(total);
        whole += first_;
        std::string().swap(first_);
        for (std::string& block : blocks_) {
            whole += block;
            std::string().swap(block);
        }
        blocks_.clear();
        return whole;
    }

private:
    static constexpr std::size_t blockSize = std::size_t{1} << 20;
    std::string first_;
    std::vector<std::string> blocks_;
};

} // namespace durerur
