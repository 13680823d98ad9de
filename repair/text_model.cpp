#include "internal/text_model.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>

#include "internal/lanes.h"
#include "internal/text_model_data.h"

namespace durerur::repairing {

TextModel::TextModel()
    : symbols_(0x10000), unknown_(static_cast<Symbol>(std::size(model::symbols))), space_(0),
      families_(std::size(model::tables))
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

    hashBigrams();
    findLeastCosts();
}

// Every model's bigrams, and the least cost of each, into bigramKeys_ and
// bigramCosts_, in more than twice as many slots as there are bigrams, a
// power of two: one is free at least.
void TextModel::hashBigrams()
{
    static_assert(std::size(model::symbols) <= 1u << symbolBits && std::size(model::tables) < 1u << 5);
    std::size_t bigrams = 0;
    for (const model::Table* t : model::tables)
        bigrams += t->firstBegin[std::size(model::symbols)];
    // The least costs take a slot per bigram that some family has, at most
    // as many as there are bigrams (less than half here: most are shared).
    unsigned bits = 1;
    while ((std::size_t{1} << bits) <= 2 * bigrams)
        ++bits;
    hashShift_ = 32 - bits;
    bigramKeys_.assign(std::size_t{1} << bits, 0);
    bigramCosts_.assign(std::size_t{1} << bits, UINT8_MAX);
    // The cost in the slot of `key`, taken if it was free.
    const auto slot = [&](std::uint32_t key) -> std::uint8_t& {
        std::uint32_t at = slotOf(key, hashShift_);
        while (bigramKeys_[at] != 0 && bigramKeys_[at] != key)
            at = (at + 1) & (static_cast<std::uint32_t>(bigramKeys_.size()) - 1);
        bigramKeys_[at] = key;
        return bigramCosts_[at];
    };
    for (std::size_t family = 0; family < std::size(model::tables); ++family) {
        const model::Table& t = *model::tables[family];
        for (std::size_t first = 0; first < std::size(model::symbols); ++first)
            for (std::uint32_t k = t.firstBegin[first]; k < t.firstBegin[first + 1]; ++k) {
                const auto symbol = static_cast<Symbol>(first);
                slot(keyOf(family, symbol, t.seconds[k])) = t.bigramCost[k];
                std::uint8_t& least = slot(keyOf(families_, symbol, t.seconds[k]));
                least = std::min(least, t.bigramCost[k]);
            }
    }
}

// Each symbol's least cost in each model and in any, after any symbol
// (familyLeast_, leastCost_), and on its own as oddity() judges it
// (pooledAlone_).
void TextModel::findLeastCosts()
{
    const std::size_t count = std::size(model::symbols);
    // A row has room for every family there may be, which lets its sums
    // run over a whole row at once; a family there is not costs nothing.
    familyLeast_.assign((count + 1) * maxFamilies, 0);
    for (std::size_t s = 0; s <= count; ++s)
        std::fill_n(familyLeast_.begin() + static_cast<std::ptrdiff_t>(s * maxFamilies), families_, UINT16_MAX);
    for (std::size_t f = 0; f < families_; ++f) {
        const model::Table& t = *model::tables[f];
        const auto lower = [&](std::size_t s, unsigned cost) {
            std::uint16_t& least = familyLeast_[s * maxFamilies + f];
            least = static_cast<std::uint16_t>(std::min<unsigned>(least, cost + memberCost_[s]));
        };
        // On its own (after a character no model knows, which takes no
        // back-off), or after a symbol the model has a bigram for.
        for (std::size_t s = 0; s < count; ++s)
            lower(s, t.unigramCost[s]);
        for (std::uint32_t k = 0; k < t.firstBegin[count]; ++k)
            lower(t.seconds[k], t.bigramCost[k]);
        familyLeast_[std::size_t{unknown_} * maxFamilies + f] = model::unseenCost;
    }
    pooledAlone_.assign(count + 1, model::unseenCost);
    for (std::size_t s = 0; s < count; ++s) {
        const auto symbol = static_cast<Symbol>(s);
        std::uint32_t least = alone(*model::tables[pooled], symbol);
        if (scriptOf(model::symbols[s]) == Script::latinExtra)
            for (std::size_t f = 0; f < families_; ++f)
                least = std::min(least, alone(*model::tables[f], symbol));
        pooledAlone_[s] = static_cast<std::uint16_t>(least);
    }
    leastAlone_.assign(count + 1, model::unseenCost);
    leastBackoff_.assign(count + 1, 0);
    for (std::size_t s = 0; s < count; ++s) {
        std::uint32_t aloneLeast = UINT16_MAX, backoffLeast = UINT16_MAX;
        for (std::size_t f = 0; f < families_; ++f) {
            const model::Table& t = *model::tables[f];
            aloneLeast = std::min(aloneLeast, alone(t, static_cast<Symbol>(s)));
            backoffLeast = std::min<std::uint32_t>(backoffLeast, t.backoffCost[s]);
        }
        leastAlone_[s] = static_cast<std::uint16_t>(aloneLeast);
        leastBackoff_[s] = static_cast<std::uint16_t>(backoffLeast);
    }
    leastCost_.resize(count + 1);
    for (std::size_t s = 0; s <= count; ++s) {
        const auto row = familyLeast_.begin() + static_cast<std::ptrdiff_t>(s * maxFamilies);
        leastCost_[s] = *std::min_element(row, row + static_cast<std::ptrdiff_t>(families_));
    }
}

template <class Count>
void TextModel::forEachCounted(std::u32string_view line, Count count) const
{
    Symbol before = 0;
    for (char32_t c : line) {
        const Symbol s = symbolOf(c);
        if (s == space_ && before == space_)
            continue;
        if (!count(s))
            return;
        before = s;
    }
    if (!line.empty())
        count(Symbol{0}); // the line's end, as cost() takes it
}

std::uint32_t TextModel::leastCost(std::u32string_view line, std::uint32_t bound) const
{
    std::uint32_t total = 0;
    forEachCounted(line, [&](Symbol s) {
        total += leastCost_[s];
        return total < bound;
    });
    return total;
}

TextModel::PerFamily TextModel::familyLeastCosts(std::u32string_view line) const
{
    // A least cost is a cost of the tables (8 bits) with what being one of
    // a kind costs (8 bits), so a stretch of this many symbols sums in 16
    // bits, twice as many lanes at a time as in 32.
    static_assert(sizeof(*model::pooled::unigramCost) == 1 && sizeof(*model::pooled::bigramCost) == 1 &&
                  sizeof(model::Kind::memberCost) == 1 && sizeof(model::unseenCost) == 1);
    static_assert(maxFamilies == 4 * laneCount);
    constexpr std::size_t stretch = UINT16_MAX / (2 * UINT8_MAX);
    PerFamily total{};
    Lanes sum0{}, sum1{}, sum2{}, sum3{}; // the row's lanes in order, held in registers
    std::size_t summed = 0;
    const auto add = [&] {
        std::uint16_t sums[maxFamilies];
        std::memcpy(sums, &sum0, sizeof sum0);
        std::memcpy(sums + laneCount, &sum1, sizeof sum1);
        std::memcpy(sums + 2 * laneCount, &sum2, sizeof sum2);
        std::memcpy(sums + 3 * laneCount, &sum3, sizeof sum3);
        for (std::size_t f = 0; f < maxFamilies; ++f)
            total[f] += sums[f];
        sum0 = sum1 = sum2 = sum3 = Lanes{};
        summed = 0;
    };
    forEachCounted(line, [&](Symbol s) {
        const std::uint16_t* row = familyLeast_.data() + std::size_t{s} * maxFamilies;
        sum0 += lanesAt(row);
        sum1 += lanesAt(row + laneCount);
        sum2 += lanesAt(row + 2 * laneCount);
        sum3 += lanesAt(row + 3 * laneCount);
        if (++summed == stretch)
            add();
        return true;
    });
    add();
    return total;
}

inline int TextModel::bigramCost(std::size_t family, Symbol before, Symbol s) const
{
    const std::uint32_t key = keyOf(family, before, s);
    const auto mask = static_cast<std::uint32_t>(bigramKeys_.size()) - 1;
    for (std::uint32_t at = slotOf(key, hashShift_);; at = (at + 1) & mask) {
        if (bigramKeys_[at] == key)
            return bigramCosts_[at];
        if (bigramKeys_[at] == 0)
            return -1;
    }
}

inline std::uint32_t TextModel::alone(const model::Table& t, Symbol s) const
{
    return s == unknown_ ? model::unseenCost : t.unigramCost[s] + memberCost_[s];
}

inline std::uint32_t TextModel::step(std::size_t family, Symbol before, Symbol s) const
{
    const model::Table& t = *model::tables[family];
    if (s == unknown_)
        return (before == unknown_ ? 0u : t.backoffCost[before]) + model::unseenCost;
    if (before == unknown_)
        return alone(t, s);
    const int bigram = bigramCost(family, before, s);
    if (bigram >= 0)
        return static_cast<std::uint32_t>(bigram) + memberCost_[s];
    return std::uint32_t{t.backoffCost[before]} + t.unigramCost[s] + memberCost_[s];
}

// Each family's step is its bigram's cost, or what it backs off to: at
// least the least of either in any family.
std::uint32_t TextModel::leastStep(Symbol before, Symbol s) const
{
    if (s == unknown_)
        return (before == unknown_ ? 0u : std::uint32_t{leastBackoff_[before]}) + model::unseenCost;
    if (before == unknown_)
        return leastAlone_[s];
    const std::uint32_t backedOff = std::uint32_t{leastBackoff_[before]} + leastAlone_[s];
    const int bigram = bigramCost(families_, before, s);
    return bigram >= 0 ? std::min(static_cast<std::uint32_t>(bigram) + memberCost_[s], backedOff) : backedOff;
}

bool TextModel::walk(std::u32string_view text, std::size_t family, Symbol& before, std::uint32_t& total,
                     std::uint32_t bound) const
{
    // In locals, written back at the end: through the references, the
    // tables' addresses would be read again at every step.
    Symbol last = before;
    std::uint32_t sum = total;
    bool below = true;
    for (char32_t c : text) {
        const Symbol s = symbolOf(c);
        if (s == space_ && last == space_)
            continue;
        sum += step(family, last, s);
        if (sum >= bound) {
            below = false;
            break;
        }
        last = s;
    }
    before = last;
    total = sum;
    return below;
}

std::uint32_t TextModel::cost(std::u32string_view text, Ends ends, std::size_t family, std::uint32_t bound) const
{
    std::uint32_t total = 0;
    // Mid-line, the first character has no known neighbour.
    Symbol before = ends.start ? 0 : unknown_;
    if (walk(text, family, before, total, bound) && ends.end && !text.empty())
        total += step(family, before, 0);
    return total;
}

// As walk() and cost() of a whole line, but each step also asks whether
// what the line has cost so far and what the rest costs at least (`least`,
// familyLeastCosts(), less the least of each symbol walked) reach the
// bound: a family that cannot be the best is given up sooner.
std::uint32_t TextModel::lineCostIn(std::u32string_view line, std::size_t family, std::uint32_t bound,
                                    std::uint32_t least) const
{
    const std::uint16_t* const leastOf = familyLeast_.data() + family;
    Symbol last = 0;
    std::uint32_t sum = 0;
    for (char32_t c : line) {
        const Symbol s = symbolOf(c);
        if (s == space_ && last == space_)
            continue;
        sum += step(family, last, s);
        least -= leastOf[std::size_t{s} * maxFamilies];
        if (sum + least >= bound)
            return sum + least;
        last = s;
    }
    return line.empty() ? 0 : sum + step(family, last, 0);
}

void TextModel::runningCost(std::u32string_view line, std::size_t family, std::vector<std::uint32_t>& at) const
{
    at.assign(line.size() + 2, 0);
    Symbol before = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Symbol s = symbolOf(line[i]);
        const bool folded = s == space_ && before == space_;
        at[i + 1] = at[i] + (folded ? 0 : step(family, before, s));
        before = s;
    }
    at[line.size() + 1] = at[line.size()] + (line.empty() ? 0 : step(family, before, 0));
}

void TextModel::leastSteps(std::u32string_view line, std::vector<std::uint32_t>& at) const
{
    at.assign(line.size() + 1, 0);
    Symbol before = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Symbol s = symbolOf(line[i]);
        at[i] = s == space_ && before == space_ ? 0 : leastStep(before, s);
        before = s;
    }
    if (!line.empty())
        at[line.size()] = leastStep(before, 0);
}

// Each step depends only on the symbol counted before it, so the steps
// before an edit are the same in both texts, and so are those after the
// character that follows it: there both walks stand on the same symbol (a
// space, whether folded or counted, leaves a space).
std::int64_t TextModel::costChange(std::u32string_view line, const std::vector<std::uint32_t>& running,
                                   std::span<const Edit> edits, std::size_t family, std::int64_t atLeast) const
{
    std::int64_t before = 0; // what the stretches the edits walk cost as the line stands
    for (const Edit& e : edits)
        before += running[e.to < line.size() ? e.to + 1 : line.size() + 1] - running[e.from];
    if (before < atLeast)
        return before;
    const auto bound = static_cast<std::uint32_t>(std::min<std::int64_t>(before - atLeast + 1, unbounded));
    std::uint32_t after = 0;
    for (const Edit& e : edits) {
        if (e.by.empty() && e.from == 0 && e.to == line.size())
            break; // no line left: it costs nothing
        Symbol at = e.from > 0 ? symbolOf(line[e.from - 1]) : 0;
        if (!walk(e.by, family, at, after, bound) || !walk(line.substr(e.to, 1), family, at, after, bound))
            break;
        if (e.to == line.size())
            after += step(family, at, 0);
        if (after >= bound)
            break;
    }
    return before - after;
}

namespace {

// A character's script as a lane of the letters counted (the scripts of
// letters, Latin beyond ASCII as Latin), and one added to that lane.
constexpr std::array<Script, laneCount> countedScripts{Script::latin, Script::cyrillic, Script::greek, Script::han,
                                                       Script::kana,  Script::hangul,   Script::thai,  Script::other};
const std::array<Lanes, static_cast<std::size_t>(Script::other) + 1> oneLetterOf = [] {
    std::array<Lanes, static_cast<std::size_t>(Script::other) + 1> ones{};
    for (std::size_t k = 0; k < laneCount; ++k)
        ones[static_cast<std::size_t>(countedScripts[k])][k] = 1;
    ones[static_cast<std::size_t>(Script::latinExtra)] = ones[static_cast<std::size_t>(Script::latin)];
    return ones;
}();

// Where the first largest and the first smallest of `values` stand, as
// max_element and min_element find them, but comparing values held in a
// register: through a pointer to the best so far, each comparison waits
// for a read of memory.
std::size_t firstLargest(std::span<const std::uint32_t> values)
{
    std::size_t at = 0;
    std::uint32_t largest = values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] > largest) {
            largest = values[i];
            at = i;
        }
    return at;
}

std::size_t firstSmallest(std::span<const std::uint32_t> values)
{
    std::size_t at = 0;
    std::uint32_t smallest = values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < smallest) {
            smallest = values[i];
            at = i;
        }
    return at;
}

} // namespace

TextModel::Letters TextModel::lettersOf(std::u32string_view text)
{
    // Counted in 16-bit lanes, a script each, a stretch at a time: one add
    // a character, none of which waits for memory.
    Letters letters{};
    for (std::size_t i = 0; i < text.size();) {
        Lanes sum{};
        for (const std::size_t end = std::min(text.size(), i + UINT16_MAX); i < end; ++i)
            sum += oneLetterOf[static_cast<std::size_t>(scriptOf(text[i]))];
        for (std::size_t k = 0; k < laneCount; ++k)
            letters[static_cast<std::size_t>(countedScripts[k])] += sum[k];
    }
    return letters;
}

bool TextModel::mostlyCjk(const Letters& letters)
{
    const auto of = [&](Script s) { return letters[static_cast<std::size_t>(s)]; };
    const std::uint32_t cjk = of(Script::han) + of(Script::kana) + of(Script::hangul);
    return 2 * cjk > std::accumulate(letters.begin(), letters.end(), std::uint32_t{0});
}

void TextModel::count(Letters& letters, char32_t c, int by)
{
    const Script s = scriptOf(c);
    if (s != Script::blank)
        letters[static_cast<std::size_t>(s == Script::latinExtra ? Script::latin : s)] += static_cast<std::uint32_t>(by);
}

std::uint32_t TextModel::scriptMixCost(const Letters& letters)
{
    static_assert(std::tuple_size_v<Letters> == std::size(model::scriptMixCost));
    const std::size_t main = firstLargest(letters);
    std::uint32_t mix = 0;
    for (std::size_t s = 0; s < letters.size(); ++s)
        if (s != main && letters[s] > 0)
            mix += model::scriptMixCost[main][s];
    return mix;
}

// Each family's pass stops once it costs as much as the best family so far
// (or the bound): it can no longer be the best. The family the line can
// cost least in goes first, most often the best, and a family that cannot
// cost less than the best so far is not walked at all (a Latin family on a
// Chinese line). Of families that cost the same, the first in the tables
// is the best, whatever the order they are tried in.
TextModel::Judgement TextModel::judge(std::u32string_view line, std::uint32_t bound, Until until,
                                      Letters* letters, const Letters* known) const
{
    // What the line costs at least, in one look per character, settles
    // most lines judged against a bound before anything else is counted.
    const std::uint32_t atLeast = bound == unbounded ? 0 : leastCost(line, bound);
    if (atLeast >= bound)
        return {pooled, atLeast};
    const Letters counted = known ? *known : lettersOf(line);
    if (letters)
        *letters = counted;
    const std::uint32_t mix = scriptMixCost(counted);
    if (std::uint64_t{mix} + atLeast >= bound)
        return {pooled, static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{mix} + atLeast, unbounded))};
    const PerFamily least = familyLeastCosts(line);
    const std::size_t first = firstSmallest(std::span(least).first(families_));
    if (bound != unbounded && mix + least[first] >= bound)
        return {pooled, mix + least[first]};
    Judgement best{pooled, unbounded};
    const auto pass = [&](std::size_t f) {
        const std::uint64_t tie = best.cost != unbounded && f < best.family ? 1 : 0;
        const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(best.cost + tie, bound - mix));
        if (least[f] >= limit)
            return;
        // The first family walked is most often the best, and walked whole;
        // the others mostly stop, sooner where the rest's least is counted.
        const std::uint32_t c = f == first ? cost(line, {.start = true, .end = true}, f, limit)
                                           : lineCostIn(line, f, limit, least[f]);
        if (c < best.cost || (c == best.cost && f < best.family))
            best = {f, c};
    };
    const auto found = [&] { return until == Until::anyBelow && best.cost < bound - mix; };
    pass(first); // walked whole or to the bound: the best is some family from here on
    for (std::size_t f = 0; f < families_ && until != Until::firstFamily && !found(); ++f)
        if (f != first)
            pass(f);
    best.cost += mix;
    return best;
}

TextModel::Judgement TextModel::judge(std::u32string_view line, std::uint32_t bound) const
{
    return judge(line, bound, Until::best);
}

TextModel::Judgement TextModel::judgeInFirstFamily(std::u32string_view line, Letters* letters) const
{
    return judge(line, unbounded, Until::firstFamily, letters);
}

bool TextModel::costsLess(std::u32string_view line, std::uint32_t bound, const Letters* letters) const
{
    return judge(line, bound, Until::anyBelow, nullptr, letters).cost < bound;
}

TextModel::Judgement TextModel::judge(std::u32string_view line, const Letters& letters) const
{
    return judge(line, unbounded, Until::best, nullptr, &letters);
}

TextModel::Oddity TextModel::oddity(std::u32string_view text, std::size_t family, const std::vector<bool>& which,
                                    Lost lost) const
{
    // Two loops, so that the one every line takes asks nothing of U+FFFD.
    return lost == Lost::apart ? oddityOf<Lost::apart>(text, family, which)
                               : oddityOf<Lost::evidence>(text, family, which);
}

template <TextModel::Lost lost>
TextModel::Oddity TextModel::oddityOf(std::u32string_view text, std::size_t family,
                                      const std::vector<bool>& which) const
{
    const model::Table& t = *model::tables[family];
    Oddity odd{0, 0};
    Symbol before = 0;
    bool counted = false;    // whether the character before counts
    bool lostBefore = false; // whether it is a lost byte that counts for nothing
    const auto weigh = [&](Symbol s, bool lostHere = false) {
        const std::uint32_t cost = alone(t, s);
        if (!lostBefore && !lostHere)
            odd.inContext = std::max(odd.inContext, static_cast<std::int32_t>(step(family, before, s)) -
                                                        static_cast<std::int32_t>(cost));
        return cost;
    };
    // A sign (no letter) that stands apart, between spaces, digits and
    // other signs of ASCII, is no garbling's on its own: those come in runs,
    // as letters, or inside a word.
    const auto joined = [&](std::size_t i) {
        const auto near = [](char32_t n) { return n >= 0x80 || scriptOf(n) != Script::blank; };
        return scriptOf(text[i]) != Script::blank || (i > 0 && near(text[i - 1])) ||
               (i + 1 < text.size() && near(text[i + 1]));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const Symbol s = symbolOf(c);
        if (s == space_ && before == space_)
            continue;
        const bool lostHere = lost == Lost::apart && c == 0xFFFD;
        const bool counts = c >= 0x80 && !lostHere && (which.empty() || (c < which.size() && which[c]));
        if (counts) {
            const std::uint32_t cost = weigh(s);
            if (joined(i))
                odd.alone = std::max<std::uint32_t>(odd.alone, family == pooled ? pooledAlone_[s] : cost);
        } else if (counted) {
            weigh(s, lostHere);
        }
        counted = counts;
        if constexpr (lost == Lost::apart)
            lostBefore = lostHere;
        before = s;
    }
    if (counted)
        weigh(0);
    return odd;
}

} // namespace durerur::repairing
