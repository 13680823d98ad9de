// Text in a code page not known beforehand: a line of bytes that are not
// UTF-8 read in the code page that reads it most plausibly, judged by the
// same model of real text that judges repairs, with the lines around it as
// context (a file is usually in one page).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/code_page.h"
#include "repair/repair.h"

namespace durerur {

namespace repairing {
struct PageTable;
}

// A line of bytes read in one code page.
struct DecodedLine {
    unsigned page = 0;
    std::u32string text;
    // Bytes the page has no character for, each read as U+FFFD.
    std::size_t replaced = 0;
    // False when no page reads the line plausibly: it is then read in the
    // page most lines of the input were read in.
    bool plausible = true;
    // Bytes at the end left for the part of the line that follows.
    std::size_t unread = 0;
    // The model's judgement of the text, or what it costs at most
    // (Judged::atMost), where reading it took one.
    std::optional<Repairer::Judged> judged = std::nullopt;
};

// Every candidate page's reading of a line, judged. Candidates: 936 (GBK),
// 950, 932, 949 and 1250 to 1254, and 54936 (GB18030) for a line whose
// four-byte sequences GBK cannot read. Shares the repairer's tables; const and
// safe on several threads at once.
class PageGuesser {
public:
    explicit PageGuesser(const Repairer& repairer);

    struct Reading {
        unsigned page;
        std::u32string text;
        std::size_t replaced;
        // -ln of the text's probability in tenths of a nat, with what each
        // byte the page cannot read costs: the lower, the more plausible.
        std::int64_t cost;
    };
    // A set of candidate pages, one bit each.
    using Pages = std::uint32_t;
    static Pages bitOf(unsigned page);
    static unsigned pageOf(Pages bit);

    // Best first; among readings that cost the same, in the order of the
    // pages above. The pages in `first` are judged first, and a reading is
    // judged only as far as it takes to know that it costs clearMargin more
    // than the best (its cost is then at least that, not exact): nothing
    // the decoder decides needs more.
    std::vector<Reading> readings(std::string_view bytes, Pages first = 0) const;

    // The line read in `page` (not 54936) where that reads every byte, is
    // plausible, and no other page's reading can cost `margin` less: each of
    // those is judged only by what its characters cost at least, in one pass
    // over the bytes that keeps no text. `alike` gets the pages that read
    // the line the same. Nothing where that does not tell (then readings()
    // does).
    std::optional<DecodedLine> settledReading(std::string_view bytes, unsigned page, std::int64_t margin,
                                              Pages& alike) const;

    // The line read in `page`, which must be a candidate. With `more`, the
    // bytes are part of a longer line that goes on: a lead byte at their
    // end is left unread (DecodedLine::unread) for the next part.
    DecodedLine read(std::string_view bytes, unsigned page, bool more = false) const;

    // Whether the best reading is plausible as text at all.
    static bool plausible(const Reading& best);

private:
    // settledReading's pass over the bytes in the candidate pages other
    // than `page`: false where one of them may read the line other than
    // `text` at a least cost of `bound` or less; those that read it as
    // `text` go to `alike`.
    bool singleBytePagesCostMore(std::string_view bytes, unsigned page, std::u32string_view text,
                                 std::int64_t bound, Pages& alike) const;
    bool doubleBytePagesCostMore(std::string_view bytes, unsigned page, std::u32string_view text,
                                 std::int64_t bound, Pages& alike) const;

    const Repairer::Tables& t_;
    std::optional<CodePage> gb18030_; // where the system has it

    // What a character read costs at least (TextModel::leastCostOf, or
    // what a byte no character costs), looked up by its bytes. The
    // single-byte pages side by side, a lane each, so that one pass over a
    // line sums all of them.
    std::vector<const repairing::PageTable*> singleBytePages_; // a lane each
    std::vector<std::array<std::uint16_t, 8>> singleByteLeast_; // per byte
    // No character costs more (a cost of the model's tables, 8 bits, with
    // what being one of a kind costs, 8 bits).
    static constexpr std::uint32_t maxByteCost = 2 * UINT8_MAX;
    // A page of one- and two-byte characters: what the character at a byte
    // costs at least, by the byte and the one after it (b << 8 | next),
    // with noneRead where it is no character; and a bit for each where it
    // takes both.
    struct DoubleBytePage {
        const repairing::PageTable* table;
        std::vector<std::uint16_t> least;
        std::vector<std::uint64_t> pairs;
    };
    static constexpr std::uint16_t noneRead = 0x8000, costBits = 0x7FFF;
    std::vector<DoubleBytePage> doubleBytePages_;
};

// The lines of one input read in order, each line that is not UTF-8 in the
// page that reads it best with its neighbours as context: once a line has
// shown its page clearly, a later line is read in that page unless another
// reads it clearly better (a Big5 line among GBK lines). A line of UTF-8 is
// taken as it is, whatever its neighbours. Lines
// before the first clear one wait (at most maxWaiting lines or bytes) so
// that they too are read with it. Memory stays bounded whatever the input.
class LineDecoder {
public:
    static constexpr std::size_t maxWaitingLines = 64;
    static constexpr std::size_t maxWaitingBytes = std::size_t{1} << 20;

    explicit LineDecoder(const PageGuesser& guesser) : guesser_(guesser) {}

    struct Line {
        std::string bytes; // as it came, without its end
        std::string end;
        bool utf8 = true;  // well-formed UTF-8, taken as it is
        DecodedLine decoded; // for a line that is not UTF-8
    };

    // The next line of the input, without its end.
    void add(std::string_view bytes, std::string_view end);
    // The input has ended: the lines still waiting are settled.
    void finish();
    // Whether no line is waiting or ready: a line of UTF-8 added now would
    // come out next, as it is.
    bool idle() const { return waiting_.empty() && ready_.empty(); }
    // The next settled line in input order; false when none is ready.
    bool next(Line& line);

    // The page most lines that were not UTF-8 were read in so far (0 before
    // any), and how many lines each page read. A line that several pages
    // read alike counts for the one of them that read most lines.
    unsigned mainPage() const;
    std::map<unsigned, std::uint64_t> linesPerPage() const;

private:
    void settle(Line& line, const std::vector<PageGuesser::Reading>& readings);
    void settleWaiting();

    using Pages = PageGuesser::Pages;

    const PageGuesser& guesser_;
    // The pages that read every line that showed its page clearly as it was
    // read, since the last line that none of them read so (empty before the
    // first such line).
    Pages context_ = 0;
    std::deque<Line> waiting_;
    std::size_t waitingBytes_ = 0;
    std::deque<Line> ready_;
    // Lines read, by the set of pages that read each alike.
    std::map<Pages, std::uint64_t> linesRead_;
};

} // namespace durerur
