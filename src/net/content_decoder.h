#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace zembo {

// Undoes an answer's gzip or deflate content coding as the body arrives,
// handing on the decoded bytes piece by piece. A body that is no such
// stream, or has bytes after its end, is broken.
class ContentDecoder {
public:
    // Takes a decoded piece; false stops the decoding there (a body past
    // its limit need not be decoded further).
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    // A decoder for the Content-Encoding header's value, or none for a body
    // that passes as it is (none, "identity", or a coding it does not know).
    static std::unique_ptr<ContentDecoder> forCoding(const QByteArray& contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // False once the coded bytes are broken; true when the sink stopped it.
    bool feed(const char* data, qsizetype size, const Sink& sink);
    // The coded stream came to its end.
    bool finished() const { return finished_; }

private:
    ContentDecoder();

    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool finished_ = false;
    bool broken_ = false;
};

}  // namespace zembo
