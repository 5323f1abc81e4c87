#pragma once
// A print system of the test's own: a cupsd with its configuration, spool
// and socket in a folder of the test and the computer's paper set as asked,
// queues added with lpadmin over a small PPD, every job's document kept in
// the spool. libcups in this process (the print panel, the program's print
// system calls) talks to it while the object lives. It needs cupsd and
// lpadmin, and root; tests skip without them (why() says which).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace fw::test {

class Child;

class PrivateCups {
public:
    // systemPaper: the computer's paper as cupsd names it ("A4", "Letter").
    PrivateCups(const QString& folder, const QByteArray& systemPaper);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool running() const { return m_why.isEmpty(); }
    const QString& why() const { return m_why; }
    // A queue whose driver's default page size is pageSize ("Letter",
    // "A4"); its device discards what it prints.
    bool addQueue(const QByteArray& name, const QByteArray& pageSize);
    // Makes the queue the print system's default one.
    bool makeDefault(const QByteArray& name);
    // The documents of the jobs taken so far, oldest first.
    QStringList jobDocuments() const;

private:
    bool lpadmin(const QStringList& args) const;
    QString m_folder;
    QString m_why;
    std::unique_ptr<Child> m_daemon;
};

} // namespace fw::test
