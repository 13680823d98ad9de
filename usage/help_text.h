// What the --help texts of both programs share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace durerur {

// Code-page numbers as a help text lists them: in the order given, each run
// of three or more consecutive numbers as "1250 to 1258", the last item
// after "or", and the code pages that have a common name with it in
// brackets: "874, 932, 1250 to 1258, 54936 (GB18030) or 65001 (UTF-8)".
// For supportedCodePages(), so that a help text names what opens here.
std::string listedCodePages(const std::vector<unsigned>& numbers);

// The UTF-8 `text` broken at spaces into lines that end by column `width`
// (one column per character; a longer word stays whole), joined by "\n". Every line starts at column `indent`:
// the caller has filled the first one up to there, the others start with
// spaces. Runs of spaces count as one.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent);

} // namespace durerur
