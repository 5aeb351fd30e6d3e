/*
 * Draws a frame that changes many times a second straight into an X child window over a Qt window,
 * without painting through Qt. makeX11StripSurface first checks for an X connection, the shape
 * extension, the parent's depth and a server pixel layout that matches QImage's premultiplied
 * ARGB; it returns a surface only when all of them pass. The first show creates the window, a
 * pixmap and a GC. Each show uploads the frame into the pixmap, which is the window's background,
 * and then has the server repaint from it. hide only unmaps, and the destructor frees whatever was
 * created.
 */
#include "app/shell/x11_strip_surface.h"

#include "app/shell/x11_connection.h"

#include <QSysInfo>
#include <QWidget>

#include <xcb/shape.h>

#include <algorithm>

namespace zembo {

namespace {

// Whether the server takes images of the depth as 32-bit pixels in this
// machine's byte order, as QImage's premultiplied ARGB lays them out.
bool takesArgbPixels(xcb_connection_t* connection, uint8_t depth) {
    // Only these depths can carry ARGB32 pixels as whole 32-bit words; any other depth is refused.
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    // The server must read multi-byte pixels in the host's order, or QImage's words would arrive
    // byte-swapped; a little-endian host needs LSB_FIRST.
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return false;
    // The first format listed for the depth decides: depth 24 qualifies only when the server pads
    // it to 32 bits per pixel.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
    }
    return false;
}

class X11StripSurface final : public StripSurface {
public:
    X11StripSurface(xcb_connection_t* connection, xcb_window_t parent, uint8_t depth)
        : connection_(connection), parent_(parent), depth_(depth) {}

    // Frees only the resources create made, then flushes so the requests leave the client now.
    ~X11StripSurface() override {
        if (window_ != XCB_NONE) xcb_destroy_window(connection_, window_);
        if (pixmap_ != XCB_NONE) xcb_free_pixmap(connection_, pixmap_);
        if (gc_ != XCB_NONE) xcb_free_gc(connection_, gc_);
        xcb_flush(connection_);
    }

    // Returns false without any request for an empty area, a frame of another format or size, or a
    // side beyond 0x7fff, which keeps every cast to the 16-bit X fields in range.
    bool show(const QRect& devicePixels, const QImage& frame) override {
        if (devicePixels.isEmpty() || frame.format() != QImage::Format_ARGB32_Premultiplied ||
            frame.size() != devicePixels.size() || devicePixels.width() > 0x7fff || devicePixels.height() > 0x7fff) {
            return false;
        }
        // The first show creates everything at the area and records it, so the size and geometry
        // checks below find nothing to change.
        if (window_ == XCB_NONE) create(devicePixels);
        // X pixmaps cannot be resized, so a new size gets a new pixmap; a move alone keeps the old
        // one.
        if (devicePixels.size() != area_.size()) resizePixmap(devicePixels.size());
        // area_ holds the last geometry sent, so an unchanged rectangle sends no configure
        // request.
        if (devicePixels != area_) {
            const uint32_t geometry[] = {
                static_cast<uint32_t>(devicePixels.x()), static_cast<uint32_t>(devicePixels.y()),
                static_cast<uint32_t>(devicePixels.width()), static_cast<uint32_t>(devicePixels.height())};
            xcb_configure_window(
                connection_, window_,
                XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                geometry);
            area_ = devicePixels;
        }
        // Rows of the image are whole 32-bit pixels: the server's scanline
        // pad never differs from the image's own.
        for (int row = 0; row < frame.height();) {
            // One request stays well within the server's smallest maximum.
            const int rows = std::min(frame.height() - row, std::max(1, kMaxRequestBytes / int(frame.bytesPerLine())));
            // Each chunk lands at its own row offset in the pixmap, taken from that row's
            // scanline, with a length of whole lines.
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<uint16_t>(frame.width()),
                          static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0, depth_,
                          static_cast<uint32_t>(frame.bytesPerLine() * rows), frame.constScanLine(row));
            row += rows;
        }
        // Once mapped, a clear with zero width and height covers the whole window and repaints its
        // background, which is now the new pixmap.
        if (mapped_) {
            xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
        } else {
            // The first mapping shows the background, so no clear is needed.
            xcb_map_window(connection_, window_);
            mapped_ = true;
        }
        xcb_flush(connection_);
        return true;
    }

    // Keeps the window and pixmap so the next show reuses them; a second hide does nothing.
    void hide() override {
        if (!mapped_) return;
        xcb_unmap_window(connection_, window_);
        xcb_flush(connection_);
        mapped_ = false;
    }

private:
    static constexpr int kMaxRequestBytes = 200 * 1024;

    // The pixmap must exist before the GC, which takes its depth from it, and before the window,
    // whose background attribute names it.
    void create(const QRect& area) {
        window_ = xcb_generate_id(connection_);
        pixmap_ = xcb_generate_id(connection_);
        gc_ = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, depth_, pixmap_, parent_, static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()));
        xcb_create_gc(connection_, gc_, pixmap_, 0, nullptr);
        // The parent's depth and visual; the pixmap as background.
        const uint32_t values[] = {pixmap_};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, parent_, static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXMAP, values);
        // No input shape: the pointer passes to the window beneath, which
        // sees no crossing into a child of its own.
        xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window_, 0,
                             0, 0, nullptr);
        area_ = area;
    }

    // Frees the old pixmap and points the window's background at the new one; show fills the new
    // pixmap right after this.
    void resizePixmap(const QSize& size) {
        xcb_free_pixmap(connection_, pixmap_);
        pixmap_ = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, depth_, pixmap_, parent_, static_cast<uint16_t>(size.width()),
                          static_cast<uint16_t>(size.height()));
        const uint32_t values[] = {pixmap_};
        xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, values);
    }

    xcb_connection_t* connection_;
    xcb_window_t parent_;
    uint8_t depth_;
    xcb_window_t window_ = XCB_NONE;
    xcb_pixmap_t pixmap_ = XCB_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    QRect area_;
    bool mapped_ = false;
};

}  // namespace

// A null result means the view paints through Qt alone.
std::unique_ptr<StripSurface> makeX11StripSurface(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window || !window->windowHandle() || !x11HasShapeExtension(connection)) return nullptr;
    // On X11, winId is the X window that becomes the strip's parent.
    const auto parent = static_cast<xcb_window_t>(window->winId());
    // Once per showing of a strip: its window's depth.
    const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr));
    // A failed request gives no reply.
    if (!geometry) return nullptr;
    const uint8_t depth = geometry->depth;
    if (!takesArgbPixels(connection, depth)) return nullptr;
    return std::make_unique<X11StripSurface>(connection, parent, depth);
}

}  // namespace zembo
