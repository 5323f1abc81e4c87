#pragma once
// One HTTP/1.1 GET or HEAD over a plain or TLS socket, following redirects
// that do not leave https. Our own framing rather than the network access
// manager's, because that one takes a connection closed in the middle of a
// chunked body as the end of the body; here a body is complete only when its
// announced length or its last chunk has arrived.

#include "platform/Platform.h"

#include <QByteArray>
#include <QUrl>

namespace fw::http {

// Runs on a local event loop, so it works on any thread and lets servers of
// the same thread (tests) answer. timeoutMs bounds the whole exchange;
// silenceMs bounds any wait without a byte.
HttpReply exchange(const QUrl& url, int timeoutMs, int silenceMs, bool head);

// The response framing, apart from the socket so it can be tested on bytes.
class ResponseParser {
public:
    explicit ResponseParser(bool head) : m_head(head) {}
    // Feeds received bytes; false once the response is malformed.
    bool feed(const QByteArray& bytes);
    // The connection closed: a body that runs to the close is complete now.
    void closed();
    bool done() const { return m_state == State::Done; }
    bool failed() const { return m_state == State::Failed; }
    QString error() const { return m_error; }
    int status() const { return m_status; }
    QByteArray header(const QByteArray& lowerName) const;
    QByteArray takeBody() { return std::move(m_body); }

private:
    enum class State { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, ToClose, Done, Failed };
    bool fail(const QString& why);
    bool headersDone();
    bool takeLine(QByteArray& line);

    bool m_head;
    State m_state = State::StatusLine;
    QByteArray m_pending;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_remaining = 0;
    QString m_error;
};

} // namespace fw::http
