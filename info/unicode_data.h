// What a terminal needs to know of a character: its Unicode name, whether it
// shows as a glyph of its own, and how many columns that glyph takes. From
// ICU where the library is built on it; on Windows from the system's ICU
// (icu.dll, Windows 10 1903 and later) when it is there, and otherwise from
// the system's character types (see unicodeDataSource).
#pragma once

#include <string>

namespace durerur {

// The character's Unicode name as ICU's extended names give it: "CJK
// UNIFIED IDEOGRAPH-4E2D", "GRINNING FACE", and for a code point without a
// name its kind and number ("<control-0009>", "<unassigned-0378>"). Empty
// where the system has no name data (Windows without icu.dll).
std::string characterName(char32_t c);

// Whether the character shows as a glyph of its own: not a control, format
// character, space or other separator, combining mark, surrogate,
// noncharacter or unassigned code point. A character that does not would
// vanish or join its neighbour in a terminal, so tables show its U+ form.
bool showsAsGlyph(char32_t c);

// The columns a terminal gives the character's glyph: 2 for the East Asian
// Wide and Fullwidth characters, 1 for all others (Ambiguous ones count 1,
// as terminals outside East Asian locales show them). Meant for characters
// that showsAsGlyph accepts.
unsigned displayWidth(char32_t c);

enum class UnicodeDataSource {
    icu,       // ICU linked into the program
    systemIcu, // Windows' own icu.dll
    // Windows' character types (GetStringTypeW): no names; wide are the
    // ideographs, kana and fullwidth forms, and the supplementary
    // ideographic planes 2 and 3; Hangul counts as narrow.
    systemTypes,
};

// Where this system's answers come from, found on first use.
UnicodeDataSource unicodeDataSource();

} // namespace durerur
