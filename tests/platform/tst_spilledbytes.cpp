#include "platform/SpilledBytes.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sys/resource.h>

// Bytes set aside read back as they were put, in the order they were put or
// any other, whether the kernel keeps them, refuses the file from the start
// (no descriptor left) or refuses more of it part way (a limit on the size
// of files the process writes): what it refuses stays in the process's
// memory instead. Set aside, they take next to none of it.
class tst_spilledbytes : public QObject {
    Q_OBJECT

    // A soft limit lowered for the scope, and SIGXFSZ ignored with it (a
    // write past RLIMIT_FSIZE then fails instead of ending the process).
    class Limit {
    public:
        Limit(int resource, rlim_t soft) : m_resource(resource)
        {
            getrlimit(resource, &m_old);
            rlimit lowered = m_old;
            lowered.rlim_cur = soft;
            m_set = setrlimit(resource, &lowered) == 0;
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        }
        ~Limit()
        {
            setrlimit(m_resource, &m_old);
            std::signal(SIGXFSZ, m_oldHandler);
        }
        bool set() const { return m_set; }

    private:
        int m_resource;
        rlimit m_old{};
        bool m_set = false;
        void (*m_oldHandler)(int) = nullptr;
    };

    static long minorFaults()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_minflt;
    }

    // Piece i: its size runs from none through a few bytes to more than a
    // block written at once (64 KB), its bytes tell it from the others.
    static QByteArray piece(int i)
    {
        const int size = i % 50 == 7 ? 150 * 1024 : (i * 37) % 3000;
        QByteArray bytes(size, Qt::Uninitialized);
        for (int k = 0; k < size; ++k)
            bytes[k] = char('a' + (i + k) % 26);
        return bytes;
    }

private slots:
    void piecesReadBackAsPut_data()
    {
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<bool>("inOrder");
        for (const char* kernel : {"keeps the file", "gives no file", "refuses more part way"})
            for (const bool inOrder : {true, false})
                QTest::addRow("%s, %s", kernel, inOrder ? "read in order" : "read in any order")
                    << QString::fromLatin1(kernel) << inOrder;
    }
    void piecesReadBackAsPut()
    {
        QFETCH(QString, kernel);
        QFETCH(bool, inOrder);
        std::unique_ptr<fw::SpilledBytes> aside;
        if (kernel == QLatin1String("gives no file")) {
            const Limit noDescriptor(RLIMIT_NOFILE, 0);
            QVERIFY(noDescriptor.set());
            aside = std::make_unique<fw::SpilledBytes>();
        } else {
            aside = std::make_unique<fw::SpilledBytes>();
        }
        if (kernel != QLatin1String("gives no file") && !aside->spilling())
            QSKIP("this system makes no file in memory (memfd)");
        QList<fw::SpilledBytes::Piece> pieces;
        const int count = 400;
        {
            std::optional<Limit> full;
            if (kernel == QLatin1String("refuses more part way"))
                full.emplace(RLIMIT_FSIZE, 300 * 1024);
            for (int i = 0; i < count; ++i) {
                const QByteArray bytes = piece(i);
                pieces << aside->put(bytes.constData(), bytes.size());
            }
        }
        QCOMPARE(aside->spilling(), kernel == QLatin1String("keeps the file"));
        QList<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        if (!inOrder)
            std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i : order) {
            const char* read = aside->read(pieces.at(i));
            QVERIFY2(read, qPrintable(QStringLiteral("piece %1 not read back").arg(i)));
            QVERIFY2(QByteArray(read, pieces.at(i).size) == piece(i), qPrintable(QStringLiteral("piece %1").arg(i)));
        }
    }

    // 32 MB set aside and read back touch a block or two of the process's
    // memory, not a page for every 4 KB of them: fresh pages are what an
    // overwrite of a large employer paid for most beside other work.
    void setAsideTakesNextToNoMemory()
    {
        fw::SpilledBytes aside;
        if (!aside.spilling())
            QSKIP("this system makes no file in memory (memfd)");
        const QByteArray row(1100, 'r');
        QList<fw::SpilledBytes::Piece> pieces;
        pieces.reserve(30000);
        const long before = minorFaults();
        for (int i = 0; i < 30000; ++i)
            pieces << aside.put(row.constData(), row.size());
        for (const fw::SpilledBytes::Piece& p : std::as_const(pieces))
            QVERIFY(aside.read(p) && std::memcmp(aside.read(p), row.constData(), size_t(row.size())) == 0);
        const long touched = minorFaults() - before;
        QVERIFY2(touched < 1024, qPrintable(QStringLiteral("%1 pages first touched for 32 MB set aside").arg(touched)));
    }
};

FW_TEST_MAIN(tst_spilledbytes)
#include "tst_spilledbytes.moc"
