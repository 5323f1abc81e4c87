/*
 * Each call builds its dialog on the stack, fills it from the arguments, runs it modally and
 * returns runModal's result unchanged, so no state passes from one box to the next.
 */
#include "app/AppMessageBoxes.h"

#include "app/MessageDialogNew.h"
#include "app/fwMessageDialog.h"
#include "platform/InstallSettings.h"

int AppMessageBoxes::showMessageBox(const QString& caption, const QString& details, int style,
                                    const QString& title, int image, bool defaultNo)
{
    fwMessageDialog box;
    box.setTitle(title);
    box.setCaptionInfo(caption);
    box.setDetails(details);
    box.setstyle(style, defaultNo);
    box.setImage(image);
    return box.runModal();
}

int AppMessageBoxes::fwMessageBox(const QString& caption, const QString& details, int style,
                                  const QString& title, int image, bool defaultNo)
{
    // Forwards to the static method, so a box asked through the service and one asked directly by
    // the app layer are built the same way.
    return showMessageBox(caption, details, style, title, image, defaultNo);
}

int AppMessageBoxes::fwMessageBox_2(const QString& caption, const QString& details, int style,
                                    const QString& title, int image, const QString& yesTitle,
                                    const QString& noTitle, bool defaultNo, bool patchLink)
{
    fwMessageDialog box;
    box.setTitle(title);
    box.setCaptionInfo(caption);
    box.setDetails(details);
    box.setstyle(style, defaultNo);
    // The No title goes first here, the reverse of this method's own parameters; both are QString,
    // so a swap would still compile.
    box.setButtonName(noTitle, yesTitle);
    if (patchLink) {
        box.setcheckboxesandURL1();
        // The address is read from the current install settings at each call, not kept here.
        box.showWebLink(QStringLiteral("1095 Patch Page"), fw::InstallSettings::current().downloadPage);
    }
    box.setImage(image);
    return box.runModal();
}

int AppMessageBoxes::NewMessageDialog(const QString& caption, const QString& details, int style,
                                      const QString& title, bool detailsInField, bool ignored)
{
    MessageDialogNew box;
    box.setTitle(title);
    box.setCaptionInfo(caption);
    box.setDetails(details, detailsInField);
    // Despite its name, ignored is passed on to the dialog.
    box.setstyle(style, ignored);
    return box.runModal();
}
