/*
 * Raw response bytes are turned into a finished or a failed answer, first by the parser alone and
 * then through whole exchanges with a loopback server. The framing rows hand literal bytes to
 * ResponseParser, tell it that the connection closed, and only then read its verdict, status and
 * body. The redirect test sends real requests and uses the server's own list of them to show which
 * hops were made.
 */
#include "platform/qt/HttpExchange.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using fw::http::ResponseParser;

class TestHttpExchange : public QObject {
    Q_OBJECT
private slots:
    // What counts as a whole answer, fed at once and byte by byte; "closed"
    // says whether the server then closed the connection.
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("status");
        // The body is expected for failed answers too: it is what had been read before the
        // failure, such as "hello" out of an announced 50 bytes.
        QTest::addColumn<QByteArray>("body");

        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("length, whole") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << false
                                       << true << 200 << QByteArray("hello");
        // The header name is in lower case here, so the lookup must ignore case. Of the 15 bytes
        // that follow the headers, the first 5 are the body.
        QTest::newRow("length, bytes after it are not the body")
            << QByteArray("HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello, and more") << false << true << 200
            << QByteArray("hello");
        QTest::newRow("length, cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello") << false
                                           << false << 200 << QByteArray("hello");
        QTest::newRow("chunked, whole, with extension and trailer")
            << chunked + "5;x=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n" << false << true << 200
            << QByteArray("hello world");
        // Chunk sizes are hexadecimal: A announces ten bytes, just the ten digits. Read as
        // decimal, the size would not parse.
        QTest::newRow("chunked, hex sizes") << chunked + "A\r\n0123456789\r\n0\r\n\r\n" << false << true << 200
                                            << QByteArray("0123456789");
        QTest::newRow("chunked, no last chunk") << chunked + "5\r\nhello\r\n" << false << false << 200
                                                << QByteArray("hello");
        QTest::newRow("chunked, last chunk without its blank line") << chunked + "5\r\nhello\r\n0\r\n" << false
                                                                    << false << 200 << QByteArray("hello");
        // Size 2 takes "he", and then "ll" stands where the line end after the chunk must be. The
        // answer fails but keeps those two bytes.
        QTest::newRow("chunked, data runs past its size") << chunked + "2\r\nhello\r\n0\r\n\r\n" << false << false
                                                          << 200 << QByteArray("he");
        QTest::newRow("chunked, unreadable size") << chunked + "zz\r\nhello\r\n0\r\n\r\n" << false << false << 200
                                                  << QByteArray();
        QTest::newRow("no length: the close ends the body") << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << false
                                                           << true << 200 << QByteArray("all of it");
        QTest::newRow("head announces a length but sends no body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n") << true << true << 200 << QByteArray();
        // The 100 answer has to be passed over whole, its blank line included, so that the status
        // and the body come from the 404 behind it.
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno") << false
            << true << 404 << QByteArray("no");
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << true << 204
                                    << QByteArray();
        QTest::newRow("unreadable length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: lots\r\n\r\nx") << false
                                           << false << 200 << QByteArray();
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-server\r\n") << false << false << 0 << QByteArray();
        QTest::newRow("nothing at all") << QByteArray() << false << false << 0 << QByteArray();
    }

    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, head);
        QFETCH(bool, complete);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The verdict must not depend on how the network cuts the bytes. Feeding one at a time
        // splits each line end, size line and header somewhere.
        for (const bool byteByByte : {false, true}) {
            ResponseParser p(head);
            if (byteByByte) {
                for (char c : bytes)
                    p.feed(QByteArray(1, c));
            } else {
                p.feed(bytes);
            }
            // This comes after the last byte: it completes a body that has no announced length,
            // and turns an answer still waiting for bytes into a failed one.
            p.closed();
            QCOMPARE(p.done(), complete);
            QCOMPARE(p.failed(), !complete);
            QCOMPARE(p.error().isEmpty(), complete);
            QCOMPARE(p.status(), status);
            QCOMPARE(p.takeBody(), body);
        }
    }

    // The close only matters to a body that runs to it.
    void wholeBeforeTheClose()
    {
        ResponseParser p(false);
        p.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
        QVERIFY(p.done());
        // With neither a length nor chunks, three bytes of body prove nothing yet, so the parser
        // is neither done nor failed until it is told of the close.
        ResponseParser open(false);
        open.feed("HTTP/1.1 200 OK\r\n\r\nabc");
        QVERIFY(!open.done() && !open.failed());
    }

    void redirects()
    {
        fw::test::LoopbackHttp server;
        server.route(QStringLiteral("/file"), 200, "payload");
        server.routeRaw(QStringLiteral("/moved"), "HTTP/1.1 302 Found\r\nLocation: /file\r\nContent-Length: 0\r\n\r\n");
        server.routeRaw(QStringLiteral("/loop"), "HTTP/1.1 301 Moved\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
        server.routeRaw(QStringLiteral("/ftp"),
                        "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/file\r\nContent-Length: 0\r\n\r\n");
        const QUrl base(server.baseUrl());

        const fw::HttpReply moved = fw::http::exchange(base.resolved(QUrl("moved")), 5000, 5000, false);
        QVERIFY2(moved.complete(), qPrintable(moved.error));
        QCOMPARE(moved.body, QByteArray("payload"));
        // The exact list shows that the relative Location was resolved against the same server and
        // that each address was asked for once, in this order.
        QCOMPARE(server.requests, (QStringList{"GET /moved", "GET /file"}));

        const fw::HttpReply loop = fw::http::exchange(base.resolved(QUrl("loop")), 5000, 5000, false);
        // A redirect that leads to itself has to be given up. The last status, 301, stays readable
        // beside the error.
        QCOMPARE(loop.status, 301);
        QVERIFY(!loop.error.isEmpty());

        const fw::HttpReply ftp = fw::http::exchange(base.resolved(QUrl("ftp")), 5000, 5000, true);
        QVERIFY(!ftp.complete());
        QVERIFY(ftp.error.contains(QLatin1String("refused")));
    }

    void notAWebAddress()
    {
        const fw::HttpReply r = fw::http::exchange(QUrl("file:///etc/passwd"), 1000, 1000, false);
        QCOMPARE(r.status, 0);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(r.body.isEmpty());
    }
};

FW_TEST_MAIN(TestHttpExchange)
#include "tst_httpexchange.moc"
