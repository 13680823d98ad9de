// How the two conversions lay out their results: one choice per field, as the
// window's check boxes and durerur-cli's -c, -l and -d make them.
#pragma once

namespace durerur {

// Text to codes (TextToCodes, writeCodes, CodeWriter).
struct CodesLayout {
    // Each character in square brackets before its code.
    bool showCharacter = false;
    // One line per character instead of one line for all.
    bool perLine = false;
    // Decimal codes instead of "0x" and hex; with the other two both forms.
    bool decimal = false;

    friend bool operator==(const CodesLayout&, const CodesLayout&) = default;
};

// Codes to text (CodesToText, appendCodeEntry, CharsWriter).
struct CharsLayout {
    // Each code in square brackets before its character.
    bool showCode = false;
    // One line per code instead of one line for all.
    bool perLine = false;
    // The codes are decimal, where they are read and where they are shown.
    bool decimal = false;

    friend bool operator==(const CharsLayout&, const CharsLayout&) = default;
};

// How much of a code's value names the character.
enum class CodeWidth {
    // The low 8 bits: one byte, read on its own (characterOfCode).
    lowByte,
    // The whole value, as unsigned 32 bits: its bytes big-endian without
    // leading zero bytes (0xD6D0 is D6 D0, 0x41 is 41, 0 is 00), read as the
    // code page reads them when they make exactly one character, otherwise
    // U+FFFD. A single byte reads as characterOfCode reads it. This reads
    // back what TextToCodes writes.
    whole,
};

} // namespace durerur
