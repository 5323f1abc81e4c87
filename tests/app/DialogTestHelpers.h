#pragma once
// Small helpers shared by the dialog tests.

#include "tests/support/ChildProcess.h"
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <QtTest>

namespace dialogtest {

// A child's frame measured from the lower left of its window's content, as
// the window layouts are given.
inline QRect fromBottom(const QWidget* w)
{
    const int h = w->parentWidget()->height();
    return QRect(w->x(), h - w->y() - w->height(), w->width(), w->height());
}

inline QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Presses Return on the window and answers 12345 when nothing ended the run.
inline int pressReturn(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
    return 12345;
}

inline QString pdfText(const QString& path)
{
    return QString::fromUtf8(
        fw::test::runProgram({QStringLiteral("pdftotext"), QStringLiteral("-layout"), path, QStringLiteral("-")}).out);
}

inline int pdfPages(const QString& path)
{
    const QString out = QString::fromUtf8(fw::test::runProgram({QStringLiteral("pdfinfo"), path}).out);
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace dialogtest
