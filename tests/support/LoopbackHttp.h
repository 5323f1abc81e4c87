#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of real network code. It
// answers every request from a table of path -> (status, body) and records
// what it was asked. It runs on the test's own event loop.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

namespace fw::test {

class LoopbackHttp : public QObject {
    Q_OBJECT
public:
    LoopbackHttp();
    void route(const QString& path, int status, const QByteArray& body = {});
    // Answers path with exactly these bytes (status line, headers and body as
    // given); then closes the connection, or with keepOpen leaves it hanging.
    void routeRaw(const QString& path, const QByteArray& response, bool keepOpen = false);
    QString baseUrl() const; // "http://127.0.0.1:<port>/"
    quint16 port() const { return m_server.serverPort(); }
    QStringList requests; // "METHOD /path"

private:
    void onConnection();
    QTcpServer m_server;
    QHash<QString, QPair<int, QByteArray>> m_routes;
    QHash<QString, QPair<QByteArray, bool>> m_raw;
};

} // namespace fw::test
