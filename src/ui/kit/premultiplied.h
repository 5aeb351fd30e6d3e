#pragma once

#include <QColor>

#include <cstdint>

// Pixels composed by hand, premultiplied ARGB, where a frame is a few
// thousand pixels and a painter's set-up costs more than they do.
namespace zembo::premultiplied {

// Each channel of a premultiplied pixel times a / 255, two channels at a time.
inline uint32_t scaled(uint32_t pixel, uint32_t a) {
    uint32_t rb = (pixel & 0x00ff00ffU) * a;
    uint32_t ag = ((pixel >> 8) & 0x00ff00ffU) * a;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffU) + 0x00800080U) >> 8) & 0x00ff00ffU;
    ag = (ag + ((ag >> 8) & 0x00ff00ffU) + 0x00800080U) & 0xff00ff00U;
    return rb | ag;
}

// A premultiplied pixel over another.
inline uint32_t over(uint32_t top, uint32_t beneath) { return top + scaled(beneath, 255U - qAlpha(top)); }

}  // namespace zembo::premultiplied
