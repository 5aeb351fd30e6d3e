#pragma once

// Bodies coded as a server codes them when it compresses its answers.

#include <QByteArray>
#include <zlib.h>

namespace zembo::testing {

// The body coded as gzip (or as a zlib stream, which "deflate" names).
inline QByteArray compressed(const QByteArray& body, bool gzip = true) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(body.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

}  // namespace zembo::testing
