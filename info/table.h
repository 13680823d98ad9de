// Rows of cells laid out for a terminal, and strings written for JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace durerur {

// The columns a terminal gives `utf8`: the sum of displayWidth over its
// characters. Meant for text whose characters all show as glyphs.
std::size_t textWidth(std::string_view utf8);

// Writes rows of cells (UTF-8) as a table: the header, then one line per row,
// every column as wide as its widest cell by textWidth and the columns
// separated by two spaces; the last column is not padded, and a row ends
// after its last cell that is not empty. Lines end in "\n".
//
// The widths need the rows, so rows are held until `holdRows` of them have
// come. Past that, each column takes the larger of its widest cell so far and
// its `bound` (the widest its cells can be), and every row is written as it
// comes, so memory stays constant however many there are; a cell wider than
// its bound still gets its two spaces. Output reaches `sink` in pieces of up
// to 64 KiB; an exception from `sink` propagates.
class TableWriter {
public:
    TableWriter(std::vector<std::string> header, std::vector<std::size_t> bounds,
                std::function<void(std::string_view)> sink, std::size_t holdRows = 4096);

    void add(std::vector<std::string> cells);
    // Writes what is held and hands everything on.
    void finish();

private:
    void widen(const std::vector<std::string>& cells);
    void put(const std::vector<std::string>& cells);
    void flushIfFull();

    std::vector<std::string> header_;
    std::vector<std::size_t> bounds_;
    std::function<void(std::string_view)> sink_;
    std::size_t holdRows_;
    std::vector<std::size_t> widths_;
    std::vector<std::vector<std::string>> held_;
    bool streaming_ = false;
    std::string out_;
};

// Appends `utf8` to `out` as a JSON string: in quotes, with the quote, the
// backslash and the characters below U+0020 escaped, everything else as it
// is. `utf8` is taken to be well-formed.
void appendJsonString(std::string& out, std::string_view utf8);

} // namespace durerur
