#include "import/ui/ImportEmployer.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ImportEmployer::ImportEmployer(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("ImportEmployer"));
    setWindowTitle(QStringLiteral("Import Employer"));
    setWindowFlag(Qt::Window);

    auto* question = new QLabel(QStringLiteral("Which forms does the employer in your file use?"), this);
    GeneralBtn = new QRadioButton(QStringLiteral("General: Form 1094-B with Forms 1095-B"), this);
    GeneralBtn->setObjectName(QStringLiteral("GeneralBtn"));
    ALEBtn = new QRadioButton(QStringLiteral("ALE: Form 1094-C with Forms 1095-C"), this);
    ALEBtn->setObjectName(QStringLiteral("ALEBtn"));
    auto* group = new QButtonGroup(this);
    group->addButton(GeneralBtn);
    group->addButton(ALEBtn);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(GeneralBtn);
    layout->addWidget(ALEBtn);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setReturnButton(m_ok);

    connect(m_ok, &QPushButton::clicked, this, &ImportEmployer::Ok);
    connect(cancel, &QPushButton::clicked, this, &ImportEmployer::Cancel);
}

void ImportEmployer::Ok()
{
    if (GeneralBtn->isChecked())
        endModal(GeneralCode);
    else if (ALEBtn->isChecked())
        endModal(AleCode);
}
