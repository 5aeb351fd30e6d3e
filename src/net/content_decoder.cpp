/*
 * Decodes a gzip- or zlib-wrapped deflate body as its pieces arrive, by wrapping one zlib inflate
 * stream. forCoding builds a decoder only for the codings it knows. The constructor starts the
 * stream, and feed pushes each piece through it, handing every filled output block to the sink.
 * The decoder records when the stream has ended and when it is broken, and a broken one refuses
 * all later input.
 */
#include "net/content_decoder.h"

#include <zlib.h>

#include <array>

namespace zembo {

struct ContentDecoder::Stream {
    z_stream z{};
    bool open = false;
    // Releases zlib's state only when initialisation succeeded, which `open` records.
    ~Stream() {
        if (open) {
            inflateEnd(&z);
        }
    }
};

std::unique_ptr<ContentDecoder> ContentDecoder::forCoding(const QByteArray& contentEncoding) {
    const QByteArray coding = contentEncoding.trimmed().toLower();
    if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
        return std::unique_ptr<ContentDecoder>(new ContentDecoder());
    }
    return nullptr;
}

ContentDecoder::ContentDecoder() : stream_(std::make_unique<Stream>()) {
    // 15 + 32: a zlib or a gzip header, whichever comes.
    stream_->open = inflateInit2(&stream_->z, 15 + 32) == Z_OK;
    // A stream that failed to initialise leaves the decoder broken, so every feed returns false at
    // once.
    broken_ = !stream_->open;
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(const char* data, qsizetype size, const Sink& sink) {
    if (broken_) {
        return false;
    }
    std::array<char, 32 * 1024> out;
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    // Until the input is used up and nothing more waits to come out.
    while (!finished_ && (z.avail_in > 0 || z.avail_out == 0)) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR) {
            break;  // nothing more without more input
        }
        if (result != Z_OK && result != Z_STREAM_END) {
            broken_ = true;
            return false;
        }
        const auto produced = static_cast<qsizetype>(out.size() - z.avail_out);
        finished_ = result == Z_STREAM_END;
        // A sink that refuses ends the feed with true, leaving the decoder unbroken and the unread
        // input in the stream.
        if (produced > 0 && !sink(out.data(), produced)) {
            return true;
        }
    }
    if (z.avail_in > 0) {
        broken_ = true;  // bytes after the stream's end
        return false;
    }
    return true;
}

}  // namespace zembo
