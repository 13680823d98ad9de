#include "repair/repair.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "internal/page_reading.h"
#include "internal/tables.h"
#include "internal/text_model.h"

namespace durerur {

using namespace repairing;

namespace {

using Tables = Repairer::Tables;

// One reading undone over a line: each stretch of characters whose bytes
// decode cleanly in the written page is replaced when the text it gives is
// clearly more plausible.
struct Attempt {
    std::u32string text;
    // What the reading gains: until it is settled (Round::settle), only what
    // the stretches taken gain where they stand, which the line's gain
    // cannot exceed; settled, the gain.
    std::int64_t gain = 0;
    bool settled = false;
    // The text's judgement, where settling it found it (a reading that
    // counts costs less than the bound it is judged against).
    std::optional<TextModel::Judgement> judged;
    std::size_t lost = 0;
    // Stretches of the line the written page cannot decode.
    std::size_t undecoded = 0;
    // U+FFFD decoded from their own bytes in the stretches taken.
    std::uint32_t replacedInText = 0;
    bool changed = false;
};

// Costs and gains are the model's, in tenths of a nat (ln of how many times
// more likely a text is).

// What an island's text must gain, judged with its neighbours, to be taken.
constexpr std::int64_t islandMargin = 20;

// What a line's repair must gain over the line as it stands.
constexpr std::int64_t lineMargin = 60;

// What each stretch the written page cannot decode takes from a reading's
// gain: a line garbled through that page decodes whole.
constexpr std::int64_t undecodedCost = 20;

// A U+FFFD that was in the text before it was read (锟斤拷 is two of them
// read as 936) is no loss: what each such character is credited.
constexpr std::int64_t replacedInTextCredit = 80;

// A line's characters taken back to the bytes a reading page read them
// from: line[i]'s are bytes[starts[i], starts[i + 1]), none where the page
// has none for it (a lost byte, U+FFFD, is `gap`).
struct LineBytes {
    std::vector<int> bytes;
    std::vector<std::uint32_t> starts;
};

void takeBack(std::u32string_view line, const std::vector<std::uint16_t>& bytesOf, LineBytes& out)
{
    out.bytes.clear();
    out.starts.clear();
    out.bytes.reserve(2 * line.size());
    out.starts.reserve(line.size() + 1);
    for (char32_t c : line) {
        out.starts.push_back(static_cast<std::uint32_t>(out.bytes.size()));
        if (c < 0x80) {
            out.bytes.push_back(static_cast<int>(c));
        } else if (c == replacementCharacter) {
            out.bytes.push_back(gap);
        } else if (const std::uint16_t v = c <= 0xFFFF ? bytesOf[c] : 0; v != 0) {
            if (v > 0xFF)
                out.bytes.push_back(v >> 8);
            out.bytes.push_back(v & 0xFF);
        }
    }
    out.starts.push_back(static_cast<std::uint32_t>(out.bytes.size()));
}

// A line as undo reads it: its text, the family of languages it reads best
// in and its cost there (TextModel::judge), its running costs, what each of
// its characters costs at least, and its bytes in each reading page; each
// found once for all the pairs tried on it, the first time one asks it (most
// pairs find nothing to undo without).
class Line {
public:
    // `judged`: the line's judgement where it is known already.
    Line(const TextModel& model, std::u32string_view line, std::optional<TextModel::Judgement> judged = {})
        : text(line), model_(model), judged_(judged)
    {
    }
    std::u32string_view text;

    std::size_t family() const { return judgement().family; }
    std::uint32_t cost() const { return judgement().cost; }

    // Its letters by script, and what the mix of them costs.
    const TextModel::Letters& letters() const
    {
        if (!letters_) {
            letters_ = TextModel::lettersOf(text);
            mixCost_ = TextModel::scriptMixCost(*letters_);
        }
        return *letters_;
    }
    std::uint32_t mixCost() const
    {
        letters();
        return mixCost_;
    }

    // What each of its characters costs at least (TextModel::leastSteps).
    const std::vector<std::uint32_t>& leastSteps() const
    {
        if (leastSteps_.empty())
            model_.leastSteps(text, leastSteps_);
        return leastSteps_;
    }

    // Its characters taken back to the bytes `read` read them from, by its
    // first or its last choice where it has two.
    const LineBytes& bytesIn(const PageTable& read, bool lastChoice) const
    {
        for (const auto& [page, last, known] : bytes_)
            if (page == &read && last == lastChoice)
                return known;
        auto& [page, last, known] = bytes_.emplace_back(&read, lastChoice, LineBytes{});
        takeBack(text, lastChoice ? read.lastBytesOf : read.bytesOf, known);
        return known;
    }

    // The line's running cost by the model of a family (or the pooled one).
    const std::vector<std::uint32_t>& running(std::size_t which) const
    {
        for (const auto& [family, known] : running_)
            if (family == which)
                return known;
        running_.emplace_back(which, std::vector<std::uint32_t>{});
        model_.runningCost(text, which, running_.back().second);
        return running_.back().second;
    }

private:
    const TextModel::Judgement& judgement() const
    {
        if (!judged_)
            judged_ = model_.judge(text);
        return *judged_;
    }

    const TextModel& model_;
    mutable std::optional<TextModel::Judgement> judged_;
    mutable std::optional<TextModel::Letters> letters_;
    mutable std::uint32_t mixCost_ = 0;
    mutable std::vector<std::uint32_t> leastSteps_;
    // A deque: a running cost handed out stays where it is as others join.
    mutable std::deque<std::pair<std::size_t, std::vector<std::uint32_t>>> running_;
    mutable std::deque<std::tuple<const PageTable*, bool, LineBytes>> bytes_;
};

struct UndoOptions {
    // Whether to give also the reading that takes, unjudged, every stretch
    // that decodes without loss (the first of two readings undone together).
    bool alsoUnjudged = false;
    // Whether a character the reading page reads from two byte pairs is taken
    // as the last of them (the first otherwise).
    bool lastChoice = false;
    // A family whose model also judges each stretch, beside the pooled one
    // and the line's: the one the line reads best in once undone.
    std::optional<std::size_t> undoneFamily = std::nullopt;
};

// One reading undone over a line, stretch by stretch. A segment is a run of
// characters the reading page has bytes for; its bytes are read back in the
// written page, and an island is a run of its characters whose bytes all
// decode there. Each island that gives other text is taken when the text is
// clearly more plausible (and, unjudged, when it lost nothing).
class Undo {
public:
    Undo(const Tables& t, const Line& line, const PageTable& written, const PageTable& read, UndoOptions options)
        : t_(t), line_(line.text), whole_(line), written_(written), options_(options),
          bytesOf_(options.lastChoice ? read.lastBytesOf : read.bytesOf), bytes_(line.bytesIn(read, options.lastChoice))
    {
    }

    // Whether the line may read back as other text. Not where the reading
    // page reads no character of the line above ASCII but U+FFFD: ASCII
    // reads back as itself in every page written, and a lost byte as U+FFFD
    // again.
    bool mayChange() const
    {
        return std::any_of(line_.begin(), line_.end(),
                           [&](char32_t c) {
                               return c >= 0x80 && c <= 0xFFFF && c != replacementCharacter && bytesOf_[c] != 0;
                           }) &&
               (written_.kind != PageTable::Kind::utf8 || mayHoldUtf8());
    }

    Attempt run()
    {
        if (!mayChange())
            return {};
        for (Scratch::Taken* taken : {&scratch_.judged, &scratch_.unjudged}) {
            taken->replaced.clear();
            taken->replacements.clear();
        }
        unreadLatin_ = std::any_of(line_.begin(), line_.end(),
                                   [&](char32_t c) { return scriptOf(c) == Script::latinExtra && unread(c); });
        for (std::size_t i = 0; i < line_.size();) {
            const std::size_t first = i;
            bool above = false; // a character above ASCII
            i = segmentEnd(first, above);
            if (i > first && above)
                readSegment(first, i);
            if (i < line_.size())
                ++i; // a character the reading page has no bytes for
        }
        if (a_.changed) {
            finish(scratch_.judged, a_);
            a_.gain = islandGain_ - undecodedCost * static_cast<std::int64_t>(a_.undecoded);
        }
        if (unjudged_.changed)
            finish(scratch_.unjudged, unjudged_);
        return std::move(a_);
    }

    // What the text of the reading, however its islands are taken, costs
    // at least, found before any is judged; stops at `bound`. A block that
    // reads as other text costs at least the least of what its characters
    // and what it reads as cost on their own; a character no reading changes
    // (one outside a segment, or in a block that reads as itself or not at
    // all) after another such what it costs in the line (Line::leastSteps),
    // and the first of a run what it costs on its own.
    std::uint32_t leastCost(std::uint32_t bound)
    {
        const TextModel& model = t_.model;
        const std::vector<std::uint32_t>& steps = whole_.leastSteps();
        std::uint32_t total = 0;
        bool keptBefore = false;
        const auto kept = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                total += i == 0 || keptBefore || i > from ? steps[i] : model.leastCostOf(line_[i]);
            keptBefore = keptBefore || to > from;
        };
        for (std::size_t i = 0; i < line_.size() && total < bound;) {
            const std::size_t first = i;
            bool above = false;
            i = segmentEnd(first, above);
            if (!above) {
                kept(first, i);
            } else {
                forEachBlock(first, i, [&](std::size_t from, std::size_t to, std::span<const Token> tokens, bool good) {
                    const auto reads = [](const Token& x, char32_t c) { return x.character == c; };
                    const auto at = line_.begin() + static_cast<std::ptrdiff_t>(from);
                    const bool same = tokens.size() == to - from && std::equal(tokens.begin(), tokens.end(), at, reads);
                    if (!good || same) {
                        kept(from, to);
                        return;
                    }
                    std::uint32_t before = 0, after = 0;
                    for (std::size_t j = from; j < to; ++j)
                        before += model.leastCostOf(line_[j]);
                    for (const Token& x : tokens)
                        after += model.leastCostOf(x.character);
                    total += std::min(before, after);
                    keptBefore = false;
                });
            }
            if (i < line_.size()) {
                kept(i, i + 1); // a character the reading page has no bytes for
                ++i;
            }
        }
        if (keptBefore && !line_.empty())
            total += steps[line_.size()];
        return total;
    }

    // After run(), with alsoUnjudged: the reading that took every stretch
    // that lost nothing.
    Attempt unjudged() { return std::move(unjudged_); }

private:
    // Reused from call to call: a line is tried dozens of times.
    struct Scratch {
        std::vector<Token> tokens;
        std::u32string candidate;
        // The islands one way of taking them takes: line[from, to) by
        // replacements[at, at + size).
        struct Replaced {
            std::size_t from, to, at, size;
        };
        struct Taken {
            std::vector<Replaced> replaced;
            std::u32string replacements;
        };
        Taken judged, unjudged;
        // Where the island's candidate differs from the line: line[from, to)
        // by candidate[at, end), in order, each a character or more apart.
        struct Changed {
            std::size_t from, to, at, end;
        };
        std::vector<Changed> changed;
        std::vector<TextModel::Edit> edits;
    };

    // Whether the line's bytes in the reading page may read back as other
    // text in UTF-8: a lead byte before a continuation byte or a byte the
    // reading lost (U+FFFD), a lost byte before a continuation byte (both of
    // one character, lost whole), or a character read from an ASCII byte. A
    // line without one reads back as it is.
    bool mayHoldUtf8() const
    {
        int before = 0;
        const auto follows = [&](int b) {
            const bool start = (before >= 0xC2 && before <= 0xF4 && (isContinuation(b) || b == gap)) ||
                               (before == gap && isContinuation(b));
            before = b;
            return start;
        };
        for (char32_t c : line_) {
            if (c == replacementCharacter) {
                if (follows(gap))
                    return true;
                continue;
            }
            const std::uint16_t v = c < 0x80 ? static_cast<std::uint16_t>(c) : c <= 0xFFFF ? bytesOf_[c] : 0;
            if (c >= 0x80 && v > 0 && v < 0x80)
                return true; // a character read from an ASCII byte
            if ((v > 0xFF && follows(v >> 8)) || follows(v & 0xFF))
                return true;
        }
        return false;
    }

    // A letter the reading page has no bytes for: it was never read so.
    bool unread(char32_t c) const
    {
        return scriptOf(c) != Script::blank && c >= 0x80 && (c > 0xFFFF || bytesOf_[c] == 0);
    }

    // Where the segment that starts at `first` ends, and whether it holds a
    // character above ASCII.
    std::size_t segmentEnd(std::size_t first, bool& above) const
    {
        const std::vector<std::uint32_t>& starts = bytes_.starts;
        std::size_t i = first;
        for (; i < line_.size() && starts[i + 1] > starts[i]; ++i)
            above = above || line_[i] >= 0x80;
        return i;
    }

    // The segment line[first, last) read back in the written page, block by
    // block. A block with an undecodable byte ends the island before it.
    void readSegment(std::size_t first, std::size_t last)
    {
        islandStart_ = first;
        islandLost_ = 0;
        islandReplacements_ = 0;
        scratch_.candidate.clear();
        scratch_.changed.clear();
        forEachBlock(first, last, [&](std::size_t from, std::size_t to, std::span<const Token> tokens, bool good) {
            if (good) {
                const std::size_t at = scratch_.candidate.size();
                for (const Token& x : tokens) {
                    scratch_.candidate += x.character;
                    islandLost_ += x.kind == Token::Kind::lost;
                    islandReplacements_ += x.kind == Token::Kind::ok && x.character == replacementCharacter;
                }
                noteChange(from, to, at);
            } else {
                ++a_.undecoded;
                closeIsland(from);
                islandStart_ = to;
            }
        });
        closeIsland(last);
    }

    // The segment line[first, last) read back in the written page and cut
    // in blocks: a block ends where a character boundary and a token
    // boundary meet. `block(from, to, tokens, good)` for each, in order:
    // line[from, to) read as `tokens`, good where none is undecodable.
    template <class Block>
    void forEachBlock(std::size_t first, std::size_t last, Block block)
    {
        // Each character's first byte, counted from the segment's.
        const std::uint32_t* const starts = bytes_.starts.data() + first;
        const std::uint32_t base = starts[0];
        const std::span<const int> bytes(bytes_.bytes.data() + base, starts[last - first] - base);
        std::vector<Token>& tokens = scratch_.tokens;
        tokens.clear();
        if (written_.kind == PageTable::Kind::utf8)
            decodeUtf8(bytes, tokens);
        else
            decodePage(written_, bytes, tokens);
        std::size_t k = 0, tk = 0;
        while (k < last - first) {
            const std::size_t blockChars = k;
            const std::size_t blockTokens = tk;
            std::uint32_t charEnd = starts[k + 1] - base;
            std::uint32_t tokenEnd = tokens[tk].end;
            ++k;
            ++tk;
            while (charEnd != tokenEnd) {
                if (charEnd < tokenEnd)
                    charEnd = starts[++k] - base;
                else
                    tokenEnd = tokens[tk++].end;
            }
            const std::span<const Token> read(tokens.data() + blockTokens, tk - blockTokens);
            const bool good =
                std::none_of(read.begin(), read.end(), [](const Token& x) { return x.kind == Token::Kind::error; });
            block(first + blockChars, first + k, read, good);
        }
    }

    // A block of the island, line[from, to), read back as candidate[at, ...):
    // where it reads as other text, a change to the island.
    void noteChange(std::size_t from, std::size_t to, std::size_t at)
    {
        const std::u32string& candidate = scratch_.candidate;
        if (candidate.size() - at == to - from) {
            // A block is a character or two: a call to compare them costs
            // more than the comparison.
            std::size_t i = 0;
            while (i < to - from && candidate[at + i] == line_[from + i])
                ++i;
            if (i == to - from)
                return;
        }
        std::vector<Scratch::Changed>& changed = scratch_.changed;
        if (!changed.empty() && changed.back().to == from) {
            changed.back().to = to;
            changed.back().end = candidate.size();
        } else {
            changed.push_back({from, to, at, candidate.size()});
        }
    }

    // The island line[islandStart_, end), read back as scratch_.candidate:
    // unless it is clean text, judged and, where it lost nothing, taken
    // unjudged too (with options_.alsoUnjudged).
    void closeIsland(std::size_t end)
    {
        const std::u32string& candidate = scratch_.candidate;
        const std::u32string_view original = line_.substr(islandStart_, end - islandStart_);
        if (!candidate.empty() && !scratch_.changed.empty() && !clean(original, islandStart_)) {
            judgeIsland(end);
            if (options_.alsoUnjudged && islandLost_ == 0)
                take(scratch_.unjudged, unjudged_, end);
        }
        scratch_.candidate.clear();
        scratch_.changed.clear();
        islandLost_ = 0;
        islandReplacements_ = 0;
    }

    // The island line[islandStart_, end), read back as scratch_.candidate,
    // taken when it is clearly more plausible, judged with a neighbour on
    // each side as the line will read: by the pooled model and by the
    // model of the line's family of languages ("listê" is no Polish, though
    // French has "tê"): the larger gain counts.
    void judgeIsland(std::size_t end)
    {
        const std::u32string& candidate = scratch_.candidate;
        std::vector<TextModel::Edit>& edits = scratch_.edits;
        edits.clear();
        for (const Scratch::Changed& c : scratch_.changed)
            edits.push_back({c.from, c.to, std::u32string_view(candidate).substr(c.at, c.end - c.at)});
        // What the island gains by one model, with what its letters do to
        // how mixed the line's scripts are (a Han character in a Latin line
        // gone); exact where it reaches the margin.
        const std::int64_t credit = replacedInTextCredit * islandReplacements_ + mixGain(edits);
        const auto gain = [&](std::size_t model) {
            return credit + t_.model.costChange(line_, whole_.running(model), edits, model, islandMargin - credit);
        };
        const std::int64_t pooled = gain(TextModel::pooled);
        const std::size_t family = whole_.family();
        std::int64_t islandGain = family == TextModel::pooled ? pooled : std::max(pooled, gain(family));
        if (const std::optional<std::size_t> undone = options_.undoneFamily;
            undone && *undone != family && *undone != TextModel::pooled)
            islandGain = std::max(islandGain, gain(*undone));
        if (islandGain >= islandMargin) {
            take(scratch_.judged, a_, end);
            islandGain_ += islandGain;
        }
    }

    // What the line's scripts cost less mixed with `edits` made.
    std::int64_t mixGain(const std::vector<TextModel::Edit>& edits) const
    {
        TextModel::Letters after = whole_.letters();
        for (const TextModel::Edit& e : edits) {
            for (char32_t c : line_.substr(e.from, e.to - e.from))
                TextModel::count(after, c, -1);
            for (char32_t c : e.by)
                TextModel::count(after, c, 1);
        }
        return static_cast<std::int64_t>(whole_.mixCost()) - static_cast<std::int64_t>(TextModel::scriptMixCost(after));
    }

    // The island line[islandStart_, end) taken, as scratch_.candidate reads
    // it, by one way of taking islands.
    void take(Scratch::Taken& taken, Attempt& a, std::size_t end)
    {
        const std::u32string& candidate = scratch_.candidate;
        taken.replaced.push_back({islandStart_, end, taken.replacements.size(), candidate.size()});
        taken.replacements += candidate;
        a.lost += islandLost_;
        a.replacedInText += islandReplacements_;
        a.changed = true;
    }

    // Whether the stretch `original` (at line[at]) is clean text that the
    // candidate would change: where it differs, it lies in a word with a
    // letter never read through this page ("đường": ư was not read as 1250,
    // so neither was đ), or it changes accented letters in a line that holds
    // such letters (Vietnamese "tùy" beside "chọn" was not ů read as 1252,
    // nor "đây" р read as 1250), unless it gives CJK text back.
    bool clean(std::u32string_view original, std::size_t at) const
    {
        const std::u32string& candidate = scratch_.candidate;
        const auto [firstOld, firstNew] =
            std::mismatch(original.begin(), original.end(), candidate.begin(), candidate.end());
        const auto [lastOld, lastNew] =
            std::mismatch(original.rbegin(), std::make_reverse_iterator(firstOld), candidate.rbegin(),
                          std::make_reverse_iterator(firstNew));
        const std::size_t from = at + static_cast<std::size_t>(firstOld - original.begin());
        const std::size_t to = at + original.size() - static_cast<std::size_t>(lastOld - original.rbegin());
        for (std::size_t j = from; j > 0 && scriptOf(line_[j - 1]) != Script::blank; --j)
            if (unread(line_[j - 1]))
                return true;
        for (std::size_t j = to; j < line_.size() && scriptOf(line_[j]) != Script::blank; ++j)
            if (unread(line_[j]))
                return true;
        const auto accented = [](char32_t x) { return scriptOf(x) == Script::latinExtra; };
        return unreadLatin_ && std::any_of(line_.begin() + static_cast<std::ptrdiff_t>(from),
                                           line_.begin() + static_cast<std::ptrdiff_t>(to), accented) &&
               std::none_of(firstNew, lastNew.base(), [](char32_t x) { return isCjk(scriptOf(x)); });
    }

    // The line with the islands one way took.
    void finish(const Scratch::Taken& taken, Attempt& a) const
    {
        std::size_t at = 0;
        for (const Scratch::Replaced& r : taken.replaced) {
            a.text += line_.substr(at, r.from - at);
            a.text += std::u32string_view(taken.replacements).substr(r.at, r.size);
            at = r.to;
        }
        a.text += line_.substr(at);
    }

    const Tables& t_;
    std::u32string_view line_;
    const Line& whole_;
    const PageTable& written_;
    UndoOptions options_;
    const std::vector<std::uint16_t>& bytesOf_;
    const LineBytes& bytes_;
    bool unreadLatin_ = false;
    Attempt a_;        // the islands judged and taken, what they gain less the undecoded stretches
    Attempt unjudged_; // with alsoUnjudged, every island that lost nothing
    std::size_t islandStart_ = 0;
    std::size_t islandLost_ = 0;
    std::uint32_t islandReplacements_ = 0; // U+FFFD decoded from its own bytes
    std::int64_t islandGain_ = 0;          // what the islands taken gain, each judged with its neighbours
    Scratch& scratch_ = threadScratch();

    static Scratch& threadScratch()
    {
        thread_local Scratch scratch;
        return scratch;
    }
};

Attempt undo(const Tables& t, const Line& line, const PageTable& written, const PageTable& read,
             UndoOptions options = {})
{
    return Undo(t, line, written, read, options).run();
}

// The reading undone, and the one that takes every stretch that lost
// nothing: both from one pass over the line.
std::pair<Attempt, Attempt> undoJudgedAndNot(const Tables& t, const Line& line, const PageTable& written,
                                             const PageTable& read)
{
    Undo u(t, line, written, read, {.alsoUnjudged = true});
    Attempt judged = u.run();
    return {std::move(judged), u.unjudged()};
}

constexpr std::int64_t ambiguityMargin = 20;

constexpr std::string_view replacedBytes = "its bytes were already replaced (U+FFFD) when it was read";

// A line gets a closer look when a character costs this much more after the
// one before it than on its own ("Ã¨", "iê"), or a character above ASCII
// this much on its own ("¸", a C1 control). Chosen on 2,700 lines of the
// tuning half of `make bench-fix` in nine languages and 11,633 garblings of
// them (UTF-8 read as 1252, 936, 1251 and 949, GBK as 1252, 1250 as 1252):
// by the pooled model, 7 garbled lines pass unseen, nearly all letters for
// letters (which the line's own model then sees), and 16 % of the clean.
// Latin letters on their own were later judged in the language that uses
// them most: no repair on either half changed, and clean lines with a
// letter one language seldom uses (French "coûte") are no longer searched.
constexpr std::int32_t oddInContext = 25;
constexpr std::uint32_t oddAlone = 120;

// What a reading costs before its text is judged, by how much less often
// text is garbled so than UTF-8 read as 1252, ISO-8859-1 or 936 (the common
// garblings, which cost nothing). Chosen on the tuning half of
// `make bench-fix`: the least, in steps of half a nat, that keeps its clean
// lines, short and mixed ones included, as they are. Letters for letters
// was chosen so again once the models learned what signs cost from all the
// text (it was 6.5 nats, where "£129.20 połączenie" read as 1250's Ł at 6):
// the tuning half stays clean down to 2 nats, but at 3.5 the clean texts of
// the unit rows, chosen to trip repairers, do not ("Ôôô VIDA MINHA" reads
// as 1251), so 4. UTF-8 read as 950 was chosen later, on its own: at 2
// nats, as the others, a price in a Latin line ("£1789.40", whose £ reads
// as 瞿 in 950) gains too little to be repaired (91 % of the tuning half's
// mixed lines of that pair repaired exactly); at half a nat, 96 %, and the
// clean lines stay as they are; at none, a lost byte before a Chinese
// character read again as 950 ("�要" as "�n", a unit row) wins a second
// round. 932 and 949 at none repaired no more of the tuning half, and
// recovered a tenth of a point less of some pairs' lost characters. One
// page of Latin letters read as another was chosen on its own later: at
// 3.5 nats its short lines of the tuning half are repaired exactly 97.2 %
// (96.0 % at 4), the same down to 2.5, where the clean unit rows still
// stay as they are; at 2 a clean one ("a irmã e a manhã") reads as 1250.
// 3.5 is the most that gains it.
struct PriorCost {
    std::int64_t utf8AsOther = 20;          // UTF-8 read as 932, 949, 1250, 1251...
    std::int64_t utf8AsBig5 = 5;            // UTF-8 read as 950
    std::int64_t doubleByteAsSingle = 80;   // GBK, Big5... read as 1252: two symbols make a character
    std::int64_t doubleByteAsDouble = 30;   // GBK read as Big5...
    std::int64_t singleByte = 40;           // 1251 read as 1252...: letters for letters
    std::int64_t latinForLatin = 35;        // 1250 read as 1252, and 1252 as 1250
};
constexpr PriorCost priorCosts;

// A single-byte page whose upper half is mostly Latin letters (1250, 1252,
// ISO-8859-1...), not Cyrillic or Greek.
bool latinPage(const PageTable& page)
{
    if (page.kind != PageTable::Kind::single)
        return false;
    const auto latin = std::count_if(page.single.begin() + 0xC0, page.single.end(),
                                     [](char16_t c) { return c != none && scriptOf(c) == Script::latinExtra; });
    return latin > 0x20;
}

// What undoing `written` read as `read` costs before its text is judged.
std::int64_t priorCost(const PageTable& written, const PageTable& read)
{
    using Kind = PageTable::Kind;
    switch (written.kind) {
    case Kind::utf8:
        if (read.number == 950)
            return priorCosts.utf8AsBig5;
        return read.number == 1252 || read.number == 28591 || read.number == 936 ? 0 : priorCosts.utf8AsOther;
    case Kind::single:
        return latinPage(written) && latinPage(read) ? priorCosts.latinForLatin : priorCosts.singleByte;
    case Kind::dual:
        break;
    }
    return read.kind == Kind::single ? priorCosts.doubleByteAsSingle : priorCosts.doubleByteAsDouble;
}

constexpr std::u32string_view hotMemory = U"\u70EB\u70EB";    // 烫烫: bytes CC CC
constexpr std::u32string_view clearedHeap = U"\u5C6F\u5C6F";  // 屯屯: bytes CD CD

// Tables::readable and Tables::readers, from the pages the pairs read in.
void findReaders(Tables& t)
{
    t.readable.assign(0x10000, false);
    t.readable[replacementCharacter] = true;
    t.readers.assign(0x10000, 0);
    std::vector<bool> reading(t.pages.size(), false); // each page that reads some pair, once
    for (const Tables::Pair& pair : t.pairs)
        reading[pair.read] = true;
    for (std::size_t page = 0; page < t.pages.size(); ++page) {
        if (!reading[page])
            continue;
        const std::vector<std::uint16_t>& bytesOf = t.pages[page].bytesOf;
        for (std::size_t c = 0x80; c < bytesOf.size(); ++c)
            if (bytesOf[c] != 0) {
                t.readable[c] = true;
                t.readers[c] |= static_cast<std::uint16_t>(1u << page);
            }
    }
}

} // namespace

Repairer::Repairer() : Repairer(Options{}) {}

Repairer::Repairer(Options options)
{
    auto t = std::make_unique<Tables>();
    t->exhaustive = options.exhaustive;
    static constexpr unsigned numbers[] = {65001, 936, 950, 932, 949, 874,  1250, 1251,
                                           1252,  1253, 1254, 1255, 1256, 1257, 1258, 28591};
    static_assert(std::size(numbers) <= 16, "a page is a bit of Tables::readers");
    for (unsigned number : numbers)
        if (isSupportedCodePage(number))
            t->pages.push_back(tableOf(CodePage::open(number)));
    auto index = [&](unsigned number) -> std::optional<std::size_t> {
        const PageTable* p = t->page(number);
        return p ? std::optional(static_cast<std::size_t>(p - t->pages.data())) : std::nullopt;
    };
    struct Readers {
        unsigned readAs;
        std::initializer_list<unsigned> written;
    };
    static const Readers readers[] = {
        {1252, {65001, 936, 950, 932, 949, 1250, 1251, 1253}},
        {28591, {65001, 936, 950, 932, 949, 1250, 1251, 1253}},
        {1251, {65001, 1252, 1250}},
        {1250, {65001, 1252, 1251}},
        {936, {65001, 950, 932, 949}},
        {950, {65001, 936}},
        {932, {65001, 936}},
        {949, {65001, 936}},
        {874, {65001}},
        {1253, {65001}},
        {1254, {65001}},
        {1255, {65001}},
        {1256, {65001}},
        {1257, {65001}},
        {1258, {65001}},
    };
    for (const Readers& r : readers) {
        const auto read = index(r.readAs);
        for (unsigned w : r.written) {
            const auto written = index(w);
            if (read && written)
                t->pairs.push_back({*written, *read, priorCost(t->pages[*written], t->pages[*read]),
                                    latinPage(t->pages[*written]) && latinPage(t->pages[*read])});
        }
    }
    findReaders(*t);
    tables_ = std::move(t);
}

Repairer::~Repairer() = default;

namespace {

// A line mostly of Chinese, Japanese or Korean letters that some of its
// characters give away (rare characters and pairs make most clean Chinese
// lines look odd) is still cleared when the model finds it plausible
// throughout: when it costs less than this, in tenths of a nat, per
// character above ASCII in the family it reads best in. Chosen on the
// tuning half of `make bench-fix`: 1 nat below the least that such a line
// repaired there costs (9.97 nats); it clears 519 of the 553 clean lines
// there that look odd and keeps every line repaired. Lines of other scripts
// are not cleared so: a short garbling in Cyrillic letters ("еёёжёё") can
// cost as little per character as clean text.
constexpr std::uint32_t plausibleCjkCost = 90;

// Whether such a line is cleared (where it is not, its judgement goes to
// `judged`, unless it is there already). `atMost`, where known, is what the
// line costs at most; `letters`, where known, its letters.
bool plausibleCjk(const TextModel& model, std::u32string_view line, std::optional<TextModel::Judgement>& judged,
                  std::optional<std::uint32_t> atMost, const std::optional<TextModel::Letters>& letters)
{
    const auto above = std::count_if(line.begin(), line.end(), [](char32_t c) { return c >= 0x80; });
    const auto bound = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{plausibleCjkCost} * static_cast<std::uint64_t>(above), TextModel::unbounded));
    if (judged)
        return judged->cost < bound;
    if ((atMost && *atMost < bound) || model.costsLess(line, bound, letters ? &*letters : nullptr))
        return true;
    judged = letters ? model.judge(line, *letters) : model.judge(line);
    return false;
}

// What is known of a line before it is asked whether it is suspicious.
struct Seen {
    // What it costs at most, and whether it is mostly CJK, where known.
    std::optional<std::uint32_t> atMost = std::nullopt;
    std::optional<bool> cjk = std::nullopt;
    // Whether its U+FFFD are evidence: not where an earlier repair of the
    // line lost those bytes.
    TextModel::Lost lost = TextModel::Lost::evidence;
};

// Whether the line could hold a garbling (Repairer::suspicious); where the
// line had to be judged to tell, its judgement goes to `judged` (unless it
// is known already), for the search to start from.
bool suspicious(const Tables& t, std::u32string_view line, std::optional<TextModel::Judgement>& judged,
                Seen seen = {})
{
    const TextModel& model = t.model;
    const auto odd = [&](std::size_t family) {
        const TextModel::Oddity o = model.oddity(line, family, t.readable, seen.lost);
        return o.inContext >= oddInContext || o.alone >= oddAlone;
    };
    std::optional<bool> cjk = seen.cjk;
    // Whether most of the line's letters are Chinese, Japanese or Korean
    // (most such lines look odd: whether they are cleared is asked first).
    std::optional<TextModel::Letters> letters;
    if (!cjk) {
        letters = TextModel::lettersOf(line);
        cjk = TextModel::mostlyCjk(*letters);
    }
    if (*cjk && plausibleCjk(model, line, judged, seen.atMost, letters))
        return false;
    if (odd(TextModel::pooled))
        return true;
    // A line whose characters above ASCII are all Latin letters may be one
    // single-byte page read as another, letters for letters: what the pooled
    // model takes for another language's letters ("siê" is French enough)
    // the model of the line's own language does not, and a line that reads
    // best in no language's model ("wiêc podczas" is neither Polish nor
    // French) has letters of two.
    const auto asciiOrLatin = [](char32_t c) { return c < 0x80 || scriptOf(c) == Script::latinExtra; };
    if (!std::all_of(line.begin(), line.end(), asciiOrLatin))
        return false;
    if (!judged)
        judged = model.judge(line);
    return judged->family == TextModel::pooled || odd(judged->family);
}

} // namespace

bool Repairer::suspicious(std::u32string_view line) const
{
    std::optional<TextModel::Judgement> judged;
    return durerur::suspicious(*tables_, line, judged);
}

namespace {

// The code points of a line, in a buffer reused from line to line.
std::u32string_view codePointsOnce(std::string_view utf8)
{
    thread_local std::u32string line;
    codePointsOf(utf8, line);
    return line;
}

} // namespace

bool Repairer::suspicious(std::string_view utf8) const
{
    return !isAscii(utf8) && suspicious(codePointsOnce(utf8));
}

LineRepair Repairer::repair(std::string_view utf8) const
{
    return isAscii(utf8) ? LineRepair{} : repair(codePointsOnce(utf8));
}

namespace {

// One round of the repair: every pair of pages tried on the line as it now
// stands, and the reading that gains most, unless another reading that gives
// other text gains about as much.
class Round {
public:
    // `judged`: the judgement of `current` where it is known already.
    Round(const Tables& t, std::u32string_view current, std::size_t done,
          std::optional<TextModel::Judgement> judged = {})
        : t_(t), current_(current), done_(done), judged_(judged)
    {
    }

    struct Choice {
        std::optional<Attempt> best;
        std::vector<Garbling> steps;
        bool ambiguous = false;
    };

    Choice choose()
    {
        const Line line(t_.model, current_, judged_);
        // The pages that have bytes for some character of the line above
        // ASCII but U+FFFD: only a pair read in one of them can change it.
        std::uint32_t readers = 0;
        for (char32_t c : line.text)
            if (c >= 0x80 && c <= 0xFFFF && c != replacementCharacter)
                readers |= t_.readers[c];
        for (const Tables::Pair& pair : t_.pairs) {
            if (!(readers >> pair.read & 1) || partOfBest(line, pair) || (!t_.exhaustive && outOfReach(line, pair)))
                continue;
            const PageTable& written = t_.pages[pair.written];
            const PageTable& read = t_.pages[pair.read];
            const Garbling step{written.number, read.number};
            const bool twice = this->twice(written, read);
            Attempt a, first;
            if (twice)
                std::tie(a, first) = undoJudgedAndNot(t_, line, written, read);
            else
                a = undo(t_, line, written, read, {.undoneFamily = undoneFamily(line, pair)});
            // Where the reading page has two byte pairs for some character
            // of the line, the choice that reads better is taken.
            if (hasTwoWays(line, read)) {
                Attempt other = undo(t_, line, written, read, {.lastChoice = true});
                if (other.changed && a.changed) {
                    settle(a, line, pair.prior);
                    settle(other, line, pair.prior);
                }
                if (other.changed && (!a.changed || other.gain > a.gain))
                    a = std::move(other);
            }
            consider(std::move(a), line, {step}, pair.prior);
            if (twice)
                twoRounds(line, std::move(first), written, read, step, pair.prior);
        }
        return std::move(choice_);
    }

private:
    // Whether the pair reads the line as part of the best reading so far,
    // which decoded every stretch it read: the same page written, read in a
    // single-byte page that has bytes for none of the line's characters but
    // those the best reading's page reads from the same bytes (ISO-8859-1
    // after 1252, 1257 after 1252 for a line of ä and ¸). Its reading undoes
    // only part of what the best one undoes, and is one reading with it:
    // it cannot make the choice ambiguous, and cuts the best one's stretches
    // only where it cannot read a character. Where the best reading left a
    // stretch undecoded, the pair is tried: it may read the line without
    // that stretch ("Â¿...…?" is ISO-8859-1's, which cannot read "…").
    bool partOfBest(const Line& line, const Tables::Pair& pair) const
    {
        if (!choice_.best || choice_.best->undecoded > 0 || choice_.steps.size() != 1 ||
            choice_.steps[0].written != t_.pages[pair.written].number)
            return false;
        const PageTable& read = t_.pages[pair.read];
        const PageTable* best = t_.page(choice_.steps[0].readAs);
        if (!best || best->kind != PageTable::Kind::single || read.kind != PageTable::Kind::single)
            return false;
        return std::all_of(line.text.begin(), line.text.end(), [&](char32_t c) {
            if (c < 0x80 || c > 0xFFFF)
                return true;
            const std::uint16_t b = read.bytesOf[c];
            return b == 0 || b == best->bytesOf[c];
        });
    }

    // Whether no reading of `pair`, undone once or twice, can gain the
    // margin or come near the best reading so far, told before the pair is
    // tried from what their texts cost at least. Each keeps the characters the
    // pair cannot change: those the reading page has no bytes for (U+FFFD
    // aside), and ASCII (but a byte a page of two-byte characters may take
    // as a pair's trail, from firstTrail on), which cost at least what
    // TextModel::leastSteps says; read back once, the whole text costs at
    // least what Undo::leastCost says. A reading gains at most what the line
    // costs less that, with the credit of each U+FFFD it could read from its
    // own bytes (UTF-8's EF BF BD, an EF each; a code page's tables read
    // none).
    bool outOfReach(const Line& line, const Tables::Pair& pair)
    {
        const PageTable& written = t_.pages[pair.written];
        const PageTable& read = t_.pages[pair.read];
        std::optional<Kept>& known = kept_[pair.read];
        if (!known)
            known = kept(line, read);
        const bool dual = written.kind == PageTable::Kind::dual;
        const std::uint32_t keptCost = dual ? known->dualCost : known->cost;
        const std::int64_t replacements = written.kind == PageTable::Kind::utf8 ? known->replacements : 0;
        // What its text must cost at most.
        const std::int64_t most =
            static_cast<std::int64_t>(line.cost()) + replacedInTextCredit * replacements - pair.prior - needed();
        if (static_cast<std::int64_t>(keptCost) > most)
            return true;
        if (written.kind == PageTable::Kind::single && read.kind == PageTable::Kind::single &&
            static_cast<std::int64_t>(keptCost + leastChanged(line, written, read)) > most)
            return true;
        // Read back once, what the whole text costs at least. Not for a
        // reading undone twice: its first reading is seldom out of reach
        // (1252 and 1254 read most of a line alike), and is needed for the
        // second, which twoRounds() bounds.
        if (twice(written, read))
            return false;
        const auto bound = static_cast<std::uint32_t>(std::min<std::int64_t>(most + 1, TextModel::unbounded));
        const auto least = [&](bool lastChoice) {
            Undo u(t_, line, written, read, {.lastChoice = lastChoice});
            return u.mayChange() ? u.leastCost(bound) : bound;
        };
        return least(false) >= bound && (!hasTwoWays(line, read) || least(true) >= bound);
    }

    // What the characters a pair of single-byte pages may change cost at
    // least, without reading the line back: each is kept or read back as
    // the character of its byte in the written page (one page of letters
    // read as another changes a character for a character), so costs at
    // least the less of what the two cost anywhere. Undo::leastCost, which
    // counts kept runs by their steps, rules out more, at more cost; this
    // rules out most single-byte pairs on a line that is garbled otherwise.
    std::uint32_t leastChanged(const Line& line, const PageTable& written, const PageTable& read) const
    {
        const TextModel& model = t_.model;
        const auto readBack = [&](char32_t c, std::uint16_t b) {
            const char16_t back = written.single[b & 0xFF];
            return back != none ? model.leastCostOf(back) : model.leastCostOf(c);
        };
        std::uint32_t total = 0;
        for (char32_t c : line.text) {
            const std::uint16_t b = c >= 0x80 && c <= 0xFFFF && c != replacementCharacter ? read.bytesOf[c] : 0;
            if (b == 0)
                continue;
            std::uint32_t back = readBack(c, b);
            if (read.hasDuplicates)
                back = std::min(back, readBack(c, read.lastBytesOf[c]));
            total += std::min(model.leastCostOf(c), back);
        }
        return total;
    }

    // What the characters a pair cannot change cost at least, and how many
    // U+FFFD it may read from their own bytes where UTF-8 was written, by
    // the page it is read in (the same for all pairs read in it): where a
    // single-byte page or UTF-8 was written (`cost`), and where a page of
    // two-byte characters was, which may take ASCII as a trail (`dualCost`).
    struct Kept {
        std::uint32_t cost, dualCost;
        std::int64_t replacements;
    };
    Kept kept(const Line& line, const PageTable& read) const
    {
        const TextModel& model = t_.model;
        const std::vector<std::uint32_t>& steps = line.leastSteps();
        const std::size_t n = line.text.size();
        Kept k{0, 0, 0};
        bool keptBefore = false, dualKeptBefore = false;
        const auto efBytes = [](std::uint16_t v) { return (v >> 8 == 0xEF) + ((v & 0xFF) == 0xEF); };
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = line.text[i];
            const std::uint16_t v = c >= 0x80 && c <= 0xFFFF ? read.bytesOf[c] : 0;
            bool kept = false, dualKept = false;
            if (c < 0x80) {
                kept = true;
                dualKept = c < firstTrail;
            } else if (c != replacementCharacter && v != 0) {
                k.replacements += std::max(efBytes(v), read.hasDuplicates ? efBytes(read.lastBytesOf[c]) : 0);
            } else {
                kept = dualKept = c != replacementCharacter;
            }
            if (kept || dualKept) {
                const std::uint32_t alone = model.leastCostOf(c);
                if (kept)
                    k.cost += i == 0 || keptBefore ? steps[i] : alone;
                if (dualKept)
                    k.dualCost += i == 0 || dualKeptBefore ? steps[i] : alone;
            }
            keptBefore = kept;
            dualKeptBefore = dualKept;
        }
        k.cost += keptBefore ? steps[n] : 0;
        k.dualCost += dualKeptBefore ? steps[n] : 0;
        return k;
    }

    // What a reading must gain, its prior taken away, to count: the margin,
    // and to come near the best reading so far.
    std::int64_t needed() const
    {
        return choice_.best ? std::max(lineMargin, choice_.best->gain - ambiguityMargin + 1) : lineMargin;
    }

    // UTF-8 read as a single-byte page in the first two rounds: the first
    // reading undone may be still garbled, so the two are judged together.
    bool twice(const PageTable& written, const PageTable& read) const
    {
        return done_ < 2 && written.kind == PageTable::Kind::utf8 && read.kind == PageTable::Kind::single;
    }

    // Whether the reading page has two byte pairs for some character of the
    // line, and the repair tries both.
    static bool hasTwoWays(const Line& line, const PageTable& read)
    {
        const auto twoWays = [&](char32_t c) { return c <= 0xFFFF && read.bytesOf[c] != read.lastBytesOf[c]; };
        return read.hasDuplicates && std::any_of(line.text.begin(), line.text.end(), twoWays);
    }

    // One page of Latin letters read as another changes letters for
    // letters, and may change the language the line reads in ("sã" is
    // Portuguese, "să" Romanian): where the line with every letter read back
    // could gain the margin, and come near the best reading so far, its
    // stretches are judged also in the family it then reads best in.
    std::optional<std::size_t> undoneFamily(const Line& line, const Tables::Pair& pair) const
    {
        if (!pair.latinForLatin)
            return std::nullopt;
        const PageTable& written = t_.pages[pair.written];
        const PageTable& read = t_.pages[pair.read];
        thread_local std::u32string undone;
        undone.clear();
        bool changed = false;
        for (char32_t c : line.text) {
            const std::uint16_t b = c >= 0x80 && c <= 0xFFFF ? read.bytesOf[c] : 0;
            const char16_t back = b != 0 ? written.single[b & 0xFF] : none;
            undone += back != none ? char32_t{back} : c;
            changed = changed || (back != none && back != c);
        }
        const std::optional<std::uint32_t> bound = costBound(line.cost(), pair.prior + needed() - lineMargin);
        if (!changed || !bound)
            return std::nullopt;
        const TextModel::Judgement j = t_.model.judge(undone, *bound);
        return j.cost < *bound ? std::optional(j.family) : std::nullopt;
    }

    // `first`: the reading undone once, every stretch that lost nothing taken.
    void twoRounds(const Line& line, Attempt first, const PageTable& written, const PageTable& read, Garbling step,
                   std::int64_t prior)
    {
        if (!first.changed)
            return;
        const std::optional<std::uint32_t> bound = costBound(line.cost(), 2 * prior);
        if (!bound)
            return;
        // Not tried where its text cannot cost little enough to count.
        const Line again(t_.model, first.text);
        Undo u(t_, again, written, read, {});
        const std::int64_t most = static_cast<std::int64_t>(line.cost()) - 2 * prior - needed();
        if (most < 0 || !u.mayChange() || (!t_.exhaustive && u.leastCost(static_cast<std::uint32_t>(most + 1)) > most))
            return;
        Attempt second = u.run();
        if (!second.changed)
            return;
        second.judged = t_.model.judge(second.text, *bound);
        second.gain = static_cast<std::int64_t>(line.cost()) - second.judged->cost;
        second.settled = true;
        second.lost = std::max(first.lost, second.lost);
        consider(std::move(second), line, {step, step}, 2 * prior);
    }

    // The cost a reading's text must stay below for the reading to gain
    // lineMargin over a line that costs `lineCost` once `taken` (its prior,
    // less what it is credited) is taken from its gain; none when no text
    // can.
    static std::optional<std::uint32_t> costBound(std::int64_t lineCost, std::int64_t taken)
    {
        const std::int64_t bound = lineCost - taken - lineMargin + 1;
        if (bound <= 0)
            return std::nullopt;
        return static_cast<std::uint32_t>(std::min<std::int64_t>(bound, TextModel::unbounded));
    }

    // What the reading undone over `line` gains: no more than its stretches
    // gain where they stand (text around a changed stretch is no evidence
    // for it), nor than the line as a whole gains. Exact where the gain
    // less `prior` reaches lineMargin; below it where it does not.
    void settle(Attempt& a, const Line& line, std::int64_t prior) const
    {
        if (a.settled)
            return;
        a.settled = true;
        const std::int64_t credit = replacedInTextCredit * static_cast<std::int64_t>(a.replacedInText) -
                                    undecodedCost * static_cast<std::int64_t>(a.undecoded);
        const std::optional<std::uint32_t> bound = costBound(line.cost(), prior - credit);
        if (!bound) {
            a.gain = std::min<std::int64_t>(a.gain, lineMargin + prior - 1);
            return;
        }
        a.judged = t_.model.judge(a.text, *bound);
        a.gain = std::min(a.gain, static_cast<std::int64_t>(line.cost()) - a.judged->cost + credit);
    }

    // `prior`: what the readings undone cost before their text is judged.
    // A reading whose gain cannot reach the margin, nor come near the best
    // reading's, is dropped before the whole line is judged.
    void consider(Attempt a, const Line& line, std::vector<Garbling> steps, std::int64_t prior)
    {
        if (!a.changed || a.gain - prior < needed())
            return;
        settle(a, line, prior);
        a.gain -= prior;
        if (a.gain < lineMargin)
            return;
        // Two readings that give different texts of about the same
        // plausibility cannot be told apart.
        std::optional<Attempt>& best = choice_.best;
        if (!best || a.gain > best->gain) {
            choice_.ambiguous = best && best->text != a.text && a.gain - best->gain < ambiguityMargin &&
                                !oneReading(steps, choice_.steps);
            best = std::move(a);
            choice_.steps = std::move(steps);
        } else if (best->text != a.text && best->gain - a.gain < ambiguityMargin &&
                   !oneReading(steps, choice_.steps)) {
            choice_.ambiguous = true;
        }
    }

    // Two readings of the same written page that take each of the line's
    // characters back to the same bytes, where both read it, are one
    // reading: the one that undoes more of the line is the better (1252 reads
    // all that ISO-8859-1 reads and more).
    bool oneReading(const std::vector<Garbling>& x, const std::vector<Garbling>& y) const
    {
        if (x.size() != 1 || y.size() != 1 || x[0].written != y[0].written)
            return false;
        const PageTable* px = t_.page(x[0].readAs);
        const PageTable* py = t_.page(y[0].readAs);
        if (!px || !py || px->kind != PageTable::Kind::single || py->kind != PageTable::Kind::single)
            return false;
        return std::all_of(current_.begin(), current_.end(), [&](char32_t c) {
            if (c < 0x80 || c > 0xFFFF)
                return true;
            const std::uint16_t bx = px->bytesOf[c], by = py->bytesOf[c];
            return bx == 0 || by == 0 || bx == by;
        });
    }

    const Tables& t_;
    std::u32string_view current_;
    std::size_t done_; // readings undone in earlier rounds
    std::optional<TextModel::Judgement> judged_;
    Choice choice_;
    // kept() per reading page, once asked.
    std::array<std::optional<Kept>, 16> kept_{};
};

// Why a line is left alone before any reading is tried, if it is.
std::string_view leftAloneBeforehand(std::u32string_view line)
{
    if (line.find(hotMemory) != std::u32string_view::npos || line.find(clearedHeap) != std::u32string_view::npos)
        return "uninitialised memory (bytes CC or CD) read as 936";
    return {};
}

// Half or more of its characters above ASCII U+FFFD: read as UTF-8 with its
// bytes replaced, nothing is left to repair (what survived is chance). Where
// every other character is one some reading gives (UTF-8 read as 949 by a
// reader that replaces what it cannot read leaves Hangul between its
// U+FFFD), two thirds or more: chosen on the tuning half of
// `make bench-fix`, the most that changes none of its lines beyond repair
// that were not changed before (at three quarters, seven are).
bool mostlyReplaced(const Tables& t, std::u32string_view line)
{
    std::size_t above = 0, replaced = 0;
    bool readable = true;
    for (char32_t c : line) {
        above += c >= 0x80;
        replaced += c == replacementCharacter;
        readable = readable && (c < 0x80 || (c <= 0xFFFF && t.readable[c]));
    }
    if (replaced == 0)
        return false;
    return readable ? replaced * 3 >= above * 2 : replaced * 2 >= above;
}

} // namespace

LineRepair Repairer::repair(std::u32string_view line, std::optional<Judged> known) const
{
    LineRepair result;
    result.leftAlone = leftAloneBeforehand(line);
    std::optional<TextModel::Judgement> judged;
    Seen seen;
    if (known && known->atMost)
        seen.atMost = known->cost;
    else if (known)
        judged = TextModel::Judgement{known->family, known->cost};
    seen.cjk = known ? known->mostlyCjk : std::nullopt;
    if (!result.leftAlone.empty() || !durerur::suspicious(*tables_, line, judged, seen))
        return result;
    if (mostlyReplaced(*tables_, line)) {
        result.leftAlone = replacedBytes;
        return result;
    }
    std::u32string current(line);
    std::vector<Garbling> undone;
    std::size_t lost = 0;
    while (undone.size() < 3) {
        // A later round only where the line still looks garbled away from
        // its U+FFFD: the bytes an earlier round lost, and those lost before
        // it, which that round saw already. Measured on both halves of
        // `make bench-fix`: no line repaired exactly before is repaired
        // otherwise, and a point more of the characters of lossy lines is
        // recovered (a later round read a line beside its lost bytes as
        // another page: 因此， read as 949 came back as "�A", read again as
        // 950).
        if (!undone.empty() && !durerur::suspicious(*tables_, current, judged, {.lost = TextModel::Lost::apart}))
            break;
        Round::Choice choice = Round(*tables_, current, undone.size(), judged).choose();
        if (!choice.best)
            break;
        if (choice.ambiguous) {
            if (undone.empty())
                result.leftAlone = "two readings are about as likely";
            break;
        }
        current = std::move(choice.best->text);
        // Its judgement, found where the reading was settled, is the next
        // round's: below the bound it was judged against, it is exact.
        judged = choice.best->judged;
        // A later round reads an earlier round's U+FFFD as lost again.
        lost = std::max(lost, choice.best->lost);
        undone.insert(undone.end(), choice.steps.begin(), choice.steps.end());
    }
    if (undone.empty()) {
        if (result.leftAlone.empty() && line.find(replacementCharacter) != std::u32string_view::npos)
            result.leftAlone = replacedBytes;
        return result;
    }
    result.changed = true;
    result.text = std::move(current);
    result.garblings.assign(undone.rbegin(), undone.rend());
    result.lost = lost;
    return result;
}

std::string describe(const LineRepair& repair)
{
    std::string out;
    for (const Garbling& g : repair.garblings) {
        if (!out.empty())
            out += ", then ";
        out += std::to_string(g.written) + " as " + std::to_string(g.readAs);
    }
    if (repair.lost > 0)
        out += " (" + std::to_string(repair.lost) + (repair.lost == 1 ? " character lost)" : " characters lost)");
    return out;
}

} // namespace durerur