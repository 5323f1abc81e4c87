#pragma once
// A small window that shows a plain text and prints it.

#include "app/ModalWindow.h"

#include <QTemporaryDir>
#include <memory>

class QPlainTextEdit;
class QPushButton;

class PrintPreview : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CloseCode = 1234;

    explicit PrintPreview(QWidget* parent = nullptr);

    void setText_Content(const QString& text);
    QString text_Content() const { return m_text; }
    QPlainTextEdit* Print_Message() const { return m_view; }

    // Prints what the view holds now; answers whether the platform printed.
    bool Print_text();
    void Print_Close();

    // The PDF handed to the print system by the last Print_text; it lives
    // as long as the window.
    QString lastPdfPath() const { return m_lastPdf; }

    // Lays a text out as the print does: an 850-point-wide text view scaled
    // to the page width, margins left 80, right 100, top 0, bottom 100.
    static bool writePdf(const QString& text, const QString& path);

private:
    QString m_text;
    QString m_lastPdf;
    int m_printed = 0;
    std::unique_ptr<QTemporaryDir> m_tmp;
    QPlainTextEdit* m_view = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
};
