#pragma once
// What the menu hook knows of one converted menu item: the text it draws, its help text, its image
// and how its mark looks.

#include <QString>

class CMyItemData {
public:
    // Type bits of a converted item.
    static constexpr qint32 OwnerDraw = 0x100;
    static constexpr qint32 Separator = 0x800;

    QString sMenuText;       // caption without its markup ("&" mnemonic and a tab + accelerator may remain)
    qint32 fType = 0;        // OwnerDraw always; Separator for separators and titled separators
    qint16 iButton = -1;     // zero-based image of the window's image list; -1 none
    bool bMainMenu = false;  // the item lies in the menu bar
    bool bAsCheck = false;   // a mark item drawn as a check (true) or a radio dot (false)
    bool bAsMark = false;    // a mark item: the framed style shows its box even while unchecked
    QString sMenuHelp;       // help text; "" when none
    bool bTrueSub = false;   // opens a submenu and is not in the menu bar: drawn with an arrow
};
