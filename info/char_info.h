// Everything about one character, or one code, across several code pages at
// once: a character's code in each, its place in GB2312, its name; a code's
// reading in each. Written as an aligned table for a terminal or as one JSON
// object per line for scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/code_page.h"
#include "info/table.h"

namespace durerur {

// The character's exact code in `page`: its bytes when the page's strict
// reading of them (decodeStrict) is the character itself; nothing where the
// page cannot represent it, so neither the "?" nor the look-alike that
// encode gives then.
std::optional<std::string> exactCode(std::u16string_view character, const CodePage& page);

// A place in GB2312: row (区) and cell (位), 1 to 94 each.
struct Gb2312Place {
    unsigned row = 0;
    unsigned cell = 0;
    friend bool operator==(const Gb2312Place&, const Gb2312Place&) = default;
};

// The character's place in GB2312, from its exact code in `gbk`, code page
// 936 (which holds GB2312 at the same codes): row = lead byte - 0xA0 and
// cell = trail byte - 0xA0, for a code from A1A1 to F7FE. Nothing for a
// character outside GB2312: one that GBK adds (also where it adds to GB2312's
// rows, as A2A1 ⅰ does) and one of the user-defined area.
std::optional<Gb2312Place> gb2312Place(std::u16string_view character, const CodePage& gbk);

// The row and cell as four decimal digits (区位码): 啊 "1601", 中 "5448".
std::string rowCellForm(Gb2312Place place);

// The code in GB 2312's own 7-bit form (国标码, row and cell each plus 0x20)
// as four hex digits: 啊 "3021", 中 "5650".
std::string gbCodeForm(Gb2312Place place);

// "U+" and at least four upper-case hex digits: "U+0041", "U+1F600".
std::string unicodeForm(char32_t c);

// The code pages info shows by default: 65001, 936, 54936, 950, 932, 949,
// 1252, 1251, then the system's code page if it is not among them.
std::vector<unsigned> defaultInfoCodePages();

// The code pages of info's columns, each opened once. With `requireAll`,
// a number this system cannot open throws CodePageUnavailable; without, its
// column shows nothing (as GB18030's does under Wine, which lacks its
// tables). A number given twice is shown once, where it first appears.
class InfoPages {
public:
    InfoPages(const std::vector<unsigned>& numbers, bool requireAll);
    ~InfoPages();
    InfoPages(const InfoPages&) = delete;
    InfoPages& operator=(const InfoPages&) = delete;

    struct Column;
    const std::vector<Column>& columns() const { return columns_; }

    // exactCode in each column's page (nothing in a column without one).
    // The verdict is kept per character of the Basic Multilingual Plane once
    // found, so these are not for several threads at once.
    std::vector<std::optional<std::string>> codes(std::u16string_view character);
    // gb2312Place, through code page 936 whether shown or not.
    std::optional<Gb2312Place> gb2312(std::u16string_view character);

private:
    std::optional<std::string> code(Column& column, std::u16string_view character);
    std::vector<Column> columns_;
    std::vector<Column> gbkOwned_; // code page 936 when no column shows it
    Column* gbk_ = nullptr;
};

struct InfoPages::Column {
    unsigned number;
    std::unique_ptr<const CodePage> page; // nothing where this system lacks it
    // Per BMP unit: 0 not yet asked, 1 no exact code, 2 exact code.
    std::unique_ptr<std::uint8_t[]> known;
};

// How info writes its rows.
struct InfoOptions {
    bool json = false;    // one JSON object per line instead of a table
    bool names = false;   // characters: each one's Unicode name too
    bool decimal = false; // codes: the codes are shown in decimal, not hex
};

// What both of info's writers share: rows go to a table (TableWriter) or,
// with `json`, each as one JSON object on a line, and reach `sink` in pieces
// of about 64 KiB, so memory stays constant. An exception from `sink`
// propagates.
class InfoRowWriter {
public:
    InfoRowWriter(const InfoRowWriter&) = delete;
    InfoRowWriter& operator=(const InfoRowWriter&) = delete;

    // Writes what is held (all of a short table) and hands everything on.
    void finish();

protected:
    InfoRowWriter(InfoPages& pages, InfoOptions options, std::function<void(std::string_view)> sink);
    ~InfoRowWriter();
    // Starts the table (not for JSON).
    void startTable(std::vector<std::string> header, std::vector<std::size_t> bounds);
    // Ends the JSON object being written, and its line.
    void endJsonLine();

    InfoPages& pages_;
    InfoOptions options_;
    std::function<void(std::string_view)> sink_;
    std::unique_ptr<TableWriter> table_;
    std::string json_;
};

// Writes info's rows for characters: in the table the character (its U+ form
// where it shows no glyph of its own), its U+ form, its UTF-8 in hex, its
// exact code in each page ("-" for none), its GB2312 row and cell (区位码)
// and code (国标码) ("-" outside GB2312), and with names its name. In JSON
// the keys char, unicode, utf8, name, gb2312_row_cell, gb2312_code and pages
// (an object from page number to code), null for what the table shows as
// "-" and for the name when not asked or not known.
class CharacterInfoWriter : public InfoRowWriter {
public:
    CharacterInfoWriter(InfoPages& pages, InfoOptions options, std::function<void(std::string_view)> sink);

    // One row for each character of `text`, a surrogate pair as one. A piece
    // must not end inside a pair.
    void write(std::u16string_view text);

private:
    void row(std::u16string_view character);
};

// Writes info's rows for codes: the code (its bytes, big-endian without
// leading zero bytes, in hex, or with `decimal` its value), then in each page
// the characters its bytes make in the page's strict reading, "-" where they
// are not valid there. In the table a character that shows no glyph of its
// own appears as "<U+XXXX>"; JSON has the keys code and pages (an object from
// page number to the characters, or null).
class CodeInfoWriter : public InfoRowWriter {
public:
    CodeInfoWriter(InfoPages& pages, InfoOptions options, std::function<void(std::string_view)> sink);

    void write(std::uint32_t value);
};

} // namespace durerur
