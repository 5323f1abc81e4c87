/*
 * Builds two small windows on ModalWindow: one shows the program's name, version, database version
 * and years with a link to the web site, the other holds a single check box. The constructors make
 * the widgets as children of the window, so Qt deletes them with it, and connect the clicks to the
 * members below. Both windows end the same way: inside a modal run they hand CloseCode to
 * endModal(), otherwise they call close().
 */
#include "app/AboutFennowick1095.h"

#include "app/SharedState.h"
#include "app/UpdateCheck.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "platform/qt/QtPlatform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int DatabaseVersion = 6;
constexpr int FirstYear = 2010;
constexpr int TaxYear = 2025;
} // namespace

AboutFennowick1095::AboutFennowick1095(QWidget* parent)
    : ModalWindow(CloseCode, parent)
{
    setObjectName(QStringLiteral("AboutFennowick1095"));
    setWindowTitle(QStringLiteral("About Fennowick 1095"));

    auto* name = new QLabel(QStringLiteral("Fennowick 1095"), this);
    QFont f = name->font();
    f.setPointSize(16);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);

    m_version = new QLabel(QStringLiteral("Version ") + Vers::ThisVersionText(), this);
    m_version->setObjectName(QStringLiteral("Version"));
    m_dbVersion = new QLabel(QString::asprintf("%d", DatabaseVersion), this);
    m_dbVersion->setObjectName(QStringLiteral("DBVersion"));
    // The stretches at both ends keep the caption and the number side by side in the middle, as
    // the row has no alignment of its own.
    auto* dbRow = new QHBoxLayout;
    dbRow->addStretch();
    dbRow->addWidget(new QLabel(QStringLiteral("Database version"), this));
    dbRow->addWidget(m_dbVersion);
    dbRow->addStretch();
    m_years = new QLabel(QStringLiteral("Copyright © %1 - %2 Fennowick").arg(FirstYear).arg(TaxYear), this);
    m_years->setObjectName(QStringLiteral("Years"));
    for (QLabel* l : {m_version, m_years})
        l->setAlignment(Qt::AlignCenter);

    auto* link = new QPushButton(fw::InstallSettings::current().webSite, this);
    link->setObjectName(QStringLiteral("WebLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; }"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Close"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(m_version);
    layout->addLayout(dbRow);
    layout->addWidget(m_years);
    layout->addWidget(link, 0, Qt::AlignCenter);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(link, &QPushButton::clicked, this, &AboutFennowick1095::WebLink);
    connect(close, &QPushButton::clicked, this, &AboutFennowick1095::Close);
    setReturnButton(close);
    // The content alone is narrower than the title bar needs for the title.
    setMinimumWidth(std::max(sizeHint().width(), fw::widthForTitle(windowTitle(), font())));
}

void AboutFennowick1095::WebLink()
{
    fw::platform().openUrl(QUrl(fw::InstallSettings::current().webSite));
}

void AboutFennowick1095::Close()
{
    // The window can be shown with or without a modal run, so the way out is chosen at the click:
    // a run has to be ended with its code, a window shown plainly is just closed.
    if (inModalRun())
        endModal(CloseCode);
    else
        close();
}

checktestfile::checktestfile(QWidget* parent)
    : ModalWindow(CloseCode, parent)
{
    setObjectName(QStringLiteral("checktestfile"));
    setWindowTitle(QStringLiteral("Test File"));
    m_check = new QCheckBox(QStringLiteral("This is a test file"), this);
    m_check->setObjectName(QStringLiteral("checktestfile"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    connect(m_check, &QCheckBox::clicked, this, &checktestfile::onclickchecktestfile);
}

void checktestfile::onclickchecktestfile()
{
    // Qt has already toggled the box when it emits clicked, so this is the new state. It is copied
    // before the window ends, so that checked() can answer afterwards.
    m_checked = m_check->isChecked();
    if (inModalRun())
        endModal(CloseCode);
    else
        close();
}
