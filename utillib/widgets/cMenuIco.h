#pragma once
// Owner-drawn menus for a window: an image from an image list beside each caption, a help text per
// item raised on a HelpCallBack while the user moves through the menus, a chosen font and colours,
// framed or simple check marks, titled separators and a right-to-left layout. Any number of windows
// can be installed at once; every member names the window first. The captions carry their markup
// (see mCoolMenu.h): "|help|Shown text", "-Title", "#Check item".

#include <QFont>
#include <QString>
#include <QVariant>

class HelpCallBack;
class ImageList;
class QWidget;

class cMenuIco {
public:
    // Installs the window: its menu bar is converted at once, each popup as it opens. Always true;
    // a null window installs nothing. A window already installed raises error 457.
    bool Install(QWidget* hWnd, HelpCallBack* HelpObj = nullptr, const ImageList* ilHandle = nullptr);
    bool Instalar(QWidget* hWnd, HelpCallBack* HelpObj = nullptr, const ImageList* ImageList = nullptr);
    // Removes the window. False when nothing is installed at all or the window is null; a window
    // not installed while others are raises error 5.
    bool Uninstall(QWidget* hWnd);
    bool Desinstalar(QWidget* hWnd);

    // Settings of an installed window. Without a value they answer the setting; with one they set
    // it and answer what was stored. For a window that is not installed a set changes nothing and
    // answers the value given, a read answers 0, "" or false. No error reaches the caller.
    QString FontName(QWidget* hWnd);
    QString FontName(QWidget* hWnd, const QString& Value);
    qint32 FontSize(QWidget* hWnd);
    qint32 FontSize(QWidget* hWnd, const QVariant& Value);  // rounded to a whole number, halves to even
    qint32 ForeColor(QWidget* hWnd);
    qint32 ForeColor(QWidget* hWnd, qint32 Value);  // 0x00BBGGRR; 0 the system's menu text colour
    qint32 SelectColor(QWidget* hWnd);
    qint32 SelectColor(QWidget* hWnd, qint32 Value);
    // Truth values: "1"/"0", numbers (not 0 is true), "True"/"False", or a bool.
    bool ColorEmbossed(QWidget* hWnd);
    bool ColorEmbossed(QWidget* hWnd, const QVariant& Value);
    bool ComplexChecks(QWidget* hWnd);
    bool ComplexChecks(QWidget* hWnd, const QVariant& Value);
    bool RightToLeft(QWidget* hWnd);
    bool RightToLeft(QWidget* hWnd, const QVariant& Value);
    bool FullSelect(QWidget* hWnd);
    bool FullSelect(QWidget* hWnd, const QVariant& Value);

    // The window's menu font, built first when there is none yet or bForceReset is set. Raises
    // error 5 for a window that is not installed, 91 when no window is installed at all.
    QFont GetMenuFont(QWidget* hWnd, bool bForceReset = false);

    // Conversions the setters use, in the runtime's manner; false in *ok when the value does not
    // convert.
    static bool ToBoolean(const QVariant& value, bool* ok);
    static qint32 ToWhole(const QVariant& value, bool* ok);
};
