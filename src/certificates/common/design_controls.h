#pragma once

#include "platform/report/report.h"

// Short forms for the rows of a certificate design table: one per control kind; a label in the
// report's own font, left-aligned, unless it says otherwise; a coloured label with its colour
// (0xAARRGGBB); a control hidden by design with visible = false. A label that a build fills with
// a value (the test's, the centre's, a setting's) is marked value(...): it prints smaller rather
// than lose part of the value (Report::Fit::Shrink). Fixed captions, and the fixed texts a build
// puts in their place (verdicts, gas names), keep their size.
namespace DesignControls {

using Report::Align;
using Report::ControlDesign;
using Report::Font;
using Report::Kind;

inline constexpr Align L = Align::Left;
inline constexpr Align C = Align::Centre;
inline constexpr Align R = Align::Right;
inline constexpr Font Own{}; // the report's own font

constexpr ControlDesign label(const char* name, double left, double top, double width, double height,
                              const char* caption, Font font = Own, Align align = L, bool visible = true)
{
    return {name, Kind::Label, left, top, width, height, caption, font, align, 0, false, visible};
}
constexpr ControlDesign coloured(const char* name, double left, double top, double width, double height,
                                 const char* caption, Font font, Align align, QRgb colour)
{
    return {name, Kind::Label, left, top, width, height, caption, font, align, colour, true};
}
constexpr ControlDesign value(ControlDesign label)
{
    return Report::asValue(label);
}
constexpr ControlDesign value(const char* name, double left, double top, double width, double height,
                              const char* caption, Font font = Own, Align align = L, bool visible = true)
{
    return value(label(name, left, top, width, height, caption, font, align, visible));
}
// A number or code a build writes (the certificate number): on its one line, never broken
// (Report::Fit::Figure).
constexpr ControlDesign figure(const char* name, double left, double top, double width, double height,
                               const char* caption, Font font = Own, Align align = L)
{
    return Report::asFigure(label(name, left, top, width, height, caption, font, align));
}
constexpr ControlDesign line(const char* name, double left, double top, double width, double height,
                             bool visible = true)
{
    return {name, Kind::Line, left, top, width, height, "", Own, L, 0, false, visible};
}
constexpr ControlDesign box(const char* name, double left, double top, double width, double height)
{
    return {name, Kind::Rectangle, left, top, width, height};
}
constexpr ControlDesign rounded(const char* name, double left, double top, double width, double height)
{
    return {name, Kind::RoundedRectangle, left, top, width, height};
}
constexpr ControlDesign image(const char* name, double left, double top, double width, double height)
{
    return {name, Kind::Image, left, top, width, height};
}

} // namespace DesignControls
