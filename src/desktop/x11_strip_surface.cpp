#include "desktop/x11_strip_surface.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSysInfo>
#include <QWidget>

#include <xcb/present.h>
#include <xcb/shape.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zembo {

namespace {

// Whether the server takes images of the depth as 32-bit pixels in this
// machine's byte order, as QImage's premultiplied ARGB lays them out.
bool takesArgbPixels(xcb_connection_t* connection, uint8_t depth) {
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
    }
    return false;
}

// The server's clock for presentation times (microseconds, monotonic).
int64_t monotonicMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When the display refreshes the window: the time and count of a recent
// refresh and the time between two, learnt from the server's answers to
// "tell me at the next refresh". Asked at most twice a second, and only
// while frames are handed over; taken as unknown while an answer is long
// overdue (the display stopped counting, as a blanked screen may) or where
// the rate is not a display's.
class RefreshTiming final : public QAbstractNativeEventFilter {
public:
    RefreshTiming(xcb_connection_t* connection, xcb_window_t window, uint8_t opcode)
        : connection_(connection), window_(window), opcode_(opcode), context_(xcb_generate_id(connection)) {
        xcb_present_select_input(connection_, context_, window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~RefreshTiming() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_present_select_input(connection_, context_, window_, XCB_PRESENT_EVENT_MASK_NO_EVENT);
    }

    // Asks for the next refresh unless an answer is on its way or a fresh one is known.
    void refresh(int64_t now) {
        if (asking_ || (interval_ > 0.0 && now - answered_ < kAskEvery)) return;
        // The next refresh whose count is a multiple of one: the very next.
        xcb_present_notify_msc(connection_, window_, 0, 0, 1, 0);
        asking_ = true;
        asked_ = now;
    }

    // The count of the first refresh at or after `time`, or 0 where unknown.
    uint64_t refreshAt(int64_t time, int64_t now) const {
        if (interval_ <= 0.0 || (asking_ && now - asked_ > kOverdue)) return 0;
        const double refreshes = std::ceil(double(time - anchorTime_) / interval_);
        return anchorCount_ + static_cast<uint64_t>(std::max(1.0, refreshes));
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != opcode_ || generic->event_type != XCB_PRESENT_COMPLETE_NOTIFY) return false;
        const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
        if (complete->event != context_) return false;
        answered(static_cast<int64_t>(complete->ust), complete->msc);
        return true;
    }

private:
    static constexpr int64_t kAskEvery = 500'000;
    static constexpr int64_t kOverdue = 1'000'000;
    // Between 20 and 500 refreshes a second.
    static constexpr double kShortestInterval = 2'000.0;
    static constexpr double kLongestInterval = 50'000.0;

    void answered(int64_t time, uint64_t count) {
        asking_ = false;
        if (anchorCount_ != 0 && count > anchorCount_ && time > anchorTime_) {
            const double interval = double(time - anchorTime_) / double(count - anchorCount_);
            interval_ = interval >= kShortestInterval && interval <= kLongestInterval ? interval : 0.0;
        } else {
            interval_ = 0.0;
        }
        anchorTime_ = time;
        anchorCount_ = count;
        answered_ = monotonicMicros();
        if (interval_ <= 0.0) {
            // The rate from a few refreshes on.
            xcb_present_notify_msc(connection_, window_, 0, count + 3, 0, 0);
            xcb_flush(connection_);
            asking_ = true;
            asked_ = answered_;
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    uint8_t opcode_;
    uint32_t context_;
    bool asking_ = false;
    int64_t anchorTime_ = 0;
    uint64_t anchorCount_ = 0;
    int64_t asked_ = 0;
    int64_t answered_ = 0;
    double interval_ = 0.0;
};

class X11StripSurface final : public StripSurface {
public:
    X11StripSurface(xcb_connection_t* connection, xcb_window_t parent, uint8_t depth, uint8_t present)
        : connection_(connection), parent_(parent), depth_(depth), present_(present) {}

    ~X11StripSurface() override {
        timing_.reset();
        destroyWindow();
        xcb_flush(connection_);
    }

    bool show(const QRect& devicePixels, const QImage& frame) override {
        if (devicePixels.isEmpty() || frame.format() != QImage::Format_ARGB32_Premultiplied ||
            frame.size() != devicePixels.size() || devicePixels.width() > 0x7fff || devicePixels.height() > 0x7fff) {
            return false;
        }
        // Frames handed over for later go with the window that holds them.
        if (queued_) destroyWindow();
        if (window_ == XCB_NONE) create(devicePixels);
        if (devicePixels.size() != area_.size()) resizePixmap(devicePixels.size());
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
        putImage(pixmap_, frame);
        if (mapped_) {
            xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
        } else {
            xcb_map_window(connection_, window_);
            mapped_ = true;
        }
        xcb_flush(connection_);
        return true;
    }

    // Each frame goes to a pixmap of its own, handed to the server's present
    // extension for the refresh at its time; the server keeps the pixmap
    // until then, so the name is given up at once.
    bool showLater(const QRect& devicePixels, const QImage& frame, double seconds) override {
        if (present_ == 0 || !mapped_ || devicePixels != area_ ||
            frame.format() != QImage::Format_ARGB32_Premultiplied || frame.size() != area_.size() ||
            !std::isfinite(seconds)) {
            return false;
        }
        if (!timing_) timing_ = std::make_unique<RefreshTiming>(connection_, parent_, present_);
        const int64_t now = monotonicMicros();
        timing_->refresh(now);
        const uint64_t refresh =
            timing_->refreshAt(now + static_cast<int64_t>(std::llround(std::clamp(seconds, 0.0, 60.0) * 1e6)), now);
        if (refresh == 0) {
            xcb_flush(connection_);
            return false;
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, depth_, pixmap, window_, static_cast<uint16_t>(frame.width()),
                          static_cast<uint16_t>(frame.height()));
        putImage(pixmap, frame);
        xcb_present_pixmap(connection_, window_, pixmap, ++serial_, XCB_NONE, XCB_NONE, 0, 0, XCB_NONE, XCB_NONE,
                           XCB_NONE, XCB_PRESENT_OPTION_NONE, refresh, 0, 0, 0, nullptr);
        xcb_free_pixmap(connection_, pixmap);
        xcb_flush(connection_);
        queued_ = true;
        return true;
    }

    void hide() override {
        if (!mapped_) return;
        // The server would repaint the window beneath with its background
        // where the surface stood (its card's colour: a blank box where a
        // name was) until the window draws there again. The frame the
        // surface shows stays there instead, in the window's own pixels.
        const QRect area = area_;
        const xcb_pixmap_t shown = xcb_generate_id(connection_);
        const xcb_gcontext_t copier = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, depth_, shown, parent_, static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()));
        const uint32_t noExposures = 0;
        xcb_create_gc(connection_, copier, shown, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        xcb_copy_area(connection_, window_, shown, copier, 0, 0, 0, 0, static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()));
        if (queued_) {
            destroyWindow();
        } else {
            xcb_unmap_window(connection_, window_);
            mapped_ = false;
        }
        xcb_copy_area(connection_, shown, parent_, copier, 0, 0, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()));
        xcb_free_gc(connection_, copier);
        xcb_free_pixmap(connection_, shown);
        xcb_flush(connection_);
    }

private:
    static constexpr int kMaxRequestBytes = 200 * 1024;

    void putImage(xcb_drawable_t drawable, const QImage& frame) {
        // Rows of the image are whole 32-bit pixels: the server's scanline
        // pad never differs from the image's own.
        for (int row = 0; row < frame.height();) {
            // One request stays well within the server's smallest maximum.
            const int rows = std::min(frame.height() - row, std::max(1, kMaxRequestBytes / int(frame.bytesPerLine())));
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, static_cast<uint16_t>(frame.width()),
                          static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0, depth_,
                          static_cast<uint32_t>(frame.bytesPerLine() * rows), frame.constScanLine(row));
            row += rows;
        }
    }

    // The server drops the frames still waiting for a window it destroys.
    void destroyWindow() {
        if (window_ != XCB_NONE) xcb_destroy_window(connection_, window_);
        if (pixmap_ != XCB_NONE) xcb_free_pixmap(connection_, pixmap_);
        if (gc_ != XCB_NONE) xcb_free_gc(connection_, gc_);
        window_ = XCB_NONE;
        pixmap_ = XCB_NONE;
        gc_ = XCB_NONE;
        area_ = QRect();
        mapped_ = false;
        queued_ = false;
    }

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
    uint8_t present_;
    std::unique_ptr<RefreshTiming> timing_;
    uint32_t serial_ = 0;
    bool queued_ = false;
    xcb_window_t window_ = XCB_NONE;
    xcb_pixmap_t pixmap_ = XCB_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    QRect area_;
    bool mapped_ = false;
};

}  // namespace

uint8_t x11PresentOpcode(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(connection, &xcb_present_id);
    if (!present || !present->present) return 0;
    // The version this client speaks.
    const auto version = owned(xcb_present_query_version_reply(
        connection, xcb_present_query_version(connection, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION),
        nullptr));
    return version && version->major_version >= 1 ? present->major_opcode : 0;
}

std::unique_ptr<StripSurface> makeX11StripSurface(xcb_connection_t* connection, uint8_t presentOpcode,
                                                  QWidget* window) {
    const xcb_window_t parent = x11WindowOf(window);
    if (parent == XCB_NONE) return nullptr;
    // Once per showing of a strip: its window's depth.
    const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr));
    if (!geometry) return nullptr;
    const uint8_t depth = geometry->depth;
    if (!takesArgbPixels(connection, depth)) return nullptr;
    return std::make_unique<X11StripSurface>(connection, parent, depth, presentOpcode);
}

}  // namespace zembo
