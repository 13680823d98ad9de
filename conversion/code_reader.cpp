#include "code_reader.h"

namespace durerur {
void CodeReader::addUnit(char16_t unit)
{
    if (!inToken_) {
        inToken_ = true;
        token_ = TokenReader(whole_ && decimal_);
        quoted_.clear();
        if (!decimal_) {
            token_.add(u'0');
            token_.add(u'x');
            quoted_ = u"0x";
            // A whole hex code may bring its own "0x": a first "0" waits for
            // the unit after it.
            if (whole_ && unit == u'0') {
                heldZero_ = true;
                return;
            }
        }
    } else if (heldZero_) {
        heldZero_ = false;
        if (unit == u'x' || unit == u'X')
            return; // the code's own prefix, in place of the one put in front
        addUnit(u'0');
    }
    // One unit beyond what is quoted tells that the code goes on.
    if (quoted_.size() <= quotedLimit())
        quoted_ += unit;
    token_.add(unit);
}

bool CodeReader::endToken(const Take& take)
{
    if (heldZero_) {
        heldZero_ = false;
        addUnit(u'0');
    }
    inToken_ = false;
    const std::optional<std::uint32_t> value = token_.value();
    if (!value)
        fail();
    ++count_;
    return take(*value);
}

void CodeReader::fail() const
{
    std::u16string quoted = quoted_;
    if (quoted.size() > quotedLimit()) {
        quoted.resize(quotedLimit());
        quoted += u"...";
    }
    throw EConvertError(quoted);
}

bool CodeReader::read(std::u16string_view text, const Take& take)
{
    for (char16_t unit : text) {
        if (unit <= u' ') {
            if (inToken_ && !endToken(take))
                return false;
            continue;
        }
        addUnit(unit);
        // Once a code is bad, only its quoted part is still needed.
        if (token_.failed() && quoted_.size() > quotedLimit())
            fail();
    }
    return true;
}

bool CodeReader::finish(const Take& take)
{
    if (!inToken_)
        return true;
    return endToken(take);
}

} // namespace durerur
