/*
 * Lays out rows in padded columns and escapes strings for JSON. add holds rows and measures them
 * until enough have come, then fixes widths_, writes the header and the held rows, and from then
 * on writes each row at once; streaming_ marks that change. put formats lines into out_, which
 * flushIfFull passes on in pieces. Rows still held or buffered reach the sink only when finish is
 * called.
 */
#include "info/table.h"

#include <algorithm>
#include <utility>

#include "conversion/notation.h"
#include "info/unicode_data.h"

namespace durerur {
namespace {

constexpr std::size_t pieceSize = 64 * 1024;
constexpr std::string_view separator = "  ";

} // namespace

std::size_t textWidth(std::string_view utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone sets the length: E4 means three bytes, so E4 B8 AD is read as 4E2D.
        // The loop below stops at the end of the text if a sequence is cut short.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        width += c < 0x80 ? 1 : displayWidth(c);
        i += length;
    }
    return width;
}

TableWriter::TableWriter(std::vector<std::string> header, std::vector<std::size_t> bounds,
                         std::function<void(std::string_view)> sink, std::size_t holdRows)
    : header_(std::move(header)), bounds_(std::move(bounds)), sink_(std::move(sink)), holdRows_(holdRows),
      widths_(header_.size(), 0)
{
    // Missing bounds become 0, which leaves the measured width as it is.
    bounds_.resize(header_.size(), 0);
    widen(header_);
}

void TableWriter::widen(const std::vector<std::string>& cells)
{
    // The last column is never padded, so its width does not matter.
    if (widths_.empty())
        return;
    // Cells beyond the header's columns are not measured.
    const std::size_t count = std::min(cells.size(), widths_.size() - 1);
    for (std::size_t i = 0; i < count; ++i)
        widths_[i] = std::max(widths_[i], textWidth(cells[i]));
}

void TableWriter::put(const std::vector<std::string>& cells)
{
    // Empty cells at the end leave no spaces behind.
    std::size_t count = cells.size();
    while (count > 0 && cells[count - 1].empty())
        --count;
    for (std::size_t i = 0; i < count; ++i) {
        out_ += cells[i];
        if (i + 1 == count)
            break;
        const std::size_t width = textWidth(cells[i]);
        // Comparing first matters: the sizes are unsigned, so for a cell wider than its column the
        // subtraction would wrap round.
        if (i < widths_.size() && width < widths_[i])
            out_.append(widths_[i] - width, ' ');
        out_ += separator;
    }
    out_ += '\n';
}

void TableWriter::flushIfFull()
{
    if (out_.size() >= pieceSize) {
        sink_(out_);
        out_.clear();
    }
}

void TableWriter::add(std::vector<std::string> cells)
{
    if (streaming_) {
        put(cells);
        flushIfFull();
        return;
    }
    widen(cells);
    held_.push_back(std::move(cells));
    // The row that brings the count up to holdRows_ is the one that starts the writing.
    if (held_.size() < holdRows_)
        return;
    // From here on the widths are fixed: wide enough for any cell to come.
    for (std::size_t i = 0; i < widths_.size(); ++i)
        widths_[i] = std::max(widths_[i], bounds_[i]);
    streaming_ = true;
    // The header has waited until now because it is padded to the final widths too.
    put(header_);
    for (const std::vector<std::string>& row : held_) {
        put(row);
        flushIfFull();
    }
    held_.clear();
    held_.shrink_to_fit();
}

void TableWriter::finish()
{
    // A short table keeps its measured widths and never uses the bounds; without rows, the header
    // alone is written.
    if (!streaming_) {
        put(header_);
        for (const std::vector<std::string>& row : held_) {
            put(row);
            flushIfFull();
        }
        held_.clear();
        // Keeps a second finish from writing the header again.
        streaming_ = true;
    }
    if (!out_.empty())
        sink_(out_);
    out_.clear();
}

void appendJsonString(std::string& out, std::string_view utf8)
{
    out += '"';
    for (char c : utf8) {
        // Where char is signed, bytes of multi-byte characters are negative and would pass for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\u00";
            appendHex(out, byte, 1);
        }
    }
    out += '"';
}

} // namespace durerur
