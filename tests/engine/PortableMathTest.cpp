// Our own sin, cos, atan2 and exp: near-correctly rounded against long double over dense sweeps,
// every special case of the C functions with its exact bits, and a table of inputs with the
// exact bits they give. The table is what makes a replay play the same on every processor: it
// passes unchanged on x86-64 and on aarch64 (the libraries' own atan2f already differs between
// the two on one of its rows, 0.1 over 0.3).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/PortableMath.h"

namespace portable = engine::portable;

namespace {

uint32_t bitsOf(float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

float fromBits(uint32_t b) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

std::string hex(uint32_t b) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08x", b);
    return s;
}

// Where long double is done in software (128 bits on aarch64) its functions are slow, under
// emulation more so: the sweeps take every 16th of their points there. The bits table below
// is what shows that both processors agree.
#if LDBL_MANT_DIG > 64
constexpr uint32_t kSparse = 16;
#else
constexpr uint32_t kSparse = 1;
#endif

// The error of `got` from the exact value `want`, in units in the last place of a float there.
long double ulps(float got, long double want) {
    if (std::isnan(got) || std::isinf(got)) return INFINITY;
    const int e = want == 0 ? -126 : std::max(std::ilogb(want), -126);
    return std::fabs((long double)got - want) / std::ldexp(1.0L, e - 23);
}

// The worst error of one function over a sweep, and where it was.
struct Worst {
    long double ulps = 0;
    uint32_t a = 0, b = 0;  // the arguments' bits there
    long count = 0;
    void note(long double e, float x, float y = 0) {
        ++count;
        if (e > ulps) {
            ulps = e;
            a = bitsOf(x);
            b = bitsOf(y);
        }
    }
};

// Correctly rounded but for inputs within about 1e-16 of a midpoint between two floats, where
// the error is still a hair over half a unit. (Tried on every float, through sin, cos, exp and
// atan2 with 1 on either side: 4 of 8.8 billion results were not the float nearest to the long
// double value, and none was off by 0.5000005 ulp or more.)
constexpr long double kMaxUlps = 0.5001L;

TEST(PortableMath, SinAndCosAgreeWithLongDoubleOverDenseSweeps) {
    Worst s, c;
    auto check = [&](float x) {
        s.note(ulps(portable::sin(x), std::sin((long double)x)), x);
        c.note(ulps(portable::cos(x), std::cos((long double)x)), x);
    };
    // Every 128th float of 0.5 to 8, where the angles of play lie, with the signs turned too.
    for (uint32_t b = 0x3f000000; b < 0x41000000; b += 128 * kSparse) {
        check(fromBits(b));
        check(-fromBits(b + 64));
    }
    // Floats spread over every binade, huge ones (reduced in integers) included.
    for (uint32_t b = 0, i = 0; b < 0x7f800000; b += 16381 * kSparse, ++i)
        check(i % 2 ? -fromBits(b) : fromBits(b));
    EXPECT_GT(s.count, 600000 / long(kSparse));
    EXPECT_LE(s.ulps, kMaxUlps) << "sin at " << hex(s.a);
    EXPECT_LE(c.ulps, kMaxUlps) << "cos at " << hex(c.a);
}

TEST(PortableMath, Atan2AgreesWithLongDoubleOverDenseSweeps) {
    Worst a;
    auto check = [&](float y, float x) {
        const float got = portable::atan2(y, x);
        a.note(ulps(got, std::atan2((long double)y, (long double)x)), y, x);
        return got;
    };
    // A grid of 600 by 600 values of either sign from 2^-40 to 2^40: every quadrant, and
    // ratios from tiny to huge.
    const uint32_t n = 600 / (kSparse == 1 ? 1 : 4);
    const uint32_t first = 0x2b800000, stride = (0x53800000 - first) / n;
    for (uint32_t i = 0; i < n; ++i) {
        const float y = (i % 2 ? -1 : 1) * fromBits(first + i * stride);
        for (uint32_t j = 0; j < n; ++j)
            check(y, (j % 3 ? 1 : -1) * fromBits(first + j * stride + 7 * i));
    }
    // A dense arc through the diagonal, where the series change over at every eighth of the
    // ratio: the angle must fall as x grows, never rise.
    float previous = INFINITY;
    for (uint32_t b = 0x3f000000; b < 0x40000000; b += 64 * kSparse) {
        const float angle = check(1.0f, fromBits(b));
        EXPECT_LE(angle, previous) << "atan2(1, " << fromBits(b) << ")";
        previous = angle;
        check(-1.0f, -fromBits(b));
    }
    EXPECT_LE(a.ulps, kMaxUlps) << "atan2 at " << hex(a.a) << ", " << hex(a.b);
}

TEST(PortableMath, ExpAgreesWithLongDoubleOverItsWholeRange) {
    Worst e;
    auto check = [&](float x) { e.note(ulps(portable::exp(x), std::exp((long double)x)), x); };
    // From the underflow at -104 (where the results are subnormal) to the overflow at 88.72.
    for (uint32_t b = 0x80000000u; b <= 0xc2d00000u; b += 4093 * kSparse) check(fromBits(b));
    for (uint32_t b = 0; b <= 0x42b17217u; b += 4093 * kSparse) check(fromBits(b));
    for (int i = 0; i <= 200000 / int(kSparse); ++i)
        check(-104.0f + i * (192.72f / 200000 * kSparse));
    EXPECT_LE(e.ulps, kMaxUlps) << "exp at " << hex(e.a);
}

enum class Fn { SIN, COS, EXP, ATAN2 };

struct Row {
    Fn fn;
    uint32_t a, b;  // the argument's bits (atan2's y and x)
    uint32_t expected;
};

uint32_t run(const Row& r) {
    switch (r.fn) {
        case Fn::SIN:
            return bitsOf(portable::sin(fromBits(r.a)));
        case Fn::COS:
            return bitsOf(portable::cos(fromBits(r.a)));
        case Fn::EXP:
            return bitsOf(portable::exp(fromBits(r.a)));
        case Fn::ATAN2:
            return bitsOf(portable::atan2(fromBits(r.a), fromBits(r.b)));
    }
    return 0;
}

const char* name(Fn fn) {
    static const char* const names[] = {"sin", "cos", "exp", "atan2"};
    return names[int(fn)];
}

void expectRows(const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(hex(run(r)), hex(r.expected))
            << name(r.fn) << "(" << hex(r.a) << (r.fn == Fn::ATAN2 ? ", " + hex(r.b) : "") << ")";
    }
}

constexpr uint32_t kNan = 0x7fc00000, kInf = 0x7f800000, kMinusInf = 0xff800000;
constexpr uint32_t kZero = 0x00000000, kMinusZero = 0x80000000;
constexpr uint32_t kPi = 0x40490fdb, kHalfPi = 0x3fc90fdb, kQuarterPi = 0x3f490fdb;
constexpr uint32_t kThreeQuarterPi = 0x4016cbe4, kMinus = 0x80000000;

// C's special cases, bit for bit: zeros keep or choose by their signs, a NaN argument comes
// back quiet with its own bits, and a NaN made here is always 0x7fc00000 (the processors'
// own arithmetic would give 0xffc00000 on x86-64 and 0x7fc00000 on aarch64).
TEST(PortableMath, SpecialCasesGiveCsResultsBitForBit) {
    constexpr uint32_t one = 0x3f800000, tiny = 0x00000001, big = 0x7f7fffff;
    const Row rows[] = {
        {Fn::SIN, kZero, 0, kZero},
        {Fn::SIN, kMinusZero, 0, kMinusZero},
        {Fn::SIN, kInf, 0, kNan},
        {Fn::SIN, kMinusInf, 0, kNan},
        {Fn::SIN, 0x7fc00123, 0, 0x7fc00123},
        {Fn::SIN, 0x7f800001, 0, 0x7fc00001},  // a signalling NaN, made quiet
        {Fn::SIN, 0xffc00000, 0, 0xffc00000},
        {Fn::SIN, tiny, 0, tiny},
        {Fn::SIN, kMinus | tiny, 0, kMinus | tiny},
        {Fn::COS, kZero, 0, one},
        {Fn::COS, kMinusZero, 0, one},
        {Fn::COS, kInf, 0, kNan},
        {Fn::COS, kMinusInf, 0, kNan},
        {Fn::COS, 0x7fc00123, 0, 0x7fc00123},
        {Fn::EXP, kZero, 0, one},
        {Fn::EXP, kMinusZero, 0, one},
        {Fn::EXP, kInf, 0, kInf},
        {Fn::EXP, kMinusInf, 0, kZero},
        {Fn::EXP, 0xffc00123, 0, 0xffc00123},
        {Fn::EXP, 0x42b17218, 0, kInf},        // the first float whose e^x overflows
        {Fn::EXP, 0x42b17217, 0, 0x7f7fff84},  // and the last that does not
        {Fn::EXP, 0xc2cff1b5, 0, kZero},       // -103.972: below half the smallest float
        {Fn::EXP, 0xc2cff1b4, 0, tiny},        // and just above it
        {Fn::EXP, 0xc3000000, 0, kZero},
        // atan2: zeros
        {Fn::ATAN2, kZero, kZero, kZero},
        {Fn::ATAN2, kMinusZero, kZero, kMinusZero},
        {Fn::ATAN2, kZero, kMinusZero, kPi},
        {Fn::ATAN2, kMinusZero, kMinusZero, kMinus | kPi},
        {Fn::ATAN2, kZero, one, kZero},
        {Fn::ATAN2, kMinusZero, one, kMinusZero},
        {Fn::ATAN2, kZero, kMinus | one, kPi},
        {Fn::ATAN2, kMinusZero, kMinus | one, kMinus | kPi},
        {Fn::ATAN2, one, kZero, kHalfPi},
        {Fn::ATAN2, one, kMinusZero, kHalfPi},
        {Fn::ATAN2, kMinus | one, kZero, kMinus | kHalfPi},
        {Fn::ATAN2, kMinus | one, kMinusZero, kMinus | kHalfPi},
        // infinities
        {Fn::ATAN2, kInf, kInf, kQuarterPi},
        {Fn::ATAN2, kInf, kMinusInf, kThreeQuarterPi},
        {Fn::ATAN2, kMinusInf, kInf, kMinus | kQuarterPi},
        {Fn::ATAN2, kMinusInf, kMinusInf, kMinus | kThreeQuarterPi},
        {Fn::ATAN2, one, kInf, kZero},
        {Fn::ATAN2, kMinus | one, kInf, kMinusZero},
        {Fn::ATAN2, one, kMinusInf, kPi},
        {Fn::ATAN2, kMinus | one, kMinusInf, kMinus | kPi},
        {Fn::ATAN2, kInf, one, kHalfPi},
        {Fn::ATAN2, kInf, kMinus | one, kHalfPi},
        {Fn::ATAN2, kMinusInf, kZero, kMinus | kHalfPi},
        // NaNs: y's when both are
        {Fn::ATAN2, 0x7fc00123, one, 0x7fc00123},
        {Fn::ATAN2, one, 0xffc00042, 0xffc00042},
        {Fn::ATAN2, 0x7fc00123, 0xffc00042, 0x7fc00123},
        {Fn::ATAN2, kInf, 0x7f800001, 0x7fc00001},
        // the quadrants' edges: just either side of each axis, and the diagonals
        {Fn::ATAN2, tiny, kMinus | one, kPi},
        {Fn::ATAN2, kMinus | tiny, kMinus | one, kMinus | kPi},
        {Fn::ATAN2, tiny, one, tiny},
        {Fn::ATAN2, kMinus | tiny, one, kMinus | tiny},
        {Fn::ATAN2, one, tiny, kHalfPi},
        {Fn::ATAN2, one, kMinus | tiny, kHalfPi},
        {Fn::ATAN2, kMinus | one, kMinus | tiny, kMinus | kHalfPi},
        {Fn::ATAN2, big, big, kQuarterPi},
        {Fn::ATAN2, tiny, tiny, kQuarterPi},
        {Fn::ATAN2, big, kMinus | big, kThreeQuarterPi},
        {Fn::ATAN2, kMinus | tiny, kMinus | tiny, kMinus | kThreeQuarterPi},
        {Fn::ATAN2, big, tiny, kHalfPi},
        {Fn::ATAN2, tiny, big, kZero},
        {Fn::ATAN2, tiny, kMinus | big, kPi},
    };
    expectRows(rows, std::size(rows));
}

// Fixed inputs and the exact bits they give, the same on every processor and compiler (each is
// also the correctly rounded value). Angles of play, the edges of the quadrants, huge arguments
// (16367173 * 2^72 lies within 2e-9 of a multiple of pi/2), subnormals, and the
// list's glide (e^ln 0.95 must be 0.95 itself).
TEST(PortableMath, GivesTheseExactBitsOnEveryProcessor) {
    const Row rows[] = {
        {Fn::SIN, 0x3dcccccd, 0x00000000, 0x3dcc7577},    // 0.100000001
        {Fn::COS, 0x3dcccccd, 0x00000000, 0x3f7eb898},    // 0.100000001
        {Fn::SIN, 0x3f000000, 0x00000000, 0x3ef57744},    // 0.5
        {Fn::COS, 0x3f000000, 0x00000000, 0x3f60a940},    // 0.5
        {Fn::SIN, 0x3f800000, 0x00000000, 0x3f576aa4},    // 1
        {Fn::COS, 0x3f800000, 0x00000000, 0x3f0a5140},    // 1
        {Fn::SIN, 0x3f490fdb, 0x00000000, 0x3f3504f3},    // 0.785398185
        {Fn::COS, 0x3f490fdb, 0x00000000, 0x3f3504f3},    // 0.785398185
        {Fn::SIN, 0x3fc90fdb, 0x00000000, 0x3f800000},    // 1.57079637
        {Fn::COS, 0x3fc90fdb, 0x00000000, 0xb33bbd2e},    // 1.57079637
        {Fn::SIN, 0x40000000, 0x00000000, 0x3f68c7b7},    // 2
        {Fn::COS, 0x40000000, 0x00000000, 0xbed51133},    // 2
        {Fn::SIN, 0x40490fdb, 0x00000000, 0xb3bbbd2e},    // 3.14159274
        {Fn::COS, 0x40490fdb, 0x00000000, 0xbf800000},    // 3.14159274
        {Fn::SIN, 0x4096cbe4, 0x00000000, 0xbf800000},    // 4.71238899
        {Fn::COS, 0x4096cbe4, 0x00000000, 0x324cde2e},    // 4.71238899
        {Fn::SIN, 0x40c90fdb, 0x00000000, 0x343bbd2e},    // 6.28318548
        {Fn::COS, 0x40c90fdb, 0x00000000, 0x3f800000},    // 6.28318548
        {Fn::SIN, 0x41200000, 0x00000000, 0xbf0b44f8},    // 10
        {Fn::COS, 0x41200000, 0x00000000, 0xbf56cd64},    // 10
        {Fn::SIN, 0x42c80000, 0x00000000, 0xbf01a12e},    // 100
        {Fn::COS, 0x42c80000, 0x00000000, 0x3f5cc0ee},    // 100
        {Fn::SIN, 0x447a2000, 0x00000000, 0x3f7eca46},    // 1000.5
        {Fn::COS, 0x447a2000, 0x00000000, 0x3dc6dffc},    // 1000.5
        {Fn::SIN, 0x4640e6b6, 0x00000000, 0xbf344b08},    // 12345.6777
        {Fn::COS, 0x4640e6b6, 0x00000000, 0x3f35be20},    // 12345.6777
        {Fn::SIN, 0x49742400, 0x00000000, 0xbeb33259},    // 1000000
        {Fn::COS, 0x49742400, 0x00000000, 0x3f6fcefd},    // 1000000
        {Fn::SIN, 0x501502f9, 0x00000000, 0xbef99a64},    // 1e+10
        {Fn::COS, 0x501502f9, 0x00000000, 0x3f5f84c5},    // 1e+10
        {Fn::SIN, 0x60ad78ec, 0x00000000, 0x3f281569},    // 1.00000002e+20
        {Fn::COS, 0x60ad78ec, 0x00000000, 0x3f411723},    // 1.00000002e+20
        {Fn::SIN, 0x6f79be45, 0x00000000, 0x3f800000},    // 7.72917892e+28
        {Fn::COS, 0x6f79be45, 0x00000000, 0xb0ddeea9},    // 7.72917892e+28
        {Fn::SIN, 0x7f7fffff, 0x00000000, 0xbf0599b3},    // 3.40282347e+38
        {Fn::COS, 0x7f7fffff, 0x00000000, 0x3f5a5f96},    // 3.40282347e+38
        {Fn::SIN, 0xc0200000, 0x00000000, 0xbf193578},    // -2.5
        {Fn::COS, 0xc0200000, 0x00000000, 0xbf4d17bf},    // -2.5
        {Fn::SIN, 0x2edbe6ff, 0x00000000, 0x2edbe6ff},    // 1.00000001e-10
        {Fn::COS, 0x2edbe6ff, 0x00000000, 0x3f800000},    // 1.00000001e-10
        {Fn::SIN, 0x0006ce3e, 0x00000000, 0x0006ce3e},    // 6.24998733e-40
        {Fn::COS, 0x0006ce3e, 0x00000000, 0x3f800000},    // 6.24998733e-40
        {Fn::SIN, 0x3c8efa35, 0x00000000, 0x3c8ef859},    // 0.0174532924
        {Fn::COS, 0x3c8efa35, 0x00000000, 0x3f7ff605},    // 0.0174532924
        {Fn::SIN, 0x3f060a92, 0x00000000, 0x3f000000},    // 0.52359879
        {Fn::COS, 0x3f060a92, 0x00000000, 0x3f5db3d7},    // 0.52359879
        {Fn::SIN, 0xbe8efa35, 0x00000000, 0xbe8d2057},    // -0.279252678
        {Fn::COS, 0xbe8efa35, 0x00000000, 0x3f76153f},    // -0.279252678
        {Fn::EXP, 0x3f000000, 0x00000000, 0x3fd3094c},    // 0.5
        {Fn::EXP, 0x3f800000, 0x00000000, 0x402df854},    // 1
        {Fn::EXP, 0xbf800000, 0x00000000, 0x3ebc5ab2},    // -1
        {Fn::EXP, 0x40000000, 0x00000000, 0x40ec7326},    // 2
        {Fn::EXP, 0x41200000, 0x00000000, 0x46ac14ee},    // 10
        {Fn::EXP, 0xc1200000, 0x00000000, 0x383e6bce},    // -10
        {Fn::EXP, 0x42480000, 0x00000000, 0x638c881f},    // 50
        {Fn::EXP, 0x42b17217, 0x00000000, 0x7f7fff84},    // 88.7228317
        {Fn::EXP, 0xc2aea8f6, 0x00000000, 0x0080d71a},    // -87.3300018
        {Fn::EXP, 0xc2c80000, 0x00000000, 0x0000001b},    // -100
        {Fn::EXP, 0xc2cfcccd, 0x00000000, 0x00000001},    // -103.900002
        {Fn::EXP, 0xbd5218eb, 0x00000000, 0x3f733333},    // -0.0512932949
        {Fn::EXP, 0x322bcc77, 0x00000000, 0x3f800000},    // 9.99999994e-09
        {Fn::EXP, 0x41b80000, 0x00000000, 0x5011357a},    // 23
        {Fn::ATAN2, 0x3f800000, 0x00000000, 0x3fc90fdb},  // 1, 0
        {Fn::ATAN2, 0x00000000, 0x3f800000, 0x00000000},  // 0, 1
        {Fn::ATAN2, 0x3f800000, 0x3f800000, 0x3f490fdb},  // 1, 1
        {Fn::ATAN2, 0xbf800000, 0x3f800000, 0xbf490fdb},  // -1, 1
        {Fn::ATAN2, 0x3f800000, 0xbf800000, 0x4016cbe4},  // 1, -1
        {Fn::ATAN2, 0xbf800000, 0xbf800000, 0xc016cbe4},  // -1, -1
        {Fn::ATAN2, 0x40400000, 0x40800000, 0x3f24bc7d},  // 3, 4
        {Fn::ATAN2, 0xc0800000, 0x40400000, 0xbf6d6338},  // -4, 3
        {Fn::ATAN2, 0x0da24260, 0x3f800000, 0x0da24260},  // 1e-30, 1
        {Fn::ATAN2, 0x3f800000, 0x0da24260, 0x3fc90fdb},  // 1, 1e-30
        {Fn::ATAN2, 0x3f000000, 0xbf5db22d, 0x40278d01},  // 0.5, -0.865999997
        {Fn::ATAN2, 0x7f7fc99e, 0x3f800000, 0x3fc90fdb},  // 3.39999995e+38, 1
        {Fn::ATAN2, 0x00000001, 0x3f800000, 0x00000001},  // 1.40129846e-45, 1
        {Fn::ATAN2, 0xc0200000, 0xc0e80000, 0xc033cf64},  // -2.5, -7.25
        {Fn::ATAN2, 0x3dcccccd, 0x3e99999a, 0x3ea4bc7d},  // 0.100000001, 0.300000012
        {Fn::ATAN2, 0x42c80000, 0xba83126f, 0x3fc9102f},  // 100, -0.00100000005
        {Fn::ATAN2, 0x41480000, 0x41480002, 0x3f490fd9},  // 12.5, 12.5000019
    };
    expectRows(rows, std::size(rows));
}

}  // namespace
