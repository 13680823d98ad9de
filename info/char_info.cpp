/*
 * Builds report rows by putting characters, or numeric codes, to several code pages. InfoPages
 * opens the pages and remembers which characters each can hold; the writers keep only a reference
 * to it, so it must outlive them. A character is encoded and its bytes kept only if they decode
 * back to it, and its GB2312 place is worked out from its bytes in 936. A code goes the other way,
 * from bytes to characters. Rows go to a TableWriter or gather in json_, and the last of them
 * reach the sink only through finish.
 */
#include "info/char_info.h"

#include <utility>

#include "conversion/notation.h"
#include "conversion/utf8.h"
#include "info/unicode_data.h"

namespace durerur {
namespace {

// Compared after a whole JSON line has been added, so a piece can be somewhat longer than this.
constexpr std::size_t pieceSize = 64 * 1024;
constexpr std::string_view none = "-";

// notAsked must stay 0, because openColumn relies on a zeroed array to mean that nothing has been
// asked yet.
enum : std::uint8_t { notAsked = 0, noCode = 1, hasCode = 2 };

// The widest a cell of each column can be, for a table too long to hold.
constexpr std::size_t widestShown = 8;   // "U+10FFFF"
constexpr std::size_t widestBytes = 8;   // four bytes in hex
constexpr std::size_t widestGb2312 = 4;  // "5448", "5650"
constexpr std::size_t widestDecimal = 10; // 4294967295
// At most four characters, each a glyph of up to two columns or a U+ form
// of eight ("<U+FFFD>"; a supplementary character needs four bytes).
constexpr std::size_t widestReading = 32;

// Two digits for each byte. The cast to unsigned char stops bytes from 80 up turning negative
// where char is signed.
std::string hexOf(std::string_view bytes)
{
    std::string out;
    out.reserve(2 * bytes.size());
    for (char byte : bytes)
        appendHex(out, static_cast<unsigned char>(byte), 1);
    return out;
}

// Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Otherwise the
// first unit is the answer, so a lone surrogate comes back as itself, and empty text gives 0.
char32_t codePointOf(std::u16string_view character)
{
    if (startsPair(character, 0))
        return 0x10000u + ((char32_t{character[0]} - 0xD800u) << 10) + (char32_t{character[1]} - 0xDC00u);
    return character.empty() ? 0 : character[0];
}

// Whether the code's bytes lie where GBK adds characters to GB2312's own
// rows: the small Roman numerals, the vertical forms and six Latin letters.
// The cells between them that GBK leaves unassigned read as private use
// characters and are refused before this is asked.
bool isGbkAddition(unsigned lead, unsigned trail)
{
    const unsigned code = lead << 8 | trail;
    return (code >= 0xA2A1 && code <= 0xA2AA) || (code >= 0xA6E0 && code <= 0xA6F5) ||
           (code >= 0xA8BB && code <= 0xA8C0);
}

// The second test takes in planes 15 and 16 whole.
bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// A character as a table shows it: itself where it shows a glyph of its own,
// otherwise its U+ form, in angle brackets when `bracketed`.
void appendShown(std::string& out, char32_t c, bool bracketed)
{
    if (showsAsGlyph(c)) { // never a surrogate
        char utf8[4];
        out.append(utf8, putUtf8(utf8, c));
    } else if (bracketed) {
        out += '<';
        out += unicodeForm(c);
        out += '>';
    } else {
        out += unicodeForm(c);
    }
}

// An empty string is still a value and is written as "", not null.
void appendJsonOrNull(std::string& out, const std::optional<std::string>& value)
{
    if (value)
        appendJsonString(out, *value);
    else
        out += "null";
}

// The pages object: each column's number as a key, with its value or null.
void appendPagesObject(std::string& out, const InfoPages& pages,
                       const std::vector<std::optional<std::string>>& values)
{
    // The leading comma means that at least one key must already stand in the object. The values
    // are matched to columns by index, so they must be in the order of pages.columns().
    out += ",\"pages\":{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            out += ',';
        out += '"';
        out += std::to_string(pages.columns()[i].number);
        out += "\":";
        appendJsonOrNull(out, values[i]);
    }
    out += '}';
}

std::vector<std::string> pageHeader(std::string first, const InfoPages& pages)
{
    std::vector<std::string> header{std::move(first)};
    for (const InfoPages::Column& column : pages.columns())
        header.push_back(std::to_string(column.number));
    return header;
}

} // namespace

// The check is a round trip: where encode puts "?" for a character the page lacks, the bytes read
// back as "?", which differs from the character, so they are dropped.
std::optional<std::string> exactCode(std::u16string_view character, const CodePage& page)
{
    std::string bytes = page.encode(character);
    const std::optional<std::u16string> reading = page.decodeStrict(bytes);
    if (reading && *reading == character)
        return bytes;
    return std::nullopt;
}

namespace {

// The GB2312 place of a character whose exact code in 936 is `code`.
std::optional<Gb2312Place> placeOfGbkCode(char32_t c, std::string_view code)
{
    // One-byte codes such as ASCII have no row and cell. Private use characters have to go here,
    // since isGbkAddition does not test for the unassigned cells that read as them.
    if (code.size() != 2 || isPrivateUse(c))
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(code[0]);
    const auto trail = static_cast<unsigned char>(code[1]);
    // Rows 1 to 9 are symbols, 16 to 87 the characters; 10 to 15 and 88 to
    // 94 are GBK's user-defined area.
    const bool row = (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
    // GBK also uses trail bytes below A1, which lie outside the grid of 94 cells; the limits here
    // keep the cell within 1 to 94.
    if (!row || trail < 0xA1 || trail > 0xFE || isGbkAddition(lead, trail))
        return std::nullopt;
    // For 中, D6D0 gives row D6 - A0 = 54 and cell D0 - A0 = 48.
    return Gb2312Place{lead - 0xA0u, trail - 0xA0u};
}

} // namespace

// Makes the full round trip on each call, while InfoPages::gb2312 gives the same answer from
// remembered verdicts.
std::optional<Gb2312Place> gb2312Place(std::u16string_view character, const CodePage& gbk)
{
    if (!isOneCharacter(character))
        return std::nullopt;
    const std::optional<std::string> code = exactCode(character, gbk);
    return code ? placeOfGbkCode(codePointOf(character), *code) : std::nullopt;
}

std::string rowCellForm(Gb2312Place place)
{
    // The remainder lets the same helper take tens and units, and zeros are kept: row 1, cell 1
    // gives "0101".
    const auto digit = [](unsigned value) { return static_cast<char>('0' + value % 10); };
    return {digit(place.row / 10), digit(place.row), digit(place.cell / 10), digit(place.cell)};
}

std::string gbCodeForm(Gb2312Place place)
{
    std::string out;
    // Row 54 and cell 48 become 0x56 and 0x50, so 中 gives "5650".
    appendHex(out, (place.row + 0x20u) << 8 | (place.cell + 0x20u), 2);
    return out;
}

std::string unicodeForm(char32_t c)
{
    // Whole bytes give an even number of digits, so above FFFF one leading zero may have to go:
    // 01F600 becomes 1F600, while 10FFFF stays. Below that, two bytes keep the zeros, as in 0041.
    const std::string bytes = bytesOfValue(static_cast<std::uint32_t>(c), c > 0xFFFF ? 3 : 2);
    std::string hex = hexOf(bytes);
    if (c > 0xFFFF && hex[0] == '0')
        hex.erase(0, 1);
    return "U+" + hex;
}

std::vector<unsigned> defaultInfoCodePages()
{
    // This order is also the order of the columns.
    std::vector<unsigned> numbers{65001, 936, 54936, 950, 932, 949, 1252, 1251};
    const unsigned system = systemCodePageNumber();
    bool listed = false;
    for (unsigned number : numbers)
        listed = listed || number == system;
    if (!listed)
        numbers.push_back(system);
    return numbers;
}

// ------------------------------------------------------------------ pages

namespace {

// When the page cannot be opened and is not required, both pointers stay null, and a null page is
// what the other methods test for. Exceptions of other types pass through either way.
InfoPages::Column openColumn(unsigned number, bool required)
{
    InfoPages::Column column{number, nullptr, nullptr};
    try {
        column.page = std::make_unique<const CodePage>(CodePage::open(number));
        // One byte for each UTF-16 unit, 64 KiB a column; make_unique zeroes them, so all start as
        // notAsked.
        column.known = std::make_unique<std::uint8_t[]>(0x10000);
    } catch (const CodePageUnavailable&) {
        if (required)
            throw;
    }
    return column;
}

} // namespace

InfoPages::InfoPages(const std::vector<unsigned>& numbers, bool requireAll)
{
    for (unsigned number : numbers) {
        // Duplicates are looked for before opening, so a repeated number costs neither a second
        // page nor a second array.
        bool seen = false;
        for (const Column& column : columns_)
            seen = seen || column.number == number;
        if (!seen)
            columns_.push_back(openColumn(number, requireAll));
    }
    // gbk_ points into the vector, so it can be set only once columns_ is complete: a later
    // push_back could move the elements. For the same reason neither vector may grow after
    // construction.
    for (Column& column : columns_)
        if (column.number == 936 && column.page)
            gbk_ = &column;
    // Also reached when 936 is a column but could not be opened. It is not required here even with
    // requireAll, as no column shows it; if this fails too, gbk_ stays null and gb2312 finds
    // nothing.
    if (!gbk_) {
        gbkOwned_.push_back(openColumn(936, false));
        if (gbkOwned_.back().page)
            gbk_ = &gbkOwned_.back();
    }
}

InfoPages::~InfoPages() = default;

std::optional<std::string> InfoPages::code(Column& column, std::u16string_view character)
{
    if (!column.page)
        return std::nullopt;
    // The array has a slot for each single unit only, so a surrogate pair is checked afresh each
    // time.
    if (character.size() != 1)
        return exactCode(character, *column.page);
    std::uint8_t& known = column.known[character[0]];
    // The first question does the full round trip and records the verdict, not the bytes.
    if (known == notAsked) {
        std::optional<std::string> bytes = exactCode(character, *column.page);
        known = bytes ? hasCode : noCode;
        return bytes;
    }
    if (known == noCode)
        return std::nullopt;
    // The verdict already says that these bytes read back correctly, so encoding again is enough
    // and the decoding is saved.
    return column.page->encode(character);
}

std::vector<std::optional<std::string>> InfoPages::codes(std::u16string_view character)
{
    std::vector<std::optional<std::string>> out;
    out.reserve(columns_.size());
    // A column without a page still adds an empty entry, which keeps the result in step with
    // columns().
    for (Column& column : columns_)
        out.push_back(code(column, character));
    return out;
}

std::optional<Gb2312Place> InfoPages::gb2312(std::u16string_view character)
{
    if (!gbk_ || !isOneCharacter(character))
        return std::nullopt;
    // When 936 is a shown column this uses that column's verdicts, so after codes a BMP character
    // needs no second round trip.
    const std::optional<std::string> gbkCode = code(*gbk_, character);
    return gbkCode ? placeOfGbkCode(codePointOf(character), *gbkCode) : std::nullopt;
}

// ------------------------------------------------------------------ rows

InfoRowWriter::InfoRowWriter(InfoPages& pages, InfoOptions options, std::function<void(std::string_view)> sink)
    : pages_(pages), options_(options), sink_(std::move(sink))
{
}

InfoRowWriter::~InfoRowWriter() = default;

void InfoRowWriter::startTable(std::vector<std::string> header, std::vector<std::size_t> bounds)
{
    // The table gets its own copy of the sink. With JSON this is never called and table_ stays
    // null, which finish and the rows depend on.
    table_ = std::make_unique<TableWriter>(std::move(header), std::move(bounds), sink_);
}

void InfoRowWriter::endJsonLine()
{
    // The buffer is handed on only after a complete line, so no JSON object is split between two
    // pieces.
    json_ += "}\n";
    if (json_.size() >= pieceSize) {
        sink_(json_);
        json_.clear();
    }
}

void InfoRowWriter::finish()
{
    // Only one of the two outputs is in use, depending on the json option. Calling this again with
    // no new rows sends nothing more.
    if (table_)
        table_->finish();
    if (!json_.empty())
        sink_(json_);
    json_.clear();
}

// ------------------------------------------------------------- characters

CharacterInfoWriter::CharacterInfoWriter(InfoPages& pages, InfoOptions options,
                                         std::function<void(std::string_view)> sink)
    : InfoRowWriter(pages, options, std::move(sink))
{
    if (options_.json)
        return;
    // Header, bounds and the cells built in row must keep the same order: three fixed columns, the
    // pages, two for GB2312, then the name if asked for.
    std::vector<std::string> header{"char", "unicode", "utf-8"};
    std::vector<std::size_t> bounds{widestShown, widestShown, widestBytes};
    for (const InfoPages::Column& column : pages_.columns()) {
        header.push_back(std::to_string(column.number));
        bounds.push_back(widestBytes);
    }
    header.insert(header.end(), {"区位码", "国标码"});
    bounds.insert(bounds.end(), {widestGb2312, widestGb2312});
    if (options_.names) {
        header.push_back("name");
        // The name is the last column, which is never padded, so it needs no bound.
        bounds.push_back(0);
    }
    startTable(std::move(header), std::move(bounds));
}

void CharacterInfoWriter::write(std::u16string_view text)
{
    forEachCharacter(text, [this](std::u16string_view character) { row(character); });
}

void CharacterInfoWriter::row(std::u16string_view character)
{
    const char32_t c = codePointOf(character);
    // A lone surrogate has no UTF-8 form, so its utf8 stays empty and its JSON char is written as
    // an escape further down.
    const bool lone = !isOneCharacter(character) || (character.size() == 1 && isSurrogate(character[0]));
    const std::optional<std::string> utf8 = lone ? std::nullopt : std::optional(hexOf(toUtf8(character)));
    const std::vector<std::optional<std::string>> codes = pages_.codes(character);
    const std::optional<Gb2312Place> place = pages_.gb2312(character);
    std::optional<std::string> name;
    if (options_.names) {
        name = characterName(c);
        // An empty name means that none is known; it is reset so that JSON gets null and not "".
        if (name->empty())
            name.reset();
    }

    if (!options_.json) {
        std::vector<std::string> cells(1);
        // No brackets are needed, since the form stands alone in its cell.
        appendShown(cells[0], c, false);
        cells.push_back(unicodeForm(c));
        cells.push_back(utf8.value_or(std::string(none)));
        for (const std::optional<std::string>& code : codes)
            cells.push_back(code ? hexOf(*code) : std::string(none));
        cells.push_back(place ? rowCellForm(*place) : std::string(none));
        cells.push_back(place ? gbCodeForm(*place) : std::string(none));
        // A missing name is an empty cell, not "-", so the line ends without trailing spaces.
        if (options_.names)
            cells.push_back(name.value_or(std::string()));
        table_->add(std::move(cells));
        return;
    }

    json_ += "{\"char\":";
    if (lone) {
        // JSON can carry a lone surrogate, as an escape.
        json_ += "\"\\u";
        json_ += hexOf(bytesOfValue(c, 2));
        json_ += '"';
    } else {
        appendJsonString(json_, toUtf8(character));
    }
    json_ += ",\"unicode\":";
    appendJsonString(json_, unicodeForm(c));
    json_ += ",\"utf8\":";
    appendJsonOrNull(json_, utf8);
    json_ += ",\"name\":";
    appendJsonOrNull(json_, name);
    json_ += ",\"gb2312_row_cell\":";
    appendJsonOrNull(json_, place ? std::optional(rowCellForm(*place)) : std::nullopt);
    json_ += ",\"gb2312_code\":";
    appendJsonOrNull(json_, place ? std::optional(gbCodeForm(*place)) : std::nullopt);
    // Every column gets an entry, empty or not, because appendPagesObject pairs them with page
    // numbers by position.
    std::vector<std::optional<std::string>> hexCodes;
    for (const std::optional<std::string>& code : codes)
        hexCodes.push_back(code ? std::optional(hexOf(*code)) : std::nullopt);
    appendPagesObject(json_, pages_, hexCodes);
    endJsonLine();
}

// ------------------------------------------------------------------ codes

CodeInfoWriter::CodeInfoWriter(InfoPages& pages, InfoOptions options, std::function<void(std::string_view)> sink)
    : InfoRowWriter(pages, options, std::move(sink))
{
    if (options_.json)
        return;
    std::vector<std::size_t> bounds{options_.decimal ? widestDecimal : widestBytes};
    // The first bound is for the code itself; resize adds one for each page's reading.
    bounds.resize(1 + pages_.columns().size(), widestReading);
    startTable(pageHeader("code", pages_), std::move(bounds));
}

void CodeInfoWriter::write(std::uint32_t value)
{
    // The number is taken as bytes, high byte first: 54992 is D6 D0, which page 936 reads as 中.
    const std::string bytes = bytesOfValue(value);
    const std::string code = options_.decimal ? std::to_string(value) : hexOf(bytes);
    std::vector<std::optional<std::u16string>> readings;
    readings.reserve(pages_.columns().size());
    // A page that could not be opened gives the same empty reading as bytes that are invalid in a
    // page.
    for (const InfoPages::Column& column : pages_.columns())
        readings.push_back(column.page ? column.page->decodeStrict(bytes) : std::nullopt);

    if (!options_.json) {
        std::vector<std::string> cells{code};
        for (const std::optional<std::u16string>& reading : readings) {
            // The reference stays valid because the next cell is added only after this one has
            // been filled.
            std::string& cell = cells.emplace_back();
            if (!reading)
                cell = none;
            else
                forEachCharacter(*reading, [&cell](std::u16string_view character) {
                    // One code can make several characters, so brackets set a U+ form apart from
                    // its neighbours.
                    appendShown(cell, codePointOf(character), true);
                });
        }
        table_->add(std::move(cells));
        return;
    }

    json_ += "{\"code\":";
    // Written as a JSON string even when the code is in decimal.
    appendJsonString(json_, code);
    std::vector<std::optional<std::string>> utf8Readings;
    for (const std::optional<std::u16string>& reading : readings)
        utf8Readings.push_back(reading ? std::optional(toUtf8(*reading)) : std::nullopt);
    appendPagesObject(json_, pages_, utf8Readings);
    endJsonLine();
}

} // namespace durerur
