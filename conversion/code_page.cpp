#include "code_page.h"

#include <charconv>
#include <string>

#include "internal/code_page_list.h"
#include "utf8.h"

namespace durerur {
namespace {

// One unit that is a surrogate, or two that are no pair.
bool isLoneSurrogate(std::u16string_view character)
{
    if (character.size() == 2)
        return !startsPair(character, 0);
    return character.size() == 1 && isSurrogate(character[0]);
}

} // namespace

// The list comes from supportedCodePages(), which tries to open each known code page, so building
// this exception costs far more than a plain throw.
CodePageUnavailable::CodePageUnavailable(unsigned number)
    : std::runtime_error([number] {
          std::string message = "code page " + std::to_string(number);
          message += detail::findKnownCodePage(number)
                         ? " cannot be opened: this system lacks its tables"
                         : " is not an ANSI code page this program knows";
          message += "; the code pages supported here are";
          const char* separator = " ";
          for (unsigned supported : supportedCodePages()) {
              message += separator + std::to_string(supported);
              separator = ", ";
          }
          return message;
      }()),
      number_(number)
{
}

std::optional<unsigned> parseCodePageNumber(std::string_view text)
{
    unsigned value = 0;
    // For an unsigned type from_chars takes no sign and skips no spaces, so "+1", "-1" and " 1"
    // all fail. "1252x" parses but stops before the x, which the comparison of end catches, and a
    // number too large for unsigned comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isSupportedCodePage(unsigned number)
{
    const detail::KnownCodePage* known = detail::findKnownCodePage(number);
    return known && CodePage::openNative(*known) != nullptr;
}

std::vector<unsigned> supportedCodePages()
{
    std::vector<unsigned> numbers;
    // Nothing is sorted here: the result keeps the order of knownCodePages, so that list must stay
    // ascending.
    for (const detail::KnownCodePage& page : detail::knownCodePages)
        if (CodePage::openNative(page))
            numbers.push_back(page.number);
    return numbers;
}

std::string_view commonCodePageName(unsigned number)
{
    const detail::KnownCodePage* known = detail::findKnownCodePage(number);
    return known && known->commonName ? known->commonName : std::string_view{};
}

CodePage CodePage::open(unsigned number)
{
    const detail::KnownCodePage* known = detail::findKnownCodePage(number);
    // An unknown number and missing tables both end as a null impl; the exception repeats the
    // lookup to tell them apart.
    ImplPtr impl = known ? openNative(*known) : nullptr;
    if (!impl)
        throw CodePageUnavailable(number);
    return CodePage(number, std::move(impl));
}

const CodePage& CodePage::system()
{
    // If the fallback cannot be opened either, the exception leaves the static uninitialised and
    // the next call tries again.
    static const CodePage page = [] {
        try {
            return open(systemCodePageNumber());
        } catch (const CodePageUnavailable&) {
            return open(detail::fallbackCodePage);
        }
    }();
    return page;
}

// make_unique zeroes the tables, and a zero in units means "not yet asked".
CodePage::CodePage(unsigned number, ImplPtr impl)
    : number_(number), impl_(std::move(impl)), tables_(std::make_unique<Tables>())
{
    for (unsigned byte = 0; byte < 0x100; ++byte)
        tables_->bytes[byte] = byte < 0x80 ? static_cast<char16_t>(byte)
                                           : decodeByteNative(static_cast<unsigned char>(byte));
}

// A moved-from CodePage has no tables, so it may only be assigned to or destroyed.
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;
CodePage::~CodePage() = default;

std::uint32_t valueOfBytes(std::string_view bytes)
{
    std::uint32_t value = 0;
    // The cast matters where char is signed: D0 would otherwise widen to 0xFFFFFFD0 and overwrite
    // the bytes already gathered.
    for (char byte : bytes)
        value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

std::string bytesOfValue(std::uint32_t value, unsigned size)
{
    if (size == 0)
        for (size = 4; size > 1 && (value >> (8 * (size - 1))) == 0;)
            --size;
    std::string out(size, '\0');
    for (unsigned i = 0; i < size; ++i)
        out[i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
    return out;
}

std::string CodePage::Code::bytes() const { return bytesOfValue(value, size); }

std::uint64_t CodePage::pack(const Code& c)
{
    // Bits 0 to 31 hold the value, 32 to 47 the reading, 48 to 50 the size and 51 the flag. The
    // size is at least 1, so even U+0000 packs to 0x0009000000000000 and is never taken for an
    // empty entry.
    return std::uint64_t{c.value} | (std::uint64_t{c.shown} << 32) | (std::uint64_t{c.size} << 48) |
           (std::uint64_t{c.shownIsUnit} << 51);
}

CodePage::Code CodePage::codeOfBytes(const std::string& bytes) const
{
    Code c;
    c.value = valueOfBytes(bytes);
    c.size = static_cast<unsigned>(bytes.size());
    if (bytes.size() == 1) {
        c.shown = decodeByte(static_cast<unsigned char>(bytes[0]));
        c.shownIsUnit = true;
    } else {
        const std::u16string shown = decode(bytes);
        // A character outside the BMP reads back as two units, so shownIsUnit stays false.
        if (shown.size() == 1) {
            c.shown = shown[0];
            c.shownIsUnit = true;
        }
    }
    return c;
}

CodePage::Units& CodePage::units() const
{
    if (Units* units = tables_->units.load(std::memory_order_acquire))
        return *units;
    // Two threads may make it at once: one table is kept, the other let go.
    auto made = std::make_unique<Units>();
    Units* kept = nullptr;
    if (tables_->units.compare_exchange_strong(kept, made.get(), std::memory_order_acq_rel,
                                               std::memory_order_acquire))
        return *made.release();
    return *kept;
}

std::uint64_t CodePage::fillUnit(char16_t unit) const
{
    // Two threads may fill the same entry; both find the same answer.
    const std::uint64_t packed = pack(codeOfBytes(encodeUncached(std::u16string_view(&unit, 1))));
    units().packed[unit].store(packed, std::memory_order_relaxed);
    return packed;
}

CodePage::Code CodePage::code(char16_t high, char16_t low) const
{
    const char16_t pair[2] = {high, low};
    return codeOfBytes(encodeUncached(std::u16string_view(pair, 2)));
}

std::string CodePage::encode(std::u16string_view character) const
{
    if (character.size() == 1)
        return code(character[0]).bytes();
    return encodeUncached(character);
}

std::string CodePage::encodeUncached(std::u16string_view character) const
{
    static const std::string substitute = "?";
    // One "?" per character whatever the platform does with a lone surrogate,
    // a pair it cannot represent (Windows writes one "?" per unit) or a
    // character it silently drops (ICU drops default-ignorable code points).
    if (character.empty() || isLoneSurrogate(character))
        return substitute;
    // ASCII is its own byte in every ANSI code page. Checked here because
    // ICU's table for 932 swaps the controls 0x1A, 0x1C and 0x7F.
    if (character.size() == 1 && character[0] < 0x80)
        return std::string(1, static_cast<char>(character[0]));
    // No code page here gives a character more than four bytes (the most a
    // Code holds); anything longer would be a converter's fault.
    Native native = encodeNative(character);
    // The platform's own default character is discarded here in favour of "?".
    if (native.bytes.empty() || native.usedDefault || native.bytes.size() > 4)
        return substitute;
    // A member of a local is not moved implicitly, so without std::move the string would be
    // copied.
    return std::move(native.bytes);
}

std::u16string CodePage::decode(std::string_view bytes) const
{
    return decodeNative(bytes);
}

std::optional<std::u16string> CodePage::decodeStrict(std::string_view bytes) const
{
    if (bytes.empty())
        return std::u16string();
    // A single byte reads exactly as decodeByte reads it, on every platform.
    if (bytes.size() == 1) {
        const char16_t unit = decodeByte(static_cast<unsigned char>(bytes[0]));
        if (unit == u'\uFFFD')
            return std::nullopt;
        return std::u16string(1, unit);
    }
    return decodeStrictNative(bytes);
}

} // namespace durerur
