// How plausible a line is as text someone wrote: a character bigram model
// of real text, learned from Debian's text packages (scripts/text-model.py
// writes its tables into text_model_data.h). The repairer's own; not on its
// users' include path.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace durerur::repairing {

enum class Script : std::uint8_t { blank, latin, latinExtra, cyrillic, greek, han, kana, hangul, thai, other };

constexpr Script classify(char32_t c)
{
    if (c < 0x80)
        return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::latin : Script::blank;
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF))
        return Script::latinExtra;
    if (c >= 0x386 && c <= 0x3CE)
        return Script::greek;
    if (c >= 0x400 && c <= 0x4FF)
        return Script::cyrillic;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF))
        return Script::han;
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return Script::kana;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return Script::hangul;
    if (c >= 0xE01 && c <= 0xE5B)
        return Script::thai;
    if ((c >= 0x5D0 && c <= 0x5EA) || (c >= 0x621 && c <= 0x64A))
        return Script::other;
    return Script::blank;
}

// Looked up for every character of every line: a table of the BMP, made when
// the program is compiled (nothing outside it is a letter here).
inline constexpr auto scripts = [] {
    std::array<Script, 0x10000> table{};
    for (char32_t c = 0; c < 0x10000; ++c)
        table[c] = classify(c);
    return table;
}();

inline Script scriptOf(char32_t c) { return c <= 0xFFFF ? scripts[c] : Script::blank; }

inline bool isCjk(Script s) { return s == Script::han || s == Script::kana || s == Script::hangul; }

namespace model {
struct Table;
}

// -ln of a text's probability, in tenths of a nat: the lower, the more
// plausible. Letters are read in lower case, every digit as 0 and a run of
// spaces as one space, as the models were learned. A pooled model of all the
// text learned judges pieces of a line; a whole line is judged by the model
// of the family of languages it reads best in.
class TextModel {
public:
    TextModel();

    // How many letters of each script a text holds (lettersOf).
    using Letters = std::array<std::uint32_t, static_cast<std::size_t>(Script::other) + 1>;
    // Whether most of them are Chinese, Japanese or Korean.
    static bool mostlyCjk(const Letters& letters);

    // Where a text begins or ends a line, the start or end of the line is
    // part of what is judged.
    struct Ends {
        bool start;
        bool end;
    };

    // A piece of a line, by the model of a family of languages (by default
    // the pooled model of all the text).
    //
    // Costs only grow along a text, so a caller that needs to know only
    // whether a text costs less than some bound can stop early: a function
    // that takes a `bound` gives the cost exactly when it is below the
    // bound, and otherwise some value at or above it.
    static constexpr std::size_t pooled = 0;
    static constexpr std::uint32_t unbounded = UINT32_MAX;
    // How many models there are: the pooled one and a family's each.
    std::size_t families() const { return families_; }
    std::uint32_t cost(std::u32string_view text, Ends ends, std::size_t family = pooled,
                       std::uint32_t bound = unbounded) const;

    // A whole line's cost step by step, for judging edits to it
    // (costChange): `at[i]` is what its first i characters cost, and
    // `at[size + 1]` what the line costs with its end.
    void runningCost(std::u32string_view line, std::size_t family, std::vector<std::uint32_t>& at) const;

    // A stretch of a line, line[from, to), replaced by `by`.
    struct Edit {
        std::size_t from, to;
        std::u32string_view by;
    };
    // What a line (with its `running` cost by the same model) costs less
    // with `edits` made, in order and each at least a character after the
    // last: exact where it is `atLeast` or more, and otherwise some value
    // below it. It walks only the edits and the character after each: for
    // a line with a few characters changed, far less than judging the line.
    std::int64_t costChange(std::u32string_view line, const std::vector<std::uint32_t>& running,
                            std::span<const Edit> edits, std::size_t family, std::int64_t atLeast) const;

    // What each character of `line` costs at least after the one before it
    // (the first: at the line's start), in any model: `at[i]` for line[i],
    // and `at[size]` for the line's end after its last. A text that keeps a
    // run of the line's characters costs at least these for all but the
    // first of the run, which costs at least leastCostOf().
    void leastSteps(std::u32string_view line, std::vector<std::uint32_t>& at) const;

    // A whole line: the family it reads best in, and its cost there with
    // what the letters it holds of scripts other than the one most of them
    // are in cost (how rare such lines are). Where the cost reaches `bound`,
    // the family says nothing.
    struct Judgement {
        std::size_t family;
        std::uint32_t cost;
    };
    Judgement judge(std::u32string_view line, std::uint32_t bound = unbounded) const;
    // The line judged only in the family it can cost least in, the one
    // judge() walks first and most often the best: its cost is at least
    // judge()'s, and the same where that family is the best. For a caller
    // to whom what the line costs at most is enough, most of the time.
    // With `letters`, the letters of each script the line holds, counted
    // on the way.
    Judgement judgeInFirstFamily(std::u32string_view line, Letters* letters = nullptr) const;
    // Whether the line costs less than `bound` in some family (judge(line,
    // bound).cost < bound): done at the first family found so.
    // With `letters`, the line's letters (lettersOf), which are then not
    // counted again.
    bool costsLess(std::u32string_view line, std::uint32_t bound, const Letters* letters = nullptr) const;
    // judge() of a line whose letters are known.
    Judgement judge(std::u32string_view line, const Letters& letters) const;
    std::uint32_t lineCost(std::u32string_view line, std::uint32_t bound = unbounded) const
    {
        return judge(line, bound).cost;
    }

    // What a character costs at least wherever it stands, in any model
    // (nothing for a space, which may be folded into a run): a text costs
    // at least the sum over its characters.
    std::uint32_t leastCostOf(char32_t c) const
    {
        const Symbol s = symbolOf(c);
        return s == space_ ? 0 : leastCost_[s];
    }

    // How many letters of each script a text holds (Latin letters beyond
    // ASCII as Latin), and what a line that holds them costs for holding
    // letters of scripts other than the one most of them are in (how rare
    // such lines are; part of a line's judgement). count() adds `c` `by`
    // times to `letters`, or takes it away where `by` is negative.
    static Letters lettersOf(std::u32string_view text);
    static void count(Letters& letters, char32_t c, int by);
    static std::uint32_t scriptMixCost(const Letters& letters);

    // What gives a text away as a wrong reading, over the characters above
    // ASCII and those after them, by the pooled model: the most a character
    // costs after the one before it beyond what it costs on its own (a pair
    // real text does not hold: "Ã¨"), and the most a character above ASCII
    // costs on its own (a character real text hardly holds: "¸", a C1
    // control), unless it is a sign standing apart ("20 €"). A Latin letter
    // costs on its own what it costs in the language that uses it most: the
    // pooled model holds each language's letters only as often as it holds
    // that language's text, so French "û" is rarer there than in French.
    // Only the characters `which` marks count (all where it is empty): a
    // character no reading gives is no evidence of one. With Lost::apart,
    // neither U+FFFD nor the step into or out of it counts: a lost byte
    // already found out (by an earlier repair) is no evidence of another
    // garbling, and any character beside one looks odd.
    struct Oddity {
        std::int32_t inContext;
        std::uint32_t alone;
    };
    enum class Lost { evidence, apart };
    Oddity oddity(std::u32string_view text, std::size_t family = pooled, const std::vector<bool>& which = {},
                  Lost lost = Lost::evidence) const;

private:
    using Symbol = std::uint16_t;
    Symbol symbolOf(char32_t c) const { return c <= 0xFFFF ? symbols_[c] : unknown_; }
    std::uint32_t step(std::size_t family, Symbol before, Symbol s) const;
    std::uint32_t leastStep(Symbol before, Symbol s) const;
    // Adds the steps of `text` to `total`, from the symbol `before` (which
    // ends on the last symbol counted); false where it stopped at `bound`.
    bool walk(std::u32string_view text, std::size_t family, Symbol& before, std::uint32_t& total,
              std::uint32_t bound) const;
    std::uint32_t alone(const model::Table& t, Symbol s) const;
    template <Lost lost>
    Oddity oddityOf(std::u32string_view text, std::size_t family, const std::vector<bool>& which) const;
    // A whole line's cost by one family, as cost() gives it, where `least`
    // is what the line costs at least in that family (familyLeastCosts()).
    std::uint32_t lineCostIn(std::u32string_view line, std::size_t family, std::uint32_t bound,
                             std::uint32_t least) const;
    // The bigram's cost in that family's model, or none where the model
    // backs off to the second symbol alone.
    int bigramCost(std::size_t family, Symbol before, Symbol s) const;
    // judge(), or done at the first family below the bound, or after the
    // family walked first. `known`, where given, is the line's letters;
    // `letters`, where given, gets them, where the judgement got as far as
    // counting them.
    enum class Until { best, anyBelow, firstFamily };
    Judgement judge(std::u32string_view line, std::uint32_t bound, Until until, Letters* letters = nullptr,
                    const Letters* known = nullptr) const;

    std::vector<Symbol> symbols_; // per BMP character
    // Per symbol: what being one of the characters a symbol of a kind
    // stands for costs (0 for a character known by itself).
    std::vector<std::uint8_t> memberCost_;
    Symbol unknown_;              // a character the models never saw
    Symbol space_;
    // Every model's bigrams in one open-addressed table, looked up for every
    // character judged: a key is the family, the first and the second
    // symbol, with keyUsed set; its cost stands at the same index.
    static constexpr std::uint32_t keyUsed = 0x80000000u;
    static constexpr unsigned symbolBits = 13;
    static std::uint32_t keyOf(std::size_t family, Symbol before, Symbol s)
    {
        return keyUsed | static_cast<std::uint32_t>(family) << (2 * symbolBits) |
               std::uint32_t{before} << symbolBits | s;
    }
    static std::uint32_t slotOf(std::uint32_t key, unsigned shift) { return (key * 0x9E3779B1u) >> shift; }
    // Beside each family's bigrams, under the family number `families_`,
    // the least each bigram costs in any family that has it.
    std::vector<std::uint32_t> bigramKeys_;
    std::vector<std::uint8_t> bigramCosts_;
    unsigned hashShift_ = 0;
    // Per symbol, a row of what it costs at least in each family's model,
    // after any symbol, and the least of the row. A text costs at least the
    // sum of its symbols' least costs: in any model, in one look each
    // (leastCost); in each, in one pass for all (familyLeastCosts).
    static constexpr std::size_t maxFamilies = 1u << 5; // as keyOf has room for
    std::size_t families_;
    std::vector<std::uint16_t> familyLeast_;
    void hashBigrams();
    void findLeastCosts();
    std::vector<std::uint16_t> leastCost_;
    // Per symbol, the least it costs on its own, and backing off after it,
    // in any model.
    std::vector<std::uint16_t> leastAlone_, leastBackoff_;
    // Per symbol, what it costs on its own as oddity() judges it by the
    // pooled model: a Latin letter in the model where it is least rare.
    std::vector<std::uint16_t> pooledAlone_;
    using PerFamily = std::array<std::uint32_t, maxFamilies>;
    PerFamily familyLeastCosts(std::u32string_view line) const;
    // Stops at `bound`, as cost() does.
    std::uint32_t leastCost(std::u32string_view line, std::uint32_t bound) const;
    // Calls `count` with each symbol of `line` that a cost counts (a run of
    // spaces counts once), then with the line's end, while it returns true.
    template <class Count>
    void forEachCounted(std::u32string_view line, Count count) const;
};

} // namespace durerur::repairing
