// The GB2312 places found through code page 936 against ICU's own GB2312
// converter, over the whole 94 by 94 square. Only where ICU is at hand.
#include <string>

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include "info/char_info.h"
#include "test_support.h"

namespace durerur {
namespace {

TEST(Gb2312AgainstIcu, EveryCellOfTheSquare)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* gb2312 = ucnv_open("GB2312", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ucnv_setToUCallBack(gb2312, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const CodePage& gbk = test::page(936);
    int places = 0;
    for (unsigned row = 1; row <= 94; ++row) {
        for (unsigned cell = 1; cell <= 94; ++cell) {
            const std::string bytes{static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell)};
            // Whether GB2312 assigns the cell: ICU's table sends its empty
            // cells to private use. The table is IBM's (ibm-1383), which
            // adds a few characters to row 94; GB2312 ends at row 87.
            UChar unit[2];
            status = U_ZERO_ERROR;
            const int32_t length = ucnv_toUChars(gb2312, unit, 2, bytes.data(), 2, &status);
            const bool assigned = row <= 87 && U_SUCCESS(status) && length == 1 &&
                                  !(unit[0] >= 0xE000 && unit[0] <= 0xF8FF);
            // 936's character at the same code (a few differ from ICU's
            // GB2312 table, as A1A4 does: U+00B7 against U+30FB).
            const std::optional<std::u16string> character = gbk.decodeStrict(bytes);
            const std::optional<Gb2312Place> place =
                character ? gb2312Place(*character, gbk) : std::nullopt;
            EXPECT_EQ(place.has_value(), assigned) << "row " << row << " cell " << cell;
            if (place) {
                EXPECT_EQ(*place, (Gb2312Place{row, cell}));
                ++places;
            }
        }
    }
    ucnv_close(gb2312);
    EXPECT_EQ(places, 682 + 6763); // GB2312's symbols and characters
}

} // namespace
} // namespace durerur
