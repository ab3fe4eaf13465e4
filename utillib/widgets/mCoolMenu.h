#pragma once
// The owner-drawn menu module behind cMenuIco: the installed windows and the store of converted
// items (one set per thread), the conversion of menus and their caption markup, the image lookup,
// the menu font, and the help event as the highlight moves.
//
// Caption markup, read from an item's text each time its menu opens:
//   "|help|Shown text"   help text between the first two bars, shown text after the second
//   "-" / "-Title"       a separator, with a title when text follows the "-"
//   "#Text", "*Text"     a mark item: a check ("#") or a radio dot ("*")
//   "&1 Name"            a numbered item: a radio-style mark item that keeps its whole text
// The first character of the whole caption is the flag, so "#|help|Text" is a check item.

#include <QColor>
#include <QFont>
#include <QString>

class CMyItemData;
class CMyItemDatas;
class HelpCallBack;
class ImageList;
class QAction;
class QMenu;
class QPalette;
class QWidget;
class WndCoolMenu;

namespace mCoolMenu {

// The caption markup taken apart.
struct Caption {
    QString text;  // shown text
    QString help;  // help text
    bool hasHelpPart = false;
    bool separator = false;
    bool asMark = false;
    bool asCheck = false;
};
Caption ParseCaption(const QString& caption);

// Module state of the calling thread.
bool HasWindows();
WndCoolMenu* Window(const QWidget* hWnd);  // nullptr when not installed
CMyItemDatas* Store();                     // nullptr before the first installation
int ImageBoxSize();

bool Install(QWidget* hWnd, HelpCallBack* helpObj, const ImageList* imageList);
bool Uninstall(QWidget* hWnd);

// Converts (convert = true) or restores the items of a menu or of the menu bar.
void ConvertMenu(WndCoolMenu* wnd, QWidget* menu, bool convert, bool mainMenu);
qint16 ImageIndexForText(const WndCoolMenu* wnd, const QString& text);
// The record of a converted item, or nullptr.
CMyItemData* RecordOf(const QAction* item);
int ItemData(const QAction* item);  // the record number an item carries; 0 none

// Window events (what the window procedure does on Windows).
void OnInitMenuPopup(WndCoolMenu* wnd, QMenu* popup);
void OnMenuSelect(WndCoolMenu* wnd, QAction* item);
void OnMenuClosed(WndCoolMenu* wnd);
void TrackMenuBar(WndCoolMenu* wnd, int hotIndex);

QFont GetMenuFont(WndCoolMenu* wnd, bool bForceReset = false);
QFont SeparatorFont(WndCoolMenu* wnd);
// Fonts the program names by their Windows faces are the desktop's sans font.
QString FontFamilyFor(const QString& faceName);

// Colours: 0x00BBGGRR values, or 0x800000nn for the system colour nn, and the system colours the
// drawing uses (COLOR_MENU 4, COLOR_MENUTEXT 7, COLOR_HIGHLIGHT 13, COLOR_HIGHLIGHTTEXT 14,
// COLOR_3DSHADOW 16, COLOR_GRAYTEXT 17, COLOR_3DHILIGHT 20, COLOR_3DLIGHT 22).
QColor SysColor(int index, const QPalette& palette);
QColor ColorFromVb(qint32 value, const QPalette& palette);
qint32 ColorToVb(const QColor& colour);

}  // namespace mCoolMenu
