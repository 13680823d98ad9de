#include "repair/decode.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "conversion/utf8.h"
#include "internal/page_reading.h"
#include "internal/tables.h"
#include "internal/text_model.h"

namespace durerur {

using namespace repairing;

namespace {

// The pages a line of unknown bytes may be in, in the order that settles a
// tie between two that read it alike.
constexpr std::array<unsigned, 9> candidates{1252, 936, 932, 949, 950, 1250, 1251, 1253, 1254};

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
constexpr std::int64_t switchMargin = 40;

// Above this cost per character, on average, a reading is no text (binary
// bytes, or a page none of the candidates is).
constexpr std::int64_t implausiblePerCharacter = 110;

std::size_t rank(unsigned page)
{
    return static_cast<std::size_t>(std::find(candidates.begin(), candidates.end(), page) - candidates.begin());
}

// `bytes` read in `page`, each byte it cannot read as U+FFFD.
PageGuesser::Reading readIn(const PageTable& page, std::string_view bytes)
{
    thread_local std::vector<int> values;
    thread_local std::vector<Token> tokens;
    values.assign(bytes.begin(), bytes.end());
    for (int& v : values)
        v &= 0xFF;
    tokens.clear();
    decodePage(page, values, tokens);
    PageGuesser::Reading r{page.number, {}, 0, 0};
    r.text.reserve(tokens.size());
    for (const Token& t : tokens) {
        const bool bad = t.kind != Token::Kind::ok;
        r.text += bad ? replacementCharacter : t.character;
        r.replaced += bad;
    }
    return r;
}

} // namespace

PageGuesser::PageGuesser(const Repairer& repairer) : t_(*repairer.tables_) {}

std::vector<PageGuesser::Reading> PageGuesser::readings(std::string_view bytes, unsigned preferred) const
{
    std::vector<Reading> out;
    for (unsigned number : candidates) {
        const PageTable* page = t_.page(number);
        if (!page)
            continue;
        Reading r = readIn(*page, bytes);
        r.cost = t_.model.lineCost(r.text) + replacedCost * static_cast<std::int64_t>(r.replaced);
        out.push_back(std::move(r));
    }
    std::stable_sort(out.begin(), out.end(), [&](const Reading& a, const Reading& b) {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        if ((a.page == preferred) != (b.page == preferred))
            return a.page == preferred;
        return rank(a.page) < rank(b.page);
    });
    return out;
}

DecodedLine PageGuesser::read(std::string_view bytes, unsigned page) const
{
    Reading r = readIn(*t_.page(page), bytes);
    return {page, std::move(r.text), r.replaced, true};
}

bool PageGuesser::plausible(const Reading& best)
{
    return best.replaced == 0 &&
           best.cost <= implausiblePerCharacter * static_cast<std::int64_t>(std::max<std::size_t>(best.text.size(), 1));
}

namespace {

// The cost of the first reading after the best that gives other text.
std::optional<std::int64_t> runnerUp(const std::vector<PageGuesser::Reading>& readings)
{
    for (std::size_t i = 1; i < readings.size(); ++i)
        if (readings[i].text != readings[0].text)
            return readings[i].cost;
    return std::nullopt;
}

bool clear(const std::vector<PageGuesser::Reading>& readings)
{
    const auto next = runnerUp(readings);
    return PageGuesser::plausible(readings[0]) && (!next || *next - readings[0].cost >= clearMargin);
}

} // namespace

void LineDecoder::add(std::string_view bytes, std::string_view end)
{
    Line line{std::string(bytes), std::string(end), isUtf8(bytes), {}};
    if (line.utf8) {
        if (waiting_.empty())
            ready_.push_back(std::move(line));
        else
            waiting_.push_back(std::move(line));
        return;
    }
    const std::vector<PageGuesser::Reading> readings = guesser_.readings(bytes, context_);
    if (context_ == 0 && clear(readings)) {
        context_ = readings[0].page;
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
    if (clear(readings))
        context_ = line.decoded.page;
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

unsigned LineDecoder::mainPage() const
{
    const auto most = std::max_element(linesPerPage_.begin(), linesPerPage_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == linesPerPage_.end() ? 0 : most->first;
}

// The line read in the context page unless another page reads it clearly
// better; a line no page reads plausibly in the main page.
void LineDecoder::settle(Line& line, const std::vector<PageGuesser::Reading>& readings)
{
    const PageGuesser::Reading* chosen = &readings[0];
    const auto inContext = std::find_if(readings.begin(), readings.end(),
                                        [&](const PageGuesser::Reading& r) { return r.page == context_; });
    if (inContext != readings.end() && inContext->cost - readings[0].cost < switchMargin)
        chosen = &*inContext;
    if (!PageGuesser::plausible(*chosen)) {
        const unsigned main = mainPage() != 0 ? mainPage() : context_ != 0 ? context_ : readings[0].page;
        line.decoded = guesser_.read(line.bytes, main);
        line.decoded.plausible = false;
    } else {
        line.decoded = {chosen->page, chosen->text, chosen->replaced, true};
    }
    ++linesPerPage_[line.decoded.page];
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
