// VB number semantics, one table per helper: half-even rounding and the whole-number ranges, Val and
// the other number texts, Fix/Int and the integer operators, 16- and 32-bit overflow, MulDiv, and
// COLORREF with the system-colour table.
#include "vb/ColorRef.h"
#include "vb/FixInt.h"
#include "vb/Int16.h"
#include "vb/MulDiv.h"
#include "vb/NumberText.h"
#include "vb/Rounding.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test feeds fixed inputs to the vb helpers and compares the results with VB's answers. Most
// expectations are exact equalities, so a one-step change in rounding, range checks or text
// parsing shows up. Helpers that can refuse an input are checked two ways: a success compares
// equal to a number, and a refusal tests false. Cases sit in pairs on both sides of a limit, so a
// limit that moves by one breaks one of the pair.
TEST(VbRounding, HalfEvenAndRanges)
{
    // Only exact ties go to the even neighbour: 2.5 gives 2 and 1.5 gives 2, while 2.5001 is past
    // the tie and gives 3.
    const std::pair<double, double> halfEven[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto &[x, expected] : halfEven)
        EXPECT_EQ(vb::RoundHalfEven(x), expected) << x;

    EXPECT_EQ(vb::Round(60.016, 2), 60.02);
    // 0.125 is exact in binary, so this is a true tie: 12.5 hundredths go to the even 12.
    EXPECT_EQ(vb::Round(0.125, 2), 0.12);

    EXPECT_EQ(vb::CLng(2147483647.4), 2147483647);
    EXPECT_FALSE(vb::CLng(2147483647.5)); // rounds to 2^31
    // The range is checked after rounding: this tie goes to the even -2147483648, which still
    // fits.
    EXPECT_EQ(vb::CLng(-2147483648.5), INT32_MIN);
    EXPECT_FALSE(vb::CLng(std::nan("")));
    EXPECT_EQ(vb::CInt(-32768.5), -32768);
    EXPECT_FALSE(vb::CInt(32767.5));
    EXPECT_EQ(vb::CByte(255.4), 255);
    // Rounds to -1, below a Byte's range.
    EXPECT_FALSE(vb::CByte(-0.6));
}

TEST(VbNumberText, ValLeadingNumberAndCDbl)
{
    // Blanks are skipped even between digits, and reading stops at the first character that cannot
    // continue the number. Hex of up to four digits is a signed 16-bit value, so &HFFFF is -1; a
    // trailing & makes it 32-bit, giving 65535.
    const std::pair<const char *, double> val[] = {
        {"12abc", 12},   {".5", 0.5},   {" 1 2 3", 123}, {"1,5", 1},     {"- 5", -5},     {"abc", 0},        {"1e3", 1000},
        {"1e", 1},       {"1.5D2", 150}, {"&HFF", 255},   {"&HFFFF", -1}, {"&HFFFF&", 65535}, {"&h10000", 65536}, {"&O17", 15},
        {"&HFFFFFFFF", -1}, {"", 0},
    };
    for (const auto &[text, expected] : val)
        EXPECT_EQ(vb::Val(QString::fromLatin1(text)), expected) << text;

    // Starts at -1 so that a count of 0 must have been written by the call.
    qsizetype consumed = -1;
    EXPECT_EQ(vb::LeadingNumber(u"1.25:30", &consumed), 1.25);
    EXPECT_EQ(consumed, 4);
    EXPECT_EQ(vb::LeadingNumber(u" 5", &consumed), 0); // no blank skipping here
    EXPECT_EQ(consumed, 0);
    EXPECT_TRUE(std::isinf(vb::LeadingNumber(u"1e999")));

    EXPECT_EQ(vb::TryCDbl(u"  -12.5 "), -12.5);
    EXPECT_FALSE(vb::TryCDbl(u"12abc"));
    // Unlike Val, which reads an empty text as 0, this conversion refuses it.
    EXPECT_FALSE(vb::TryCDbl(u""));
}

TEST(VbNumberText, FormatNumberLikeStr)
{
    struct Case {
        double value;
        vb::Precision precision;
        const char *text;
    };
    // A Double keeps 15 significant digits and a Single 7, so 12345678 needs an exponent as a
    // Single. The zero before the point is dropped, and negative zero loses its sign.
    const Case cases[] = {
        {0.5, vb::Precision::Double, ".5"},
        {-0.25, vb::Precision::Double, "-.25"},
        {3, vb::Precision::Double, "3"},
        {100, vb::Precision::Double, "100"},
        {1.0 / 3, vb::Precision::Double, ".333333333333333"},
        {123456789012345, vb::Precision::Double, "123456789012345"},
        {1e15, vb::Precision::Double, "1E+15"},
        {-1.5e20, vb::Precision::Double, "-1.5E+20"},
        {0.00001, vb::Precision::Double, ".00001"},
        {1.5e-7, vb::Precision::Double, "1.5E-07"},
        {0.1f, vb::Precision::Single, ".1"},
        {1234567, vb::Precision::Single, "1234567"},
        {12345678, vb::Precision::Single, "1.234568E+07"},
        {0, vb::Precision::Double, "0"},
        {-0.0, vb::Precision::Double, "0"},
        // Beyond a Single's range the narrowed value is infinite.
        {1e39, vb::Precision::Single, "Inf"},
        {-1e300, vb::Precision::Single, "-Inf"},
        {1e39, vb::Precision::Double, "1E+39"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vb::FormatNumber(c.value, c.precision), QLatin1String(c.text)) << c.value;
    // The third argument keeps the zero before the point.
    EXPECT_EQ(vb::FormatNumber(0.5, vb::Precision::Double, true), QStringLiteral("0.5"));
    // Every written form reads back as its value to 15 significant digits.
    for (double v : {0.1, -123.456, 1e-300, 6.02214076e23, 1.0 / 7})
        EXPECT_NEAR(vb::LeadingNumber(vb::FormatNumber(v)), v, std::fabs(v) * 1e-14) << v;
}

TEST(VbFixInt, TruncationFloorAndIntegerOperators)
{
    EXPECT_EQ(vb::Fix(-1.5), -1);
    EXPECT_EQ(vb::Int(-1.5), -2);
    EXPECT_EQ(vb::Fix(1.5), 1);
    EXPECT_EQ(vb::Int(1.5), 1);
    EXPECT_EQ(vb::IntDiv(7.5, 2), 4); // operands round first: 8 \ 2
    // The quotient -3.5 is cut toward zero, not floored to -4.
    EXPECT_EQ(vb::IntDiv(-7, 2), -3);
    EXPECT_FALSE(vb::IntDiv(1, 0));
    // The quotient 2147483648 is one past the largest Long.
    EXPECT_FALSE(vb::IntDiv(-2147483648.0, -1));
    // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1.
    EXPECT_EQ(vb::Mod(-7, 3), -1);
    EXPECT_EQ(vb::Mod(7, -3), 1);
    EXPECT_FALSE(vb::Mod(1, 0.4)); // rounds to 0
}

TEST(VbInt16, OverflowInsteadOfWrap)
{
    EXPECT_EQ(vb::IntegerMul(2047, 4), 8188);
    EXPECT_FALSE(vb::IntegerMul(8192, 4)); // a picture 8192 pixels wide, 4 bytes a pixel
    EXPECT_EQ(vb::IntegerAdd(32767, 0), 32767);
    EXPECT_FALSE(vb::IntegerAdd(32767, 1));
    EXPECT_FALSE(vb::IntegerSub(-32768, 1));
    EXPECT_FALSE(vb::ToInteger(-32769));
    EXPECT_EQ(vb::LongMul(35791, 60000), 2147460000);
    // The product 2147520000 exceeds 2147483647; one factor less, above, still fits.
    EXPECT_FALSE(vb::LongMul(35792, 60000));
}

TEST(VbMulDiv, RoundsHalvesAwayFromZeroAndFailsWithMinusOne)
{
    struct Case {
        int32_t a, b, c, expected;
    };
    // 10 * 120 / 96 is 12.5 and gives 13. The last row needs a product wider than 32 bits.
    // INT32_MIN fails even when multiplied and divided by 1.
    const Case cases[] = {
        {10, 120, 96, 13}, {-10, 120, 96, -13}, {13, 96, 120, 10}, {7, 1, 2, 4},  {-7, 1, 2, -4},
        {5, 1, -2, -3},    {9, 144, 72, 18},    {1, 1, 0, -1},     {INT32_MAX, 2, 1, -1}, {INT32_MIN, 1, 1, -1},
        {-INT32_MAX, 1, 1, -INT32_MAX}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vb::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(VbColorRef, SystemColoursAndByteOrder)
{
    // The resolved value keeps COLORREF's byte order; argb has red and blue swapped and full
    // alpha.
    struct Case {
        uint32_t colorRef, resolved, argb;
    };
    const Case cases[] = {
        {0x8000000Fu, 0xF0F0F0u, 0xFFF0F0F0u}, // button face
        {0x80000005u, 0xFFFFFFu, 0xFFFFFFFFu}, // window background
        {0x80000008u, 0x000000u, 0xFF000000u}, // window text
        {0x80000010u, 0xA0A0A0u, 0xFFA0A0A0u}, // button shadow
        {0x80000040u, 0x000000u, 0xFF000000u}, // no such system colour
        {0x000000FFu, 0x0000FFu, 0xFFFF0000u}, // red lives in the low byte
        {0x00FF0000u, 0xFF0000u, 0xFF0000FFu}, // blue in the third
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vb::ResolveColorRef(c.colorRef), c.resolved) << std::hex << c.colorRef;
        EXPECT_EQ(vb::ColorRefToArgb(c.colorRef), c.argb) << std::hex << c.colorRef;
    }
    // Alpha is dropped, and red 0x12 moves to the low byte.
    EXPECT_EQ(vb::ArgbToColorRef(0xFF123456u), vb::RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(vb::SysColor(15), vb::RGB(240, 240, 240));
}

} // namespace
