#pragma once

#include "platform/report/report.h"

// Short forms for the rows of a certificate design table: one per control kind, the label's font
// and alignment given in full, a coloured label with its colour (0xAARRGGBB).
namespace DesignControls {

using Report::Align;
using Report::ControlDesign;
using Report::Font;
using Report::Kind;

inline constexpr Align L = Align::Left;
inline constexpr Align C = Align::Centre;
inline constexpr Align R = Align::Right;

constexpr ControlDesign label(const char* name, double left, double top, double width, double height,
                              const char* caption, Font font, Align align)
{
    return {name, Kind::Label, left, top, width, height, caption, font, align};
}
constexpr ControlDesign coloured(const char* name, double left, double top, double width, double height,
                                 const char* caption, Font font, Align align, QRgb colour)
{
    return {name, Kind::Label, left, top, width, height, caption, font, align, colour, true};
}
constexpr ControlDesign line(const char* name, double left, double top, double width, double height)
{
    return {name, Kind::Line, left, top, width, height};
}
constexpr ControlDesign box(const char* name, double left, double top, double width, double height)
{
    return {name, Kind::Rectangle, left, top, width, height};
}
constexpr ControlDesign image(const char* name, double left, double top, double width, double height)
{
    return {name, Kind::Image, left, top, width, height};
}

} // namespace DesignControls
