// Garbled text repaired: text whose bytes in one code page were read as the
// characters of another ("ä¸–ç•Œ" is 世界 in UTF-8 read as 1252). Each line
// is judged on its own, from the text alone: a reading is undone only when
// the text it gives is clearly more plausible than the line as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace durerur {

// One garbling: text written in the code page `written` and read as the code
// page `readAs`.
struct Garbling {
    unsigned written = 0;
    unsigned readAs = 0;
    friend bool operator==(const Garbling&, const Garbling&) = default;
};

struct LineRepair {
    bool changed = false;
    // The repaired line (only when changed).
    std::u32string text;
    // The garblings undone, in the order they happened.
    std::vector<Garbling> garblings;
    // Characters written as U+FFFD because the reading had lost their bytes.
    std::size_t lost = 0;
    // For a line left alone that shows a known trace, why (otherwise empty).
    std::string_view leftAlone;
};

// The repairer holds tables built once from the code pages this system has
// (a few MiB); repairing is const and may run on several threads at once.
class Repairer {
public:
    // How the search runs. With `exhaustive`, every pair of pages that could
    // change a line is tried in full, none ruled out beforehand by what its
    // text costs at least: the same answers, slower (half as much again on
    // garbled lines); for tests that those bounds hold.
    struct Options {
        bool exhaustive = false;
    };
    Repairer();
    explicit Repairer(Options options);
    ~Repairer();
    Repairer(const Repairer&) = delete;
    Repairer& operator=(const Repairer&) = delete;

    // What the repairer's model made of a line: the family of languages it
    // reads best in, and its cost there; or, with `atMost`, only what it
    // costs at most (in some family), which is enough to clear most clean
    // lines. A PageGuesser gives it with a line it read
    // (DecodedLine::judged), so that the repair need not judge the line
    // again.
    struct Judged {
        std::size_t family;
        std::uint32_t cost;
        bool atMost = false;
        // Whether most of its letters are Chinese, Japanese or Korean, where
        // its letters were counted on the way.
        std::optional<bool> mostlyCjk = std::nullopt;
    };

    // One line without its line end, as code points; `judged` where the
    // model's judgement of it is known.
    LineRepair repair(std::u32string_view line, std::optional<Judged> judged = std::nullopt) const;
    // The same for a line of well-formed UTF-8: nothing to do for ASCII,
    // and the line taken to code points once.
    LineRepair repair(std::string_view utf8) const;

    // Whether the line could hold a garbling at all. False for most clean
    // text after one look at each character; repair() asks it first.
    bool suspicious(std::u32string_view line) const;
    // The same for a line of well-formed UTF-8, cheapest on ASCII.
    bool suspicious(std::string_view utf8) const;

    struct Tables;

private:
    friend class PageGuesser; // reads in the same pages, judged by the same model

    std::unique_ptr<const Tables> tables_;
};

// "65001 as 1252, then 65001 as 1252 (2 characters lost)": the garblings in
// the order they happened, and the characters lost when there are any.
std::string describe(const LineRepair& repair);

} // namespace durerur
