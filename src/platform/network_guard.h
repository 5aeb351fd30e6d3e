#pragma once

#include <QtGlobal>

class QNetworkAccessManager;

namespace zembo {

// Bounds what a web answer can make a network manager take in before its
// body, for every network manager of the program that reaches outside.
//
// Qt 6.4 bounds neither the status line nor the header lines of an answer,
// and on a plain connection its network thread reads them byte by byte for
// as long as bytes keep coming, never going back to its event loop: an
// answer that sends header lines faster than that thread reads them holds
// it forever. Memory grows without end, an abort() from the caller's
// deadline is never carried out, and every later request of the same
// manager waits behind it. Qt offers no public bound or hook for that phase.
//
// So a plain-HTTP request that a guarded manager would send straight to
// its server goes through a relay of our own, on a thread of its own, which
// the manager reaches as a SOCKS5 proxy on 127.0.0.1 (with credentials of
// this process only). The relay reads each answer's framing as it passes
// (HttpAnswerReader) and ends the connection as soon as a head runs past
// kMaxAnswerHeadBytes, a line of it past 8 KiB, or the bytes are no HTTP/1
// answer; the manager then fails the request as a closed connection.
// Through the proxy Qt reads from a buffer that the relay fills piece by
// piece, so its thread returns to its event loop between pieces and an
// abort() ends the request in any phase.
//
// Everything else goes as before. HTTPS: Qt's TLS socket hands over what it
// decrypted one batch at a time, so an abort() ends such a request in any
// phase too, and its head cannot be read on the way without breaking the
// encryption; the caller's deadline bounds it. A request through a proxy
// that the system or the program configured: the proxy reads the head
// itself, and it may not let a tunnel to port 80 through.
//
// Call on the manager's thread before its first request, once a
// QCoreApplication exists. Without a relay (it could not listen) the
// manager stays as it was, and one warning says so.
void guardNetworkManager(QNetworkAccessManager& manager);

// The longest head (status line and header lines; an interim 1xx answer
// counts on its own) that the relay lets through.
inline constexpr qint64 kMaxAnswerHeadBytes = 64 * 1024;

}  // namespace zembo
