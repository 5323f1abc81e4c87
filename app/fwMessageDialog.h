#pragma once
// The program's message box: a bold caption, an optional scrolling detail
// text, one to three answer buttons, a picture chosen by image bits, and
// Copy and Print for the caption and details.

#include "app/ModalWindow.h"

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class fwMessageDialog : public ModalWindow {
    Q_OBJECT
public:
    // Result codes.
    static constexpr int OkYes = 2;   // Button3
    static constexpr int No = 16;     // Button2
    static constexpr int Cancel = 8;  // Button1, and closing from the title bar or by Esc
                                      // (No where the box asks Yes or No alone)

    // Image bits, tested in this order.
    static constexpr int ImageInformation = 0x100;
    static constexpr int ImageError = 0x200;
    static constexpr int ImagePrompt = 0x400;

    explicit fwMessageDialog(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setCaptionInfo(const QString& caption);
    void setDetails(const QString& details);
    void setstyle(int style, bool defaultNo);
    void setImage(int bits);
    void setOkYesButtonLabel(const QString& label);
    void setCancelButtonLabel(const QString& label);
    void setButtonName(const QString& noTitle, const QString& yesTitle);
    void setKeyEquivalent(int button);
    void setcheckboxesandURL(bool hideLink, bool ticked);
    void setcheckboxesandURL1();
    void showWebLink(const QString& title, const QString& url);
    bool GetDoNotShowAgain() const;

    void Button1_code() { endModal(Cancel); }
    void Button2_Code() { endModal(No); }
    void Button3_Code() { endModal(OkYes); }
    void Copy_Message();
    void Print_Message();
    void WebLink();

    QString Button3_title() const { return m_button3Title; }
    QString accessURl() const { return m_accessURl; }

private:
    QString joinedText() const;
    void relayout();

    QLabel* m_caption = nullptr;
    QFrame* m_scroll = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button2 = nullptr;
    QPushButton* m_button3 = nullptr;
    QLabel* m_imageInfo = nullptr;
    QLabel* m_imageError = nullptr;
    QLabel* m_imagePlain = nullptr;
    QLabel* m_imagePrompt = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_print = nullptr;
    QCheckBox* m_doNotShow = nullptr;
    QPushButton* m_webLink = nullptr;

    QString m_button3Title;
    QString m_accessURl;

    // Frames set by setDetails and setButtonName, from the lower left.
    bool m_compact = false;
    std::optional<QPoint> m_button3Pos;
    std::optional<QSize> m_button3Size;
    std::optional<QSize> m_button2Size;
    std::optional<QPoint> m_captionPos;
};
