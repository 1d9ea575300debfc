#pragma once
// Transcendental functions that give the same bits on every processor and compiler.
//
// A replay, a golden dump or a stored file is only worth something if the phone computes the
// same numbers as the machine that checks it. The C library's sin, cos, atan2 and exp are not
// that: each library (and each processor's build of one) rounds its last bit its own way. These
// are our own, made of + - * / on doubles in a fixed order (their source file is compiled
// without contraction into fused multiply-adds), so they round the same everywhere. Each is
// correctly rounded to float but for rare inputs within about 1e-16 of a rounding midpoint,
// where it may round to the other neighbour, a hair over half a unit in the last place off
// (tests/engine/PortableMathTest.cpp holds the measured bound and a table of exact bits).
//
// Which to call where:
// - Anything whose result reaches play, a dump or a file the game keeps (node transforms, and
//   through them bounding boxes and touches; particles; the list's glide; the coach's figures;
//   the career panel; the shot table's strokes) calls these, never std::sin, std::cos,
//   std::atan2, std::exp, std::pow and their float forms.
// - The C library stays for what is only shown or heard and never read back: the renderer's
//   drawing (platform/), the generated sounds (tools/assetgen), the test tones of tests/, and
//   the finger paths of timing benchmarks, whose outcome is never compared.
// - std::sqrt, std::fmod, std::remainder, std::floor, std::round and std::fabs are exact by
//   IEEE 754 and may be used anywhere.
// - Box2D's own sinf/cosf (b2Rot) are the library's, compiled as Debian ships it.

namespace engine::portable {

// sin(x), cos(x) of x in radians; any float (a huge one is reduced exactly). NaN and infinity
// give NaN; sin keeps the sign of a zero.
float sin(float x);
float cos(float x);

// The angle of (x, y) from the +x axis, in radians in [-pi, pi], with every special case of
// C's atan2: the signs of zeros choose the side (atan2(+0, -0) is pi, atan2(-0, +0) is -0),
// infinities give multiples of pi/4, NaN gives NaN.
float atan2(float y, float x);

// e to the power x: +infinity past the float range, +0 below it, NaN for NaN.
float exp(float x);

}  // namespace engine::portable
