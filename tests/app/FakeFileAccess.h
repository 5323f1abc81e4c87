#pragma once
// File access with refusals chosen by the test, so the refusal branches run
// even when the suite runs as root. Everything not refused goes to disk.

#include "app/FileAccess.h"

#include <QSet>
#include <QString>

class FakeFileAccess : public fw::FileAccess {
public:
    FakeFileAccess() { fw::setFileAccess(this); }
    ~FakeFileAccess() override { fw::setFileAccess(nullptr); }

    QSet<QString> unreadable, unwritable, unmakeable, unrenamable;
    QStringList made;

    bool isReadable(const QString& p) const override
    {
        return !unreadable.contains(p) && fw::FileAccess::isReadable(p);
    }
    bool isWritable(const QString& p) const override
    {
        return !unwritable.contains(p) && fw::FileAccess::isWritable(p);
    }
    bool makePath(const QString& p) override
    {
        made << p;
        return !unmakeable.contains(p) && fw::FileAccess::makePath(p);
    }
    bool rename(const QString& from, const QString& to) override
    {
        return !unrenamable.contains(from) && fw::FileAccess::rename(from, to);
    }
};
