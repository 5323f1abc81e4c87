/*
 * Builds the welcome message, shows it in a modal window and lets the reader copy or print it. The
 * constructor settles the domain and the company name, makes the message once and keeps it in
 * m_text, then has greeting::build create the widgets and ties their buttons to the handlers.
 * Copying and printing join the label texts with m_text, so both rely on what the constructor set
 * up, while continuing ends the modal run.
 */
#include "app/WelcomeDialog.h"

#include "app/GreetingParts.h"
#include "platform/InstallSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

WelcomeDialog::WelcomeDialog(const QString& webDomain, const QString& companyName, QWidget* parent)
    : ModalWindow(ContinueCode, parent)
{
    // Only the host of the configured address goes into the sentence, so its scheme and path drop
    // out. QUrl finds no host in an address without a scheme, and the text would then have a gap
    // before "home page".
    const QString domain = webDomain.isEmpty() ? QUrl(fw::InstallSettings::current().webSite).host() : webDomain;
    const QString configured = fw::InstallSettings::current().companyName;
    // The caller's name wins, then the installation's, then the built-in one, so the last sentence
    // always has a name to end on.
    const QString company = !companyName.isEmpty() ? companyName
                          : !configured.isEmpty() ? configured
                                                  : QStringLiteral("Fennowick Software");
    m_text = welcomeText(domain, company);

    setObjectName(QStringLiteral("WelcomeDialog"));
    setWindowTitle(QStringLiteral("Welcome"));
    const greeting::Parts p = greeting::build(this, "Welcome_Title", "Welcome_Heading", "Welcome_Message", "Continue");
    m_title = p.title;
    m_heading = p.heading;
    m_message = p.message;
    m_continue = p.cont;

    m_title->setText(QStringLiteral("Welcome to"));
    m_heading->setText(QStringLiteral("Fennowick 1095 for ") + QStringLiteral("2025"));
    // Set as plain text, so markup characters in a configured name show as they are.
    m_message->setPlainText(m_text);

    connect(p.copy, &QPushButton::clicked, this, &WelcomeDialog::Copy_Message);
    connect(p.print, &QPushButton::clicked, this, &WelcomeDialog::Print_Button);
    connect(m_continue, &QPushButton::clicked, this, &WelcomeDialog::Welcome_Cancel);
    setReturnButton(m_continue);
}

QString WelcomeDialog::welcomeText(const QString& webDomain, const QString& companyName)
{
    return QStringLiteral(
               "Thank you for purchasing Fennowick 1095 for 2025!\n\nYou can start using Fennowick 1095 right away by "
               "setting up your own company and processing real 1095s. This will allow you to process any number of "
               "1095s for your company.\n\nIf you're having trouble getting started, or trouble navigating some of "
               "Fennowick 1095's more advanced features, be sure to check out the 'Help' menu for helpful links and "
               "downloads such as the Quick Start Guide and 1095 Manual.\n\n'Help' menu will help you to explore "
               "1095's wide range of features.\n\nPlease feel free to contact us with any questions, concerns, or "
               "feedback on your experience or send us an email from the 'Contact Us' link on the ")
        + webDomain
        + QStringLiteral(" home page.\n\nWe hope you enjoy your experience with Fennowick 1095, and don't forget to "
                         "check out the other great software and services from ")
        + companyName + QStringLiteral(".");
}

void WelcomeDialog::Welcome_Cancel()
{
    // The base class was constructed with the same code, so the caller need not tell this button
    // from the title bar.
    endModal(ContinueCode);
}

void WelcomeDialog::Copy_Message()
{
    greeting::copy(m_title->text() + QStringLiteral("\n") + m_heading->text() + QStringLiteral("\n\n")
                       + QStringLiteral("\n\n") + m_text,
                   QString());
}

void WelcomeDialog::Print_Button()
{
    greeting::print(m_title->text() + QStringLiteral("\n") + m_heading->text() + QStringLiteral("\n\n") + m_text);
}
