// The console's colour attributes: one byte, bits 0-3 the foreground and bits 4-7 the
// background, each made of blue, green, red and intensity. Only the low 8 bits of an
// attribute count. The one list of them for the console face, both platform backends and
// their tests.
#pragma once

namespace colour {

// The bits of a foreground; a background is the same bits four places up.
inline constexpr int kBlue = 0x01;
inline constexpr int kGreen = 0x02;
inline constexpr int kRed = 0x04;
inline constexpr int kIntensity = 0x08;
inline constexpr int kBackgroundShift = 4;
inline constexpr int kBackgroundIntensity = kIntensity << kBackgroundShift;

// The bits that make an attribute.
inline constexpr int kAttributeBits = 0xFF;

// Every foreground bit: bright white.
inline constexpr int kBrightWhite = kBlue | kGreen | kRed | kIntensity;

// Grey on black: the console's normal text.
inline constexpr int kNormalText = kBlue | kGreen | kRed;

// No colour bits: black, as the normal text's background.
inline constexpr int kBlack = 0;

// A red background: the banner's and the help title's, whose text is drawn bright on it.
inline constexpr int kBannerBackground = kRed << kBackgroundShift;

// Black on grey: the help screen's end prompt.
inline constexpr int kEndPrompt = kNormalText << kBackgroundShift;

}  // namespace colour
