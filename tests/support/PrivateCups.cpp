#include "tests/support/PrivateCups.h"

#include "tests/support/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <unistd.h>

namespace fw::test {

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// A driver with two page sizes, the default one named; its documents go to
// the device as they are.
QByteArray ppd(const QByteArray& pageSize)
{
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n"
           "*ModelName: \"Test Printer\"\n*ShortNickName: \"Test Printer\"\n*NickName: \"Test Printer\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
           "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
           "*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: " + pageSize + "\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: " + pageSize + "\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: " + pageSize + "\n"
           "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*DefaultPaperDimension: " + pageSize + "\n"
           "*PaperDimension Letter/US Letter: \"612 792\"\n*PaperDimension A4/A4: \"595 842\"\n";
}

} // namespace

PrivateCups::PrivateCups(const QString& folder, const QByteArray& systemPaper) : m_folder(folder)
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
        m_why = QStringLiteral("cupsd and lpadmin are needed (scripts/setup.sh installs them)");
        return;
    }
    if (::geteuid() != 0) {
        m_why = QStringLiteral("a print system of the test's own needs root");
        return;
    }
    const QDir dir(folder);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "ppd"})
        dir.mkpath(QString::fromLatin1(sub));
    // The daemon's own user reads its folders.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QByteArray root = QFile::encodeName(folder);
    const bool written =
        writeText(dir.filePath(QStringLiteral("cupsd.conf")),
                  "Listen " + root + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultPaperSize " +
                      systemPaper +
                      "\nPreserveJobFiles Yes\nPreserveJobHistory Yes\n<Location />\n  Order allow,deny\n  Allow "
                      "all\n</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n") &&
        writeText(dir.filePath(QStringLiteral("cups-files.conf")),
                  "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " +
                      root + "/state\nTempDir " + root + "/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " +
                      root + "/log/access_log\nPageLog " + root + "/log/page_log\nFileDevice Yes\n");
    if (!written) {
        m_why = QStringLiteral("the print system's configuration could not be written in %1").arg(folder);
        return;
    }
    m_daemon = std::make_unique<Child>(
        Child::Program{{cupsd, QStringLiteral("-f"), QStringLiteral("-c"), dir.filePath(QStringLiteral("cupsd.conf")),
                        QStringLiteral("-s"), dir.filePath(QStringLiteral("cups-files.conf"))}},
        ChildOptions{.outputFile = dir.filePath(QStringLiteral("log/cupsd-output"))});
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    // As long as the daemon runs: on a busy machine it starts late, not
    // never (a daemon that neither starts nor ends is stopped at the limit).
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && m_daemon->running() && waited.elapsed() < Child::kPatienceMs)
        QThread::msleep(20);
    if (!QFileInfo::exists(socket)) {
        m_why = QStringLiteral("cupsd did not start");
        return;
    }
    cupsSetServer(socket.toLocal8Bit().constData());
}

PrivateCups::~PrivateCups()
{
    cupsSetServer(nullptr);
    if (m_daemon)
        m_daemon->terminate(5000);
}

bool PrivateCups::addQueue(const QByteArray& name, const QByteArray& pageSize)
{
    const QString driver = QDir(m_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".ppd"));
    if (!running() || !writeText(driver, ppd(pageSize)))
        return false;
    return lpadmin({QStringLiteral("-p"), QString::fromLatin1(name), QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("file:///dev/null"), QStringLiteral("-P"), driver});
}

bool PrivateCups::makeDefault(const QByteArray& name)
{
    return running() && lpadmin({QStringLiteral("-d"), QString::fromLatin1(name)});
}

bool PrivateCups::lpadmin(const QStringList& args) const
{
    return runProgram(QStringList{QStringLiteral("lpadmin"), QStringLiteral("-h"),
                                  QDir(m_folder).filePath(QStringLiteral("cups.sock"))}
                      + args)
        .ok();
}

QStringList PrivateCups::jobDocuments() const
{
    QStringList out;
    const QDir spool(QDir(m_folder).filePath(QStringLiteral("spool")));
    for (const QString& name : spool.entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name))
        out << spool.filePath(name);
    return out;
}

} // namespace fw::test
