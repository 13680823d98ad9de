/*
 * Builds pieces of help text from plain values and keeps no state between calls. The code-page
 * list takes two passes, items first and separators second, since the last separator depends on
 * how many items the runs leave. Wrapping is greedy: each word joins the current line if it fits.
 */
#include "usage/help_text.h"

#include "conversion/code_page.h"

namespace durerur {

std::string listedCodePages(const std::vector<unsigned>& numbers)
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t end = i + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
            ++end;
        // For 1250, 1251, 1253 the run length is 2, so 1250 goes out alone and 1251 starts the
        // next round.
        if (end - i >= 3) {
            items.push_back(std::to_string(numbers[i]) + " to " + std::to_string(numbers[end - 1]));
            i = end;
            continue;
        }
        std::string item = std::to_string(numbers[i]);
        if (const std::string_view name = commonCodePageName(numbers[i]); !name.empty())
            item += " (" + std::string(name) + ')';
        items.push_back(std::move(item));
        ++i;
    }
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

namespace {

// The columns a UTF-8 word takes: one per character.
std::size_t columns(std::string_view utf8)
{
    // Continuation bytes match 10xxxxxx and are skipped, so E4 B8 AD counts once.
    std::size_t count = 0;
    for (char byte : utf8)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

std::string wrapped(std::string_view text, std::size_t width, std::size_t indent)
{
    std::string out;
    std::size_t column = indent;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const std::string_view word = text.substr(0, text.find(' '));
        text.remove_prefix(word.size());
        const std::size_t wordColumns = columns(word);
        // The 1 is the joining space: from column 7 a three-column word ends at 11, which fits
        // width 11 but not 10. A line still at its indent never breaks, so an overlong word leaves
        // no empty line.
        if (column > indent && column + 1 + wordColumns > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += wordColumns;
    }
    return out;
}

} // namespace durerur
