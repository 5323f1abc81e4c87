#include "platform/LargeBlocks.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <cstdint>

// Lists and byte chunks made in blocks of their own (aligned to huge pages)
// behave as those Qt and malloc make: they hold what was put in, grow past
// their room, copy on change and are freed by whoever lets go last.
class tst_largeblocks : public QObject {
    Q_OBJECT
private slots:
    void listsHoldGrowAndCopyAsQtLists_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("small: plain malloc") << 10;
        QTest::newRow("large: whole huge pages") << 200000; // 24 bytes an item: 4.8 MB
    }
    void listsHoldGrowAndCopyAsQtLists()
    {
        QFETCH(int, room);
        QList<QString> list = fw::largeList<QString>(room);
        QVERIFY(list.isEmpty());
        QVERIFY(list.capacity() >= room);
        if (std::size_t(room) * sizeof(QString) >= fw::kLargeBlockFrom) {
            // The block, its header first, starts on a huge page: every page
            // of it may be a huge one.
            const auto header = reinterpret_cast<std::uintptr_t>(list.constData()) - sizeof(QArrayData);
            QCOMPARE(header % fw::kHugePage, std::uintptr_t(0));
        }
        const QString* at = list.constData();
        for (int i = 0; i < room; ++i)
            list.append(QString::number(i));
        QCOMPARE(list.constData(), at); // filled in place, never moved
        // Past the room it grows as any list does, keeping what it holds.
        const int more = list.capacity() - room + 3;
        for (int i = room; i < room + more; ++i)
            list.append(QString::number(i));
        QCOMPARE(list.size(), room + more);
        QList<QString> copy = list;
        copy[0] = QStringLiteral("changed");
        copy.removeLast();
        for (int i : {0, room / 2, room + more - 1})
            QCOMPARE(list.at(i), QString::number(i));
        QCOMPARE(copy.first(), QStringLiteral("changed"));
        list = QList<QString>();
        QCOMPARE(copy.at(1), QStringLiteral("1"));
        QCOMPARE(copy.size(), room + more - 1);

        QVERIFY(fw::largeList<QString>(0).isEmpty());
    }

    // A string's room in such a block: a text written into it reads back,
    // and a change to a string sharing the block copies it first.
    void stringRoomIsSharedSafely()
    {
        QString block(fw::largeArray<char16_t>(2 * 1024 * 1024)); // 4 MB
        QString::DataPointer& d = block.data_ptr();
        QVERIFY(d.constAllocatedCapacity() >= 2 * 1024 * 1024);
        char16_t* at = d.data() + 3 * 1024 * 1024 / 2;
        const QString text = QStringLiteral("Ann Lee");
        std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), at);
        at[text.size()] = u'\0';
        d.d_ptr()->ref();
        QString shared(QString::DataPointer(d.d_ptr(), at, text.size()));
        block = QString(); // the text holds the block alone now
        QCOMPARE(shared, text);
        QString changed = shared;
        changed.append(QStringLiteral(" Jr"));
        QCOMPARE(shared, text);
        QCOMPARE(changed, QStringLiteral("Ann Lee Jr"));
    }

    // Pieces kept across chunks stay where they were put, a piece larger
    // than a chunk included.
    void keptBytesStayWhereTheyWerePut()
    {
        fw::KeptBytes kept;
        QList<std::pair<const char*, QByteArray>> pieces;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray piece = QByteArray::number(i).repeated(1 + i % 700);
            pieces.append({kept.keep(piece.constData(), std::size_t(piece.size())), piece});
        }
        const QByteArray large(int(fw::kHugePage) * 5 / 2, 'x');
        pieces.append({kept.keep(large.constData(), std::size_t(large.size())), large});
        pieces.append({kept.keep("end", 3), QByteArray("end")});
        for (const auto& [at, piece] : pieces)
            QCOMPARE(QByteArray(at, piece.size()), piece);
    }
};

FW_TEST_MAIN(tst_largeblocks)
#include "tst_largeblocks.moc"
