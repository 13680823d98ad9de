#include "repair/decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <stdexcept>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "internal/lanes.h"
#include "internal/page_reading.h"
#include "internal/tables.h"
#include "internal/text_model.h"

namespace durerur {

using namespace repairing;

namespace {

// The pages a line of unknown bytes may be in, in the order that settles a
// tie between two that read it alike.
constexpr std::array<unsigned, 10> candidates{1252, 936, 932, 949, 950, 1250, 1251, 1253, 1254, 54936};

// GB18030 (54936), which reads all that GBK reads and more in sequences of
// four bytes, is tried only on a line that GBK leaves bytes of unread.
constexpr unsigned gb18030 = 54936;

// Costs are the model's, in tenths of a nat (ln of how many times more
// likely a text is). Chosen on the tuning half of `make bench-detect`.

// What a byte the page has no character for costs: a reading that leaves
// bytes unread is almost never the page the line was written in.
constexpr std::int64_t replacedCost = 150;

// What the best reading must gain over every reading that gives other text
// for the line to show its page clearly.
constexpr std::int64_t clearMargin = 60;

// What another page's reading must gain over the context page's for a line
// to be read in it instead.
constexpr std::int64_t switchMargin = 100;

// Above this cost per character, on average, a reading is no text (binary
// bytes, or a page none of the candidates is).
constexpr std::int64_t implausiblePerCharacter = 110;

std::size_t rank(unsigned page)
{
    return static_cast<std::size_t>(std::find(candidates.begin(), candidates.end(), page) - candidates.begin());
}

// `bytes` read in `page`, each byte it cannot read as U+FFFD, straight into
// the text, for every page a line may be in; `loneLead`, where given, says
// whether they end in a lead byte read alone (its trail may be to come).
PageGuesser::Reading readIn(const PageTable& page, std::string_view bytes, bool* loneLead = nullptr)
{
    PageGuesser::Reading r{page.number, std::u32string(bytes.size(), U'\0'), 0, 0};
    std::size_t n = 0;       // characters read
    unsigned lastLength = 0; // the bytes the last of them took
    for (std::size_t i = 0; i < bytes.size(); ++n) {
        const PageRead read = readAt(page, bytes, i);
        r.text[n] = read.character == none ? replacementCharacter : char32_t{read.character};
        r.replaced += read.character == none;
        i += read.length;
        lastLength = read.length;
    }
    r.text.resize(n);
    if (loneLead)
        *loneLead = lastLength == 1 && page.lead[static_cast<unsigned char>(bytes.back())];
    return r;
}

} // namespace

PageGuesser::PageGuesser(const Repairer& repairer) : t_(*repairer.tables_)
{
    if (isSupportedCodePage(gb18030))
        gb18030_.emplace(CodePage::open(gb18030));
    const auto least = [&](char16_t c) {
        const std::uint32_t cost = c == none ? replacedCost : t_.model.leastCostOf(c);
        if (cost > maxByteCost)
            throw std::logic_error("a character that costs more than maxByteCost at least");
        return static_cast<std::uint16_t>(cost);
    };
    for (unsigned number : candidates) {
        const PageTable* page = t_.page(number);
        if (!page)
            continue;
        if (page->kind == PageTable::Kind::single) {
            if (singleBytePages_.size() == laneCount)
                throw std::logic_error("more single-byte candidate pages than lanes");
            singleBytePages_.push_back(page);
            continue;
        }
        DoubleBytePage& p = doubleBytePages_.emplace_back(
            DoubleBytePage{page, std::vector<std::uint16_t>(0x10000, 0), std::vector<std::uint64_t>(0x10000 / 64, 0)});
        for (unsigned b = 0; b < 256; ++b)
            for (unsigned next = 0; next < 256; ++next) {
                const unsigned at = b << 8 | next;
                const char16_t c = page->lead[b] ? page->pair[at] : page->single[b];
                p.least[at] = static_cast<std::uint16_t>(least(c) | (c == none ? noneRead : 0));
                if (page->lead[b] && c != none)
                    p.pairs[at / 64] |= std::uint64_t{1} << at % 64;
            }
    }
    static_assert(std::tuple_size_v<decltype(singleByteLeast_)::value_type> == laneCount);
    singleByteLeast_.assign(256, {});
    for (unsigned b = 0; b < 256; ++b)
        for (std::size_t k = 0; k < singleBytePages_.size(); ++k)
            singleByteLeast_[b][k] = least(singleBytePages_[k]->single[b]);
}

PageGuesser::Pages PageGuesser::bitOf(unsigned page)
{
    return Pages{1} << rank(page);
}

unsigned PageGuesser::pageOf(Pages bit)
{
    return candidates[static_cast<std::size_t>(std::countr_zero(bit))];
}

std::optional<DecodedLine> PageGuesser::settledReading(std::string_view bytes, unsigned page, std::int64_t margin,
                                                       Pages& alike) const
{
    const PageTable* table = t_.page(page);
    if (!table || page == gb18030)
        return std::nullopt;
    Reading chosen = readIn(*table, bytes);
    if (chosen.replaced > 0)
        return std::nullopt;
    // What the line costs at most (in the family the model walks first,
    // most often its best) settles most lines: what they cost is plausible,
    // and no other page may read them the margin better. Only where it does
    // not is the line judged in full, and asked again.
    TextModel::Letters letters{};
    TextModel::Judgement judged = t_.model.judgeInFirstFamily(chosen.text, &letters);
    bool atMost = true;
    const auto settles = [&] {
        chosen.cost = judged.cost;
        alike = bitOf(page);
        const std::int64_t bound = chosen.cost - margin;
        return plausible(chosen) && singleBytePagesCostMore(bytes, page, chosen.text, bound, alike) &&
               doubleBytePagesCostMore(bytes, page, chosen.text, bound, alike);
    };
    if (!settles()) {
        const TextModel::Judgement best = t_.model.judge(chosen.text);
        if (best.cost == judged.cost)
            return std::nullopt; // the same question, the same answer
        judged = best;
        atMost = false;
        if (!settles())
            return std::nullopt;
    }
    return DecodedLine{page, std::move(chosen.text), 0, true, 0,
                       Repairer::Judged{judged.family, judged.cost, atMost, TextModel::mostlyCjk(letters)}};
}

bool PageGuesser::singleBytePagesCostMore(std::string_view bytes, unsigned page, std::u32string_view text,
                                          std::int64_t bound, Pages& alike) const
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The lanes whose least cost tells: a page that reads the line as
    // `text` is no other reading.
    std::array<bool, laneCount> open{};
    for (std::size_t k = 0; k < singleBytePages_.size(); ++k) {
        const PageTable& other = *singleBytePages_[k];
        if (other.number == page)
            continue;
        bool same = text.size() == bytes.size();
        for (std::size_t i = 0; same && i < bytes.size(); ++i)
            same = (other.single[byte(i)] == none ? replacementCharacter : char32_t{other.single[byte(i)]}) == text[i];
        if (same)
            alike |= bitOf(other.number);
        open[k] = !same;
    }
    // Summed a stretch at a time in 16-bit lanes, which a stretch cannot
    // overflow (no byte costs more than maxByteCost), and checked after
    // each: most readings cost more than the bound long before the line
    // ends.
    constexpr std::size_t stretch = UINT16_MAX / maxByteCost;
    std::array<std::uint64_t, laneCount> total{};
    const auto costMore = [&] {
        for (std::size_t k = 0; k < laneCount; ++k)
            if (open[k] && static_cast<std::int64_t>(total[k]) <= bound)
                return false;
        return true;
    };
    for (std::size_t i = 0; i < bytes.size() && !costMore();) {
        Lanes sum{};
        for (const std::size_t end = std::min(bytes.size(), i + stretch); i < end; ++i)
            sum += lanesAt(singleByteLeast_[byte(i)].data());
        for (std::size_t k = 0; k < laneCount; ++k)
            total[k] += sum[k];
    }
    return costMore();
}

bool PageGuesser::doubleBytePagesCostMore(std::string_view bytes, unsigned page, std::u32string_view text,
                                          std::int64_t bound, Pages& alike) const
{
    for (const DoubleBytePage& other : doubleBytePages_) {
        if (other.table->number == page)
            continue;
        // GBK is read through: where it leaves bytes unread, GB18030 is a
        // candidate too.
        const bool whole = other.table->number == 936 && gb18030_;
        std::int64_t least = 0;
        std::size_t replaced = 0;
        // As far as it reads the line as `text` does.
        std::size_t i = 0, n = 0;
        for (; i < bytes.size(); ++n) {
            const PageRead read = readAt(*other.table, bytes, i);
            const char32_t c = read.character == none ? replacementCharacter : char32_t{read.character};
            if (n >= text.size() || text[n] != c)
                break;
            least += read.character == none ? replacedCost : t_.model.leastCostOf(c);
            replaced += read.character == none;
            i += read.length;
        }
        if (i == bytes.size() && n == text.size()) {
            alike |= bitOf(other.table->number);
            continue;
        }
        // From there on, what it costs at least (and, for GBK read
        // through, how many bytes it leaves unread), in as few steps a
        // character as can be: this is most of the pass.
        const std::uint16_t* const table = other.least.data();
        const std::uint64_t* const pairs = other.pairs.data();
        const auto* at = reinterpret_cast<const unsigned char*>(bytes.data()) + i;
        const auto* const last = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - 1;
        // Where the next character starts is a branch, not a sum: the
        // processor guesses it (a pair after a lead byte, mostly) and goes
        // on without waiting for the tables, as it would for a sum.
        const auto take = [&](unsigned v) {
            least += table[v] & costBits;
            if (__builtin_expect_with_probability(pairs[v / 64] >> v % 64 & 1, 1, 0.99))
                at += 2;
            else
                ++at;
            return table[v];
        };
        if (whole)
            while (at < last)
                replaced += (take(at[0] << 8 | at[1]) & noneRead) != 0;
        else
            while (at < last && least <= bound)
                take(at[0] << 8 | at[1]);
        if (at == last && (whole || least <= bound)) { // the last byte, alone
            const std::uint16_t e = other.table->lead[*at] ? std::uint16_t{replacedCost | noneRead} : table[*at << 8];
            least += e & costBits;
            replaced += (e & noneRead) != 0;
        }
        if (least <= bound || (whole && replaced > 0))
            return false; // it, or GB18030, may read the line better
    }
    return true;
}

std::vector<PageGuesser::Reading> PageGuesser::readings(std::string_view bytes, Pages first) const
{
    std::vector<Reading> out;
    out.reserve(candidates.size() + 1);
    for (unsigned number : candidates)
        if (const PageTable* page = t_.page(number))
            out.push_back(readIn(*page, bytes));
    const auto gbk = std::find_if(out.begin(), out.end(), [](const Reading& r) { return r.page == 936; });
    if (gb18030_ && gbk != out.end() && gbk->replaced > 0)
        if (const std::optional<std::u16string> text = gb18030_->decodeStrict(bytes))
            out.push_back({gb18030, codePointsOf(*text), 0, 0});
    std::stable_partition(out.begin(), out.end(), [&](const Reading& r) { return (first & bitOf(r.page)) != 0; });
    std::int64_t best = -1;
    for (auto r = out.begin(); r != out.end(); ++r) {
        const auto same = std::find_if(out.begin(), r, [&](const Reading& e) { return e.text == r->text; });
        if (same != r) {
            r->cost = same->cost;
            continue;
        }
        // What the text may cost before the reading is out of the running.
        const std::int64_t replaced = replacedCost * static_cast<std::int64_t>(r->replaced);
        const std::int64_t bound =
            std::min<std::int64_t>(best < 0 ? TextModel::unbounded : best + clearMargin - replaced, TextModel::unbounded);
        r->cost = replaced + (bound <= 0 ? 0 : t_.model.lineCost(r->text, static_cast<std::uint32_t>(bound)));
        best = best < 0 ? r->cost : std::min(best, r->cost);
    }
    std::stable_sort(out.begin(), out.end(), [](const Reading& a, const Reading& b) {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        return rank(a.page) < rank(b.page);
    });
    return out;
}

DecodedLine PageGuesser::read(std::string_view bytes, unsigned page, bool more) const
{
    if (page == gb18030) {
        // Only ever chosen where it reads every byte.
        const std::u32string text = codePointsOf(std::u16string_view(gb18030_->decode(bytes)));
        const auto replaced = static_cast<std::size_t>(std::count(text.begin(), text.end(), replacementCharacter));
        return {page, text, replaced, true, 0};
    }
    const PageTable& table = *t_.page(page);
    bool loneLead = false;
    Reading r = readIn(table, bytes, &loneLead);
    // Where more may follow, a lead byte at the end without its trail is
    // carried, not read.
    std::size_t unread = 0;
    if (more && loneLead) {
        unread = 1;
        r.text.pop_back();
        --r.replaced;
    }
    return {page, std::move(r.text), r.replaced, true, unread};
}

bool PageGuesser::plausible(const Reading& best)
{
    return best.replaced == 0 &&
           best.cost <= implausiblePerCharacter * static_cast<std::int64_t>(std::max<std::size_t>(best.text.size(), 1));
}

namespace {

using Reading = PageGuesser::Reading;
constexpr auto bitOf = PageGuesser::bitOf;

// The pages that read the line as `r` does.
PageGuesser::Pages alike(const std::vector<Reading>& readings, const Reading& r)
{
    PageGuesser::Pages pages = 0;
    for (const Reading& other : readings)
        if (other.text == r.text)
            pages |= bitOf(other.page);
    return pages;
}

// Whether the best reading shows the line's page clearly: it is plausible,
// and every reading that gives other text costs clearMargin more. A line
// that every page reads alike shows nothing.
bool clear(const std::vector<Reading>& readings)
{
    const Reading& best = readings[0];
    const auto other = std::find_if(readings.begin() + 1, readings.end(),
                                    [&](const Reading& r) { return r.text != best.text; });
    return PageGuesser::plausible(best) && other != readings.end() && other->cost - best.cost >= clearMargin;
}

} // namespace

void LineDecoder::add(std::string_view bytes, std::string_view end)
{
    Line line{std::string(bytes), std::string(end), isUtf8(bytes), {}};
    if (line.utf8) {
        (waiting_.empty() ? ready_ : waiting_).push_back(std::move(line));
        return;
    }
    if (std::popcount(context_) == 1) {
        // Most lines of a file in one page: read in it, unless another
        // page may read the line switchMargin better. That leaves the
        // context as it is.
        Pages pages = 0;
        const unsigned page = PageGuesser::pageOf(context_);
        if (std::optional<DecodedLine> d = guesser_.settledReading(bytes, page, switchMargin, pages)) {
            line.decoded = std::move(*d);
            ++linesRead_[pages];
            ready_.push_back(std::move(line));
            return;
        }
    }
    const std::vector<Reading> readings = guesser_.readings(bytes, context_);
    if (context_ == 0 && clear(readings)) {
        context_ = alike(readings, readings[0]);
        settleWaiting();
    }
    if (context_ == 0) {
        waitingBytes_ += line.bytes.size();
        waiting_.push_back(std::move(line));
        if (waiting_.size() >= maxWaitingLines || waitingBytes_ >= maxWaitingBytes)
            settleWaiting();
        return;
    }
    settle(line, readings);
    // A line read as its best reading shows it clearly narrows the context
    // to the pages that read it so (or, read in another page, moves it).
    if (clear(readings) && line.decoded.text == readings[0].text) {
        const Pages pages = alike(readings, readings[0]);
        context_ = (context_ & pages) != 0 ? context_ & pages : pages;
    }
    ready_.push_back(std::move(line));
}

void LineDecoder::finish()
{
    settleWaiting();
}

bool LineDecoder::next(Line& line)
{
    if (ready_.empty())
        return false;
    line = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

std::map<unsigned, std::uint64_t> LineDecoder::linesPerPage() const
{
    // The lines only one page reads so first, then each set of pages by how
    // few they are: each set's lines go to the page of it that has most.
    std::vector<std::pair<Pages, std::uint64_t>> sets(linesRead_.begin(), linesRead_.end());
    std::stable_sort(sets.begin(), sets.end(),
                     [](const auto& a, const auto& b) { return std::popcount(a.first) < std::popcount(b.first); });
    std::map<unsigned, std::uint64_t> lines;
    for (const auto& [pages, count] : sets) {
        unsigned most = 0;
        for (unsigned page : candidates)
            if ((pages & bitOf(page)) != 0 && (most == 0 || lines[page] > lines[most]))
                most = page;
        lines[most] += count;
    }
    std::erase_if(lines, [](const auto& entry) { return entry.second == 0; });
    return lines;
}

unsigned LineDecoder::mainPage() const
{
    const std::map<unsigned, std::uint64_t> lines = linesPerPage();
    const auto most = std::max_element(lines.begin(), lines.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == lines.end() ? 0 : most->first;
}

// The line read as the context pages read it unless another page reads it
// clearly better; a line no page reads plausibly in the main page.
void LineDecoder::settle(Line& line, const std::vector<Reading>& readings)
{
    const Reading* chosen = &readings[0];
    const auto inContext = std::find_if(readings.begin(), readings.end(),
                                        [&](const Reading& r) { return (context_ & bitOf(r.page)) != 0; });
    if (inContext != readings.end() && (inContext->cost - readings[0].cost < switchMargin ||
                                        inContext->text == readings[0].text))
        chosen = &*inContext;
    if (!PageGuesser::plausible(*chosen)) {
        unsigned main = mainPage();
        if (main == 0)
            main = readings[0].page;
        line.decoded = guesser_.read(line.bytes, main);
        line.decoded.plausible = false;
        ++linesRead_[bitOf(main)];
        return;
    }
    line.decoded = {chosen->page, chosen->text, chosen->replaced, true};
    ++linesRead_[alike(readings, *chosen)];
}

// The lines waiting are read with the context found, or without any.
void LineDecoder::settleWaiting()
{
    for (Line& line : waiting_) {
        if (!line.utf8)
            settle(line, guesser_.readings(line.bytes, context_));
        ready_.push_back(std::move(line));
    }
    waiting_.clear();
    waitingBytes_ = 0;
}

} // namespace durerur
