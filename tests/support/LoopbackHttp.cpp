#include "tests/support/LoopbackHttp.h"

#include <QTcpSocket>

namespace fw::test {

LoopbackHttp::LoopbackHttp()
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttp::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void LoopbackHttp::route(const QString& path, int status, const QByteArray& body)
{
    m_routes.insert(path, {status, body});
}

void LoopbackHttp::routeRaw(const QString& path, const QByteArray& response, bool keepOpen)
{
    m_raw.insert(path, {response, keepOpen});
}

QString LoopbackHttp::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void LoopbackHttp::onConnection()
{
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString method = QString::fromLatin1(first.value(0));
            const QString path = QString::fromLatin1(first.value(1));
            requests << method + QLatin1Char(' ') + path;
            if (m_raw.contains(path)) {
                const auto raw = m_raw.value(path);
                s->write(raw.first);
                s->flush();
                if (!raw.second)
                    s->disconnectFromHost();
                return;
            }
            const auto r = m_routes.value(path, {404, QByteArray("not found")});
            QByteArray out = "HTTP/1.1 " + QByteArray::number(r.first) + " X\r\n"
                             "Content-Length: " + QByteArray::number(r.second.size()) + "\r\n"
                             "Connection: close\r\n\r\n";
            if (method != QLatin1String("HEAD"))
                out += r.second;
            s->write(out);
            s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

} // namespace fw::test
