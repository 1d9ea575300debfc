// Our own sin, cos, atan2 and exp (see PortableMath.h for which calls may use the C library).
// Each works in double on the float argument, with only + - * / in the order written, and
// rounds once to float at the end; an argument reduction that must be exact is done in integers.
// Nothing here may be fused into a multiply-add: the build compiles this file with
// -ffp-contract=off, and the pragmas below say the same to the compiler in the source itself.
#include "engine/PortableMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#if defined(__FAST_MATH__)
#error "engine/PortableMath.cpp rounds to exact bits: it cannot be built with -ffast-math"
#endif
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "engine/PortableMath.cpp needs float and double evaluated in their own precision"
#endif
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the portable functions need IEEE 754 float and double");

namespace engine::portable {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kThreePiOver4 = 0x1.2d97c7f3321d2p+1;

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

bool isNan(float x) {
    return (bitsOf(x) & 0x7fffffffu) > 0x7f800000u;
}

// A NaN argument comes back as itself, made quiet; a NaN made here is always the same one.
// (Arithmetic on NaNs would give different bits on different processors.)
float quiet(float nan) {
    return fromBits(bitsOf(nan) | 0x00400000u);
}

float madeNan() {
    return fromBits(0x7fc00000u);
}

// --- sin and cos ------------------------------------------------------------------------------

// 2/pi in binary, 32 bits a word, most significant first: enough bits for the largest float.
constexpr uint32_t kTwoOverPi[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                   0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// The 32 bits of 2/pi from bit k on (bit 1 is the first after the binary point).
uint32_t twoOverPiBits(int k) {
    const int word = (k - 1) / 32, shift = (k - 1) % 32;
    const uint32_t high = kTwoOverPi[word] << shift;
    return shift == 0 ? high : high | (kTwoOverPi[word + 1] >> (32 - shift));
}

struct Reduced {
    unsigned quadrant;  // of |x|, 0 to 3
    double r;           // |x| - (quadrant + 4n) * pi/2, in [-pi/4, pi/4]
};

// |x| = m * 2^e for a finite |x| > pi/4 (so a normal float, m of 24 bits). x * 2/pi mod 4 is
// the product of m with the bits of 2/pi from the one worth 2 * m on: the bits before give
// multiples of 4, and a window of 128 leaves an error below 2^-100 in the fraction.
Reduced reduceLarge(uint32_t bits) {
    const uint64_t m = (bits & 0x007fffffu) | 0x00800000u;
    const int e = int((bits >> 23) & 0xffu) - 150;
    const int first = e >= 2 ? e - 1 : 1;
    // limb[i] holds bits 32i to 32i+31 of m times the window (limb[5] stays 0, for reads).
    uint32_t limb[6] = {};
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t t = m * twoOverPiBits(first + 96 - 32 * i) + carry;
        limb[i] = uint32_t(t);
        carry = t >> 32;
    }
    limb[4] = uint32_t(carry);
    // The window's last bit is worth 2^(e - first - 127) of x * 2/pi: this many bits of the
    // product lie after the binary point.
    const int point = first + 127 - e;
    auto at = [&limb](int bit) {  // the 32 bits of the product from `bit` up
        const int i = bit / 32, s = bit % 32;
        return s == 0 ? limb[i] : (limb[i] >> s) | (limb[i + 1] << (32 - s));
    };
    unsigned quadrant = at(point) & 3u;
    // The fraction, 96 bits; past one half it is the next quadrant less the rest.
    uint64_t high = (uint64_t(at(point - 32)) << 32) | at(point - 64);
    uint64_t low = uint64_t(at(point - 96)) << 32;
    const bool past = (high >> 63) != 0;
    if (past) {
        quadrant = (quadrant + 1) & 3u;
        low = ~low + 1;
        high = ~high + (low == 0 ? 1 : 0);
    }
    const double turns = double(high) + double(low) * 0x1p-64;  // in units of 2^-64 of pi/2
    const double r = turns * (kPiOver2 * 0x1p-64);
    return {quadrant, past ? -r : r};
}

// sin r and cos r for |r| <= pi/4, by their series to the term below 1e-19.
double sinKernel(double r) {
    const double z = r * r;
    double p = 0x1.952c77030ad4ap-49;
    p = p * z + -0x1.ae7f3e733b81fp-41;
    p = p * z + 0x1.6124613a86d09p-33;
    p = p * z + -0x1.ae64567f544e4p-26;
    p = p * z + 0x1.71de3a556c734p-19;
    p = p * z + -0x1.a01a01a01a01ap-13;
    p = p * z + 0x1.1111111111111p-7;
    p = p * z + -0x1.5555555555555p-3;
    return r + (r * z) * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = -0x1.6827863b97d97p-53;
    p = p * z + 0x1.ae7f3e733b81fp-45;
    p = p * z + -0x1.93974a8c07c9dp-37;
    p = p * z + 0x1.1eed8eff8d898p-29;
    p = p * z + -0x1.27e4fb7789f5cp-22;
    p = p * z + 0x1.a01a01a01a01ap-16;
    p = p * z + -0x1.6c16c16c16c17p-10;
    p = p * z + 0x1.5555555555555p-5;
    return (1.0 - 0.5 * z) + (z * z) * p;
}

// sin (or, with `cosine`, cos) of x: the quadrant turns one kernel into the other.
float sinOrCos(float x, bool cosine) {
    const uint32_t bits = bitsOf(x);
    if (isNan(x)) return quiet(x);
    if ((bits & 0x7fffffffu) == 0x7f800000u) return madeNan();
    if (x == 0) return cosine ? 1.0f : x;  // sin keeps the zero's sign
    const bool negative = (bits >> 31) != 0;
    if (std::fabs(double(x)) <= kPiOver4) {
        return static_cast<float>(cosine ? cosKernel(double(x)) : sinKernel(double(x)));
    }
    const Reduced red = reduceLarge(bits & 0x7fffffffu);
    // sin: sin r, cos r, -sin r, -cos r by quadrant; cos is sin a quadrant on.
    const unsigned q = (red.quadrant + (cosine ? 1u : 0u)) & 3u;
    double v = (q & 1u) ? cosKernel(red.r) : sinKernel(red.r);
    if (q & 2u) v = -v;
    if (negative && !cosine) v = -v;  // sin is odd, cos even
    return static_cast<float>(v);
}

// --- atan2 ------------------------------------------------------------------------------------

// atan(k/8) for k = 0 to 8.
constexpr double kAtanEighths[] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// atan u for |u| <= 1/16, by its series to the term below 2^-68 of u.
double atanSmall(double u) {
    const double z = u * u;
    double p = 0x1.e1e1e1e1e1e1ep-5;
    p = p * z + -0x1.1111111111111p-4;
    p = p * z + 0x1.3b13b13b13b14p-4;
    p = p * z + -0x1.745d1745d1746p-4;
    p = p * z + 0x1.c71c71c71c71cp-4;
    p = p * z + -0x1.2492492492492p-3;
    p = p * z + 0x1.999999999999ap-3;
    p = p * z + -0x1.5555555555555p-2;
    return u + (u * z) * p;
}

// atan t for t in [0, 1]: atan(c) + atan((t - c) / (1 + t c)) for the nearest c = k/8.
double atanUnit(double t) {
    const int k = static_cast<int>(t * 8.0 + 0.5);
    const double c = k * 0.125;
    return kAtanEighths[k] + atanSmall((t - c) / (1.0 + t * c));
}

// --- exp --------------------------------------------------------------------------------------

constexpr float kExpOverflow = 88.72283172607422f;  // the last float whose e^x is finite
constexpr float kExpUnderflow = -104.0f;            // e^x below half the smallest float
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// ln 2 split so that k * kLn2High is exact for any k used here.
constexpr double kLn2High = 0x1.62e42fee00000p-1;
constexpr double kLn2Low = 0x1.a39ef35793c76p-33;

// 2^k as a double, for k within the double's normal range.
double powerOfTwo(int k) {
    const uint64_t b = uint64_t(k + 1023) << 52;
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

}  // namespace

float sin(float x) {
    return sinOrCos(x, false);
}

float cos(float x) {
    return sinOrCos(x, true);
}

float atan2(float y, float x) {
    if (isNan(y)) return quiet(y);
    if (isNan(x)) return quiet(x);
    const bool yNegative = (bitsOf(y) >> 31) != 0, xNegative = (bitsOf(x) >> 31) != 0;
    const double ay = std::fabs(double(y)), ax = std::fabs(double(x));
    const double inf = std::numeric_limits<double>::infinity();
    double a;
    if (ay == 0) {
        a = xNegative ? kPi : 0.0;  // the sign of x, even of a zero, picks the side
    } else if (ax == 0) {
        a = kPiOver2;
    } else if (ay == inf) {
        a = ax == inf ? (xNegative ? kThreePiOver4 : kPiOver4) : kPiOver2;
    } else if (ax == inf) {
        a = xNegative ? kPi : 0.0;
    } else if (ay <= ax) {
        a = atanUnit(ay / ax);
        if (xNegative) a = kPi - a;
    } else {
        const double b = atanUnit(ax / ay);
        a = xNegative ? kPiOver2 + b : kPiOver2 - b;
    }
    const float f = static_cast<float>(a);
    return yNegative ? -f : f;
}

float exp(float x) {
    if (isNan(x)) return quiet(x);
    if (x > kExpOverflow) return std::numeric_limits<float>::infinity();
    if (x < kExpUnderflow) return 0.0f;
    const double xd = x;
    // x = k ln 2 + r, |r| <= ln 2 / 2 (the first difference is exact).
    const int k = static_cast<int>(xd * kInvLn2 + (xd < 0 ? -0.5 : 0.5));
    const double r = (xd - k * kLn2High) - k * kLn2Low;
    double p = 0x1.93974a8c07c9dp-37;  // 1/14!, then 1/13! down to 1/2!
    p = p * r + 0x1.6124613a86d09p-33;
    p = p * r + 0x1.1eed8eff8d898p-29;
    p = p * r + 0x1.ae64567f544e4p-26;
    p = p * r + 0x1.27e4fb7789f5cp-22;
    p = p * r + 0x1.71de3a556c734p-19;
    p = p * r + 0x1.a01a01a01a01ap-16;
    p = p * r + 0x1.a01a01a01a01ap-13;
    p = p * r + 0x1.6c16c16c16c17p-10;
    p = p * r + 0x1.1111111111111p-7;
    p = p * r + 0x1.5555555555555p-5;
    p = p * r + 0x1.5555555555555p-3;
    p = p * r + 0x1.0000000000000p-1;
    const double er = 1.0 + (r + (r * r) * p);
    return static_cast<float>(er * powerOfTwo(k));
}

}  // namespace engine::portable
