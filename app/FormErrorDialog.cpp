#include "app/FormErrorDialog.h"
#include "platform/DisplayText.h"
#include "app/ScreenFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormErrorDialog::FormErrorDialog(QWidget* parent)
    : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("FormErrorDialog"));
    setWindowTitle(QStringLiteral("Errors"));

    m_caption = new QLabel(QStringLiteral("The following errors were found:"), this);
    m_caption->setObjectName(QStringLiteral("captionchange"));
    QFont f = m_caption->font();
    f.setBold(true);
    m_caption->setFont(f);
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("ErrorView_P"));
    m_view->setReadOnly(true);
    m_continue = new QPushButton(QStringLiteral("Continue Anyway"), this);
    m_continue->setObjectName(QStringLiteral("ContinueAnyway"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_continue);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    fw::keepFitted(this, {520, 360});

    connect(m_continue, &QPushButton::clicked, this, &FormErrorDialog::ContinueAnyway);
    connect(m_cancel, &QPushButton::clicked, this, &FormErrorDialog::Cancel);
}

void FormErrorDialog::geterrors(const QStringList& errors)
{
    m_errorString = errors;
    load();
}

void FormErrorDialog::caption()
{
    m_caption->setText(QStringLiteral("Errors were discovered with the following Employees:"));
}

void FormErrorDialog::load()
{
    m_buttonSelection = 0;
    // Values as stored may be of any length; the list shows each cut.
    m_view->setPlainText(m_errorString.isEmpty() ? QString() : fw::shownLines(m_errorString) + QLatin1Char('\n'));
    setReturnButton(m_continue);
}

int FormErrorDialog::run()
{
    load();
    return runModal();
}

void FormErrorDialog::ContinueAnyway()
{
    m_buttonSelection = 1;
    endModal(ContinueCode);
}

void FormErrorDialog::Cancel()
{
    m_buttonSelection = 0;
    endModal(CancelCode);
}
