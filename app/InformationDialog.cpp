#include "app/InformationDialog.h"

#include "app/GreetingParts.h"
#include "platform/InstallSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

InformationDialog::InformationDialog(const QString& tccPageUrl, QWidget* parent)
    : ModalWindow(ContinueCode, parent), m_text(informationText(tccPageUrl))
{
    setObjectName(QStringLiteral("InformationDialog"));
    setWindowTitle(QStringLiteral("Important Information"));
    const greeting::Parts p = greeting::build(this, "Info_Title", "Info_Heading", "Info_Message", "ContinueBtn");
    m_title = p.title;
    m_heading = p.heading;
    m_message = p.message;
    m_continue = p.cont;

    m_title->setText(QStringLiteral("Important Information"));
    m_title->setFont(m_heading->font());
    m_heading->hide(); // left empty: nothing sets it
    m_message->setPlainText(m_text);

    connect(p.copy, &QPushButton::clicked, this, &InformationDialog::Information_Copy);
    connect(p.print, &QPushButton::clicked, this, &InformationDialog::Information_Print);
    connect(m_continue, &QPushButton::clicked, this, &InformationDialog::Information_Continue);
    setReturnButton(m_continue);
}

QString InformationDialog::defaultTccPageUrl()
{
    const QString configured = fw::InstallSettings::current().tccPage;
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("https://www.irs.gov/e-file-providers/air/"
                          "apply-for-the-affordable-care-act-application-for-transmitter-control-code-tcc");
}

QString InformationDialog::informationText(const QString& tccPageUrl)
{
    const QString year = QStringLiteral("2025");
    return QStringLiteral("Thank you for purchasing Fennowick 1095 for ") + year
        + QStringLiteral("!\n\nAs of date, we are waiting for some of the updated forms for the ") + year
        + QStringLiteral(" tax year from the IRS. As soon as we have the information from them, you will be notified "
                         "that a patch is available.\n\nIn the meantime, you can get your Employer and Employee "
                         "information setup so you will be ready to go as soon as the new forms are available.")
        + QStringLiteral("\n\nIf you will be filing electronically, please read the information below.\n\n"
                         "Requirements for filing with AIR (IRS)\n\nIf you wish to file your 1095s electronically, "
                         "you will need to register at least 45 days before the due date of the returns.\n\n"
                         "\u2022 Copy & paste the link below to get access to the information on how to Register "
                         "and obtain a Transmitter Control Code (TCC).\n\n")
        + tccPageUrl
        + QStringLiteral("\n\n\u2022 You will also need an AIR (ACA System) account - once you have received your "
                         "TCC # from the IRS, you can create your AIR system account.");
}

void InformationDialog::Information_Continue()
{
    endModal(ContinueCode);
}

void InformationDialog::Information_Copy()
{
    greeting::copy(m_text, QStringLiteral("Important Information"));
}

void InformationDialog::Information_Print()
{
    greeting::print(m_text);
}
