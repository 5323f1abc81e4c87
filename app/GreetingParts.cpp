#include "app/GreetingParts.h"

#include "app/PrintPreview.h"
#include "app/ScreenFit.h"
#include "platform/Platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace greeting {

Parts build(QWidget* window, const char* titleName, const char* headingName, const char* messageName,
            const char* continueName)
{
    Parts p;
    auto* icon = new QLabel(window);
    icon->setPixmap(window->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    p.title = new QLabel(window);
    p.title->setObjectName(QString::fromLatin1(titleName));
    QFont tf = p.title->font();
    tf.setPointSize(13);
    p.title->setFont(tf);
    p.heading = new QLabel(window);
    p.heading->setObjectName(QString::fromLatin1(headingName));
    QFont hf = p.heading->font();
    hf.setPointSize(18);
    hf.setBold(true);
    p.heading->setFont(hf);

    auto* titles = new QVBoxLayout;
    titles->addWidget(p.title);
    titles->addWidget(p.heading);
    titles->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(titles, 1);

    p.message = new QTextEdit(window);
    p.message->setObjectName(QString::fromLatin1(messageName));
    p.message->setReadOnly(true);
    p.message->setAcceptRichText(false);

    p.copy = new QPushButton(QStringLiteral("Copy"), window);
    p.copy->setObjectName(QStringLiteral("Copy"));
    p.print = new QPushButton(QStringLiteral("Print"), window);
    p.print->setObjectName(QStringLiteral("Print"));
    p.cont = new QPushButton(QStringLiteral("Continue"), window);
    p.cont->setObjectName(QString::fromLatin1(continueName));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.copy);
    buttons->addWidget(p.print);
    buttons->addStretch();
    buttons->addWidget(p.cont);

    auto* layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addWidget(p.message, 1);
    layout->addLayout(buttons);
    fw::keepFitted(window, {620, 440});
    return p;
}

void copy(const QString& text, const QString& alertTitle)
{
    if (!fw::platform().setClipboardText(text))
        return;
    fw::AlertRequest a;
    a.messageText = QStringLiteral("Message successfully copied.");
    a.windowTitle = alertTitle;
    a.style = fw::AlertStyle::Warning;
    a.buttons = {QStringLiteral("OK")};
    fw::platform().alert(a);
}

void print(const QString& text)
{
    PrintPreview preview;
    preview.setText_Content(text);
    preview.runModal();
}

} // namespace greeting
