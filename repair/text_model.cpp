#include "internal/text_model.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "internal/text_model_data.h"

namespace durerur::repairing {

TextModel::TextModel()
    : symbols_(0x10000), unknown_(static_cast<Symbol>(std::size(model::symbols))), space_(0)
{
    static_assert(std::size(model::symbols) < 0xFFFF);
    static_assert(std::size(model::pooled::unigramCost) == std::size(model::symbols));
    static_assert(std::size(model::pooled::firstBegin) == std::size(model::symbols) + 1);
    static_assert(model::tables[pooled] == &model::pooled::table);
    std::fill(symbols_.begin(), symbols_.end(), unknown_);
    // Symbol 0, the line's start or end, is no character.
    for (std::size_t i = 1; i < std::size(model::symbols); ++i)
        symbols_[model::symbols[i]] = static_cast<Symbol>(i);
    for (const model::Fold& f : model::folds)
        std::fill(symbols_.begin() + f.first, symbols_.begin() + f.last + 1, symbols_[f.symbol]);
    symbols_['\t'] = space_ = symbols_[' '];
    memberCost_.assign(std::size(model::symbols), 0);
    for (const model::Kind& k : model::kinds)
        memberCost_[symbols_[k.symbol]] = k.memberCost;
}

std::uint32_t TextModel::alone(const model::Table& t, Symbol s) const
{
    return s == unknown_ ? model::unseenCost : t.unigramCost[s] + memberCost_[s];
}

std::uint32_t TextModel::step(const model::Table& t, Symbol before, Symbol s) const
{
    if (s == unknown_)
        return (before == unknown_ ? 0u : t.backoffCost[before]) + model::unseenCost;
    if (before == unknown_)
        return alone(t, s);
    const std::uint16_t* first = t.seconds + t.firstBegin[before];
    const std::uint16_t* last = t.seconds + t.firstBegin[before + 1];
    const std::uint16_t* at = std::lower_bound(first, last, s);
    if (at != last && *at == s)
        return t.bigramCost[at - t.seconds] + memberCost_[s];
    return std::uint32_t{t.backoffCost[before]} + t.unigramCost[s] + memberCost_[s];
}

std::uint32_t TextModel::cost(std::u32string_view text, Ends ends, std::size_t family) const
{
    return cost(*model::tables[family], text, ends);
}

std::uint32_t TextModel::cost(const model::Table& t, std::u32string_view text, Ends ends) const
{
    std::uint32_t total = 0;
    // Mid-line, the first character has no known neighbour.
    Symbol before = ends.start ? 0 : unknown_;
    for (char32_t c : text) {
        const Symbol s = symbolOf(c);
        if (s == space_ && before == space_)
            continue;
        total += step(t, before, s);
        before = s;
    }
    if (ends.end && !text.empty())
        total += step(t, before, 0);
    return total;
}

std::uint32_t TextModel::scriptMixCost(std::u32string_view line) const
{
    constexpr std::size_t count = std::size(model::scriptMixCost);
    std::array<std::uint32_t, count> letters{};
    for (char32_t c : line) {
        const Script s = scriptOf(c);
        ++letters[static_cast<std::size_t>(s == Script::latinExtra ? Script::latin : s)];
    }
    letters[static_cast<std::size_t>(Script::blank)] = 0;
    const auto main = static_cast<std::size_t>(std::max_element(letters.begin(), letters.end()) - letters.begin());
    std::uint32_t mix = 0;
    for (std::size_t s = 0; s < count; ++s)
        if (s != main && letters[s] > 0)
            mix += model::scriptMixCost[main][s];
    return mix;
}

TextModel::Judgement TextModel::judge(std::u32string_view line) const
{
    Judgement best{pooled, UINT32_MAX};
    for (std::size_t i = 0; i < std::size(model::tables); ++i) {
        const std::uint32_t c = cost(*model::tables[i], line, {.start = true, .end = true});
        if (c < best.cost)
            best = {i, c};
    }
    best.cost += scriptMixCost(line);
    return best;
}

TextModel::Oddity TextModel::oddity(std::u32string_view text, std::size_t family,
                                    const std::vector<bool>& which) const
{
    const model::Table& t = *model::tables[family];
    Oddity odd{0, 0};
    Symbol before = 0;
    bool counted = false; // whether the character before counts
    const auto weigh = [&](Symbol s) {
        const std::uint32_t cost = alone(t, s);
        odd.inContext = std::max(odd.inContext,
                                 static_cast<std::int32_t>(step(t, before, s)) - static_cast<std::int32_t>(cost));
        return cost;
    };
    for (char32_t c : text) {
        const Symbol s = symbolOf(c);
        if (s == space_ && before == space_)
            continue;
        const bool counts = c >= 0x80 && (which.empty() || (c < which.size() && which[c]));
        if (counts)
            odd.alone = std::max(odd.alone, weigh(s));
        else if (counted)
            weigh(s);
        counted = counts;
        before = s;
    }
    if (counted)
        weigh(0);
    return odd;
}

} // namespace durerur::repairing
