// What the repairer builds once and reads on every line: the code pages it
// reads in, the pairs of pages it tries and the model of real text. The
// repair library's own; not on its users' include path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "page_reading.h"
#include "repair/repair.h"
#include "text_model.h"

namespace durerur {

struct Repairer::Tables {
    std::vector<repairing::PageTable> pages;
    // A pair tried, as indexes into pages, what undoing it costs before its
    // text is judged (priorCost), and whether both are pages of Latin
    // letters (latinPage), read one as the other letters for letters.
    struct Pair {
        std::size_t written, read;
        std::int64_t prior;
        bool latinForLatin;
    };
    std::vector<Pair> pairs;
    repairing::TextModel model;
    // Per BMP character: whether a page tried as the reading page gives it
    // (or it is U+FFFD, what a reader gives for a lost byte).
    std::vector<bool> readable;
    // Per BMP character: the pages (a bit each, by index into pages) that
    // have bytes for it.
    std::vector<std::uint16_t> readers;
    // Repairer::Options::exhaustive.
    bool exhaustive = false;

    const repairing::PageTable* page(unsigned number) const { return repairing::findPage(pages, number); }
};

} // namespace durerur
