// Readers for tests that check what the programs write: its lines, a
// table line's cells, and JSON.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/utf8.h"

namespace durerur::test {

// The lines of `text`, each without its "\n"; a last line without one is
// left out.
inline std::vector<std::string> linesOf(std::string_view text)
{
    std::vector<std::string> out;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
        out.emplace_back(text.substr(0, end));
    return out;
}

// A table line's cells: the text between runs of two or more spaces.
inline std::vector<std::string> tableCells(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find("  ", start);
        if (end == std::string_view::npos)
            end = line.size();
        cells.emplace_back(line.substr(start, end - start));
        start = line.find_first_not_of(' ', end);
        if (start == std::string_view::npos)
            break;
    }
    return cells;
}

// A small, strict JSON reader: objects, strings and null, which is all the
// programs write. Anything else, or anything malformed, throws
// std::runtime_error naming the offset.
struct JsonMember;

struct JsonValue {
    enum class Kind { null, string, object } kind = Kind::null;
    std::string text;                                       // a string's UTF-8
    std::vector<JsonMember> members; // an object's, in order

    bool isNull() const { return kind == Kind::null; }
    const JsonValue& operator[](std::string_view key) const;
    std::vector<std::string> keys() const;
};

// A member of an object. Its own type rather than a std::pair, which some
// standard libraries cannot instantiate while JsonValue is incomplete.
struct JsonMember {
    std::string name;
    JsonValue value;
};

inline const JsonValue& JsonValue::operator[](std::string_view key) const
{
    for (const auto& [name, value] : members)
        if (name == key)
            return value;
    throw std::runtime_error("no member '" + std::string(key) + "'");
}

inline std::vector<std::string> JsonValue::keys() const
{
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.name);
    return names;
}

class JsonReader {
public:
    // The one value that `text` holds, with white space around it.
    static JsonValue read(std::string_view text)
    {
        JsonReader reader(text);
        JsonValue value = reader.value();
        reader.skipSpace();
        if (reader.at_ != text.size())
            reader.fail("text after the value");
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
    }
    void skipSpace()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    char next()
    {
        if (at_ == text_.size())
            fail("unexpected end");
        return text_[at_++];
    }
    void expect(char c)
    {
        if (next() != c)
            fail(std::string("expected '") + c + "'");
    }

    JsonValue value()
    {
        skipSpace();
        JsonValue v;
        if (text_.substr(at_).starts_with("null")) {
            at_ += 4;
        } else if (at_ < text_.size() && text_[at_] == '"') {
            v.kind = JsonValue::Kind::string;
            v.text = string();
        } else if (at_ < text_.size() && text_[at_] == '{') {
            v.kind = JsonValue::Kind::object;
            ++at_;
            skipSpace();
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                return v;
            }
            while (true) {
                skipSpace();
                std::string key = string();
                for (const auto& member : v.members)
                    if (member.name == key)
                        fail("duplicate key '" + key + "'");
                skipSpace();
                expect(':');
                v.members.push_back(JsonMember{std::move(key), value()});
                skipSpace();
                const char c = next();
                if (c == '}')
                    break;
                if (c != ',')
                    fail("expected ',' or '}'");
            }
        } else {
            fail("not a value this reader takes");
        }
        return v;
    }

    unsigned hex4()
    {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = next();
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return value;
    }

    std::string string()
    {
        expect('"');
        std::u16string units; // escapes may be surrogate halves
        std::string raw;
        auto flushRaw = [&] {
            const auto decoded = fromUtf8(raw);
            if (!decoded)
                fail("string is not UTF-8");
            units += *decoded;
            raw.clear();
        };
        while (true) {
            const char c = next();
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("unescaped control character");
            if (c != '\\') {
                raw += c;
                continue;
            }
            flushRaw();
            switch (const char e = next()) {
            case '"': case '\\': case '/': units += static_cast<char16_t>(e); break;
            case 'b': units += u'\b'; break;
            case 'f': units += u'\f'; break;
            case 'n': units += u'\n'; break;
            case 'r': units += u'\r'; break;
            case 't': units += u'\t'; break;
            case 'u': units += static_cast<char16_t>(hex4()); break;
            default: fail("bad escape");
            }
        }
        flushRaw();
        return toUtf8(units);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace durerur::test
