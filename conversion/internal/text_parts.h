// Small pieces the conversions share; not part of the library's interface.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "../lines.h"
#include "../utf8.h"

namespace durerur::detail {

// Collects a conversion's entries: all on one line (which exists even when
// there are no entries), or one line each.
class ResultLines {
public:
    explicit ResultLines(bool perLine) : perLine_(perLine) {}

    void add(std::u16string entry)
    {
        if (perLine_)
            lines_.push_back(std::move(entry));
        else
            oneLine_ += entry;
    }

    Lines take() &&
    {
        if (!perLine_)
            lines_.push_back(std::move(oneLine_));
        return std::move(lines_);
    }

private:
    bool perLine_;
    Lines lines_;
    std::u16string oneLine_;
};

} // namespace durerur::detail
