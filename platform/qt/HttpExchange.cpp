#include "platform/qt/HttpExchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace fw::http {

namespace {
constexpr int kMaxHeaderLine = 64 * 1024;
constexpr int kMaxHeaders = 200;
constexpr int kMaxRedirects = 5;
} // namespace

bool ResponseParser::fail(const QString& why)
{
    m_state = State::Failed;
    m_error = why;
    return false;
}

QByteArray ResponseParser::header(const QByteArray& lowerName) const
{
    for (const auto& h : m_headers)
        if (h.first == lowerName)
            return h.second;
    return {};
}

bool ResponseParser::takeLine(QByteArray& line)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0)
        return false;
    line = m_pending.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_pending.remove(0, end + 1);
    return true;
}

bool ResponseParser::headersDone()
{
    if (m_status >= 100 && m_status < 200) {
        // An interim answer (100 Continue): the real one follows.
        m_headers.clear();
        m_state = State::StatusLine;
        return true;
    }
    if (m_head || m_status == 204 || m_status == 304) {
        m_state = State::Done;
        return true;
    }
    const QByteArray coding = header("transfer-encoding").toLower();
    if (!coding.isEmpty()) {
        const QList<QByteArray> codings = coding.split(',');
        m_state = codings.last().trimmed() == "chunked" ? State::ChunkSize : State::ToClose;
        return true;
    }
    const QByteArray length = header("content-length");
    if (length.isEmpty()) {
        m_state = State::ToClose;
        return true;
    }
    bool ok = false;
    m_remaining = length.toLongLong(&ok);
    if (!ok || m_remaining < 0)
        return fail(QStringLiteral("the server sent an unreadable length"));
    m_state = m_remaining == 0 ? State::Done : State::Body;
    return true;
}

bool ResponseParser::feed(const QByteArray& bytes)
{
    if (m_state == State::Failed)
        return false;
    if (m_state == State::Done)
        return true;
    m_pending.append(bytes);
    QByteArray line;
    for (;;) {
        switch (m_state) {
        case State::StatusLine: {
            if (!takeLine(line))
                return m_pending.size() <= kMaxHeaderLine || fail(QStringLiteral("the server's answer is not HTTP"));
            if (line.isEmpty())
                continue; // a stray line end before the answer
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const int code = parts.value(1).toInt(&ok);
            if (!parts.first().startsWith("HTTP/1.") || !ok || code < 100 || code > 999)
                return fail(QStringLiteral("the server's answer is not HTTP"));
            m_status = code;
            m_state = State::Headers;
            break;
        }
        case State::Headers: {
            if (!takeLine(line))
                return m_pending.size() <= kMaxHeaderLine || fail(QStringLiteral("the server sent an overlong header"));
            if (line.isEmpty()) {
                if (!headersDone())
                    return false;
                break;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0 || m_headers.size() >= kMaxHeaders)
                return fail(QStringLiteral("the server sent an unreadable header"));
            m_headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
            break;
        }
        case State::Body:
        case State::ChunkData: {
            if (m_pending.isEmpty())
                return true;
            const qsizetype n = qsizetype(std::min<qint64>(m_remaining, m_pending.size()));
            m_body.append(m_pending.constData(), n);
            m_pending.remove(0, n);
            m_remaining -= n;
            if (m_remaining == 0)
                m_state = m_state == State::Body ? State::Done : State::ChunkEnd;
            break;
        }
        case State::ChunkSize: {
            if (!takeLine(line))
                return m_pending.size() <= kMaxHeaderLine || fail(QStringLiteral("the server sent an unreadable chunk"));
            const qsizetype semi = line.indexOf(';');
            const QByteArray digits = (semi < 0 ? line : line.left(semi)).trimmed();
            bool ok = false;
            m_remaining = digits.toLongLong(&ok, 16);
            if (digits.isEmpty() || !ok || m_remaining < 0)
                return fail(QStringLiteral("the server sent an unreadable chunk"));
            m_state = m_remaining == 0 ? State::Trailers : State::ChunkData;
            break;
        }
        case State::ChunkEnd:
            if (!takeLine(line))
                return m_pending.size() <= 2 || fail(QStringLiteral("the server sent an unreadable chunk"));
            if (!line.isEmpty())
                return fail(QStringLiteral("the server sent an unreadable chunk"));
            m_state = State::ChunkSize;
            break;
        case State::Trailers:
            if (!takeLine(line))
                return m_pending.size() <= kMaxHeaderLine || fail(QStringLiteral("the server sent an overlong header"));
            if (line.isEmpty())
                m_state = State::Done;
            break;
        case State::ToClose:
            m_body.append(m_pending);
            m_pending.clear();
            return true;
        case State::Done:
            m_pending.clear();
            return true;
        case State::Failed:
            return false;
        }
    }
}

void ResponseParser::closed()
{
    switch (m_state) {
    case State::ToClose:
        m_state = State::Done;
        break;
    case State::Done:
    case State::Failed:
        break;
    case State::StatusLine:
        fail(m_status == 0 ? QStringLiteral("the server closed the connection without an answer")
                           : QStringLiteral("the connection closed before the whole answer arrived"));
        break;
    case State::Headers:
        fail(QStringLiteral("the connection closed before the whole answer arrived"));
        break;
    default:
        fail(QStringLiteral("the connection closed before the whole body arrived"));
        break;
    }
}

namespace {

struct Once {
    HttpReply reply;
    QByteArray location;
};

QByteArray requestFor(const QUrl& url, bool head)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::EncodeUnicode).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    QByteArray agent = QCoreApplication::applicationName().toLatin1();
    if (agent.isEmpty())
        agent = "Fennowick1095";
    return (head ? "HEAD " : "GET ") + target + " HTTP/1.1\r\n"
           "Host: " + host + "\r\n"
           "User-Agent: " + agent + "\r\n"
           "Accept: */*\r\n"
           "Accept-Encoding: identity\r\n"
           "Connection: close\r\n\r\n";
}

Once once(const QUrl& url, int timeoutMs, int silenceMs, bool head)
{
    Once r;
    const bool tls = url.scheme() == QLatin1String("https");
    if ((!tls && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
        r.reply.error = QStringLiteral("not a web address: %1").arg(url.toDisplayString());
        return r;
    }
    if (timeoutMs <= 0) {
        r.reply.error = QStringLiteral("the exchange took too long");
        return r;
    }

    std::unique_ptr<QTcpSocket> socket(tls ? new QSslSocket : new QTcpSocket);
    ResponseParser parser(head);
    QEventLoop loop;
    QTimer overall;
    QTimer silence;
    overall.setSingleShot(true);
    silence.setSingleShot(true);
    QString failure;
    bool finished = false;
    auto finish = [&](const QString& why) {
        if (finished)
            return;
        finished = true;
        failure = why;
        overall.stop();
        silence.stop();
        loop.quit();
    };
    auto take = [&] {
        silence.start(silenceMs);
        if (!parser.feed(socket->readAll()))
            finish(parser.error());
        else if (parser.done())
            finish(QString());
    };
    const QByteArray request = requestFor(url, head);

    QObject::connect(&overall, &QTimer::timeout, &loop, [&] {
        finish(QStringLiteral("the exchange took longer than %1 s").arg(timeoutMs / 1000.0));
    });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        finish(QStringLiteral("the server sent nothing for %1 s").arg(silenceMs / 1000.0));
    });
    auto send = [&] {
        silence.start(silenceMs);
        socket->write(request);
    };
    if (tls)
        QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encrypted, &loop, send);
    else
        QObject::connect(socket.get(), &QAbstractSocket::connected, &loop, send);
    QObject::connect(socket.get(), &QIODevice::readyRead, &loop, take);
    QObject::connect(socket.get(), &QIODevice::bytesWritten, &loop, [&] { silence.start(silenceMs); });
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &loop, [&] {
        if (finished)
            return;
        take();
        if (finished)
            return;
        parser.closed();
        finish(parser.error());
    });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        // A close by the server is judged by what had arrived.
        if (e == QAbstractSocket::RemoteHostClosedError)
            return;
        finish(socket->errorString());
    });

    overall.start(timeoutMs);
    silence.start(silenceMs);
    if (tls)
        static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    else
        socket->connectToHost(url.host(), quint16(url.port(80)));
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    socket->abort();

    r.reply.status = parser.status();
    r.reply.error = failure;
    if (r.reply.error.isEmpty() && !parser.done())
        r.reply.error = QStringLiteral("the exchange ended without a whole answer");
    if (!head)
        r.reply.body = parser.takeBody();
    r.location = parser.header("location");
    return r;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpReply exchange(const QUrl& start, int timeoutMs, int silenceMs, bool head)
{
    QElapsedTimer clock;
    clock.start();
    QUrl url = start;
    for (int hop = 0;; ++hop) {
        Once r = once(url, timeoutMs - int(clock.elapsed()), std::min(silenceMs, timeoutMs), head);
        if (!isRedirect(r.reply.status) || r.location.isEmpty() || !r.reply.error.isEmpty())
            return r.reply;
        const QUrl next = url.resolved(QUrl::fromEncoded(r.location));
        if (hop >= kMaxRedirects) {
            r.reply.error = QStringLiteral("too many redirections");
            return r.reply;
        }
        // Never from a secure address to a plain one.
        if (!next.isValid() || (next.scheme() != QLatin1String("https")
                                && (url.scheme() == QLatin1String("https") || next.scheme() != QLatin1String("http")))) {
            r.reply.error = QStringLiteral("redirection to %1 refused").arg(next.toDisplayString());
            return r.reply;
        }
        url = next;
    }
}

} // namespace fw::http
