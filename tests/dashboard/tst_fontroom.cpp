// The main window at every font size of View > Increase/Decrease Font Size,
// on a laptop's screen (1366 x 768): it grows as its lists need, within the
// screen's free area and whole on it, and the employee list keeps room for a
// few people, each row as tall as its text.

#include "dashboard/AppDelegate.h"
#include "dashboard/CommandState.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The offscreen platform with one screen the size of a laptop's.
void laptopScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("offscreen"))
        return;
    static QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768}]})") < 0)
        qFatal("the screen's description could not be written");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
}

// Whole rows the list shows.
int rowsShown(QTableView* list)
{
    return list->viewport()->height() / std::max(1, list->rowHeight(0));
}

} // namespace

class TestFontRoom : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kit::World> world;

private slots:
    void init() { world = std::make_unique<kit::World>(); }

    void cleanup() { world.reset(); }

    void listsKeepRoomAtEverySize_data()
    {
        QTest::addColumn<int>("step");
        for (int step = dashboard::kSmallestFontStep; step <= dashboard::kLargestFontStep; ++step)
            QTest::addRow("step %d", step) << step;
    }
    void listsKeepRoomAtEverySize()
    {
        QFETCH(int, step);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
        QStringList people;
        for (char c = 'A'; c <= 'L'; ++c)
            people << QStringLiteral("Person%1").arg(QLatin1Char(c));
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), people);
        const databaseInfo e = world->catalogue(path, QStringLiteral("Acme"));
        AppDelegate w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.OpenDatabase(e));
        QCOMPARE(w.Emp_Sel->model()->rowCount(), int(people.size()));
        QAction* toward = step > 0 ? w.IncreaseFont : w.DecreaseFont;
        while (w.fontStep() != step && toward->isEnabled())
            toward->trigger();
        QCOMPARE(w.fontStep(), step);
        // The window takes the font and its new size as the event loop runs.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QRect free = w.screen()->availableGeometry();
        QTRY_VERIFY2(free.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(w.frameGeometry().x())
                                                                      .arg(w.frameGeometry().y())
                                                                      .arg(w.frameGeometry().width())
                                                                      .arg(w.frameGeometry().height())));
        QVERIFY(w.Emp_Sel->rowHeight(0) >= w.Emp_Sel->fontMetrics().height());
        QTRY_VERIFY2(rowsShown(w.Emp_Sel) >= 5, qPrintable(QString::number(rowsShown(w.Emp_Sel))));
        QVERIFY(rowsShown(w.Empr_Sel) >= 1);
    }
};

FW_TEST_RUN_(TestFontRoom, laptopScreen(); QTEST_MAIN_SETUP())
#include "tst_fontroom.moc"
