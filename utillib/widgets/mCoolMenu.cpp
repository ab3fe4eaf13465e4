/*
 * Keeps, per thread, the windows whose menus are owner-drawn and one store of item records, and
 * moves menus between their markup captions and converted items. Install creates the state on the
 * first window, hooks the menu bar and converts its items; each popup is converted as it opens and
 * restored as the menus close, so captions are read afresh each time. A converted item carries its
 * record number as a property, and RecordOf finds the record by that number. Uninstall of the last
 * window drops the state and the store. The rest turns font names, and 0x00BBGGRR or system colour
 * values, into Qt fonts and colours.
 */
#include "mCoolMenu.h"

#include "CMyItemDatas.h"
#include "HelpCallBack.h"
#include "ImageList.h"
#include "VbError.h"
#include "WndCoolMenu.h"

#include <QAction>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>
#include <memory>
#include <vector>

namespace mCoolMenu {

namespace {

// The item data that marks a converted item: its record number in the store.
const char* const kItemData = "mCoolMenuItemData";

// Both pointers are null until the first Install and are reset together when the last window is
// uninstalled, so a null Store() means no window is installed.
struct ModuleState {
    // Installed windows, keyed by the window (insertion order kept).
    std::unique_ptr<std::vector<std::pair<const QWidget*, std::unique_ptr<WndCoolMenu>>>> windows;
    std::unique_ptr<CMyItemDatas> store;
    int imageBoxSize = 16;
};

// thread_local: windows installed on one thread are not seen from another, and each thread has its
// own store and its own record numbers.
ModuleState& state() {
    thread_local ModuleState s;
    return s;
}

// For a window that is not a QMainWindow, only a direct child bar counts; a bar nested deeper is
// not found, and the window is installed with no bar hooked.
QMenuBar* menuBarOf(QWidget* window) {
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // menuBar() would create a bar the window does not have.
        if (QWidget* bar = main->menuWidget()) return qobject_cast<QMenuBar*>(bar);
        return nullptr;
    }
    return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// The record number for a new item: the store's count + 1, or the next free number when a record
// left over from an earlier conversion holds it.
int newItemNumber(const CMyItemDatas& store) {
    // Example: three records held and a record "4" left behind, so 4 is taken and the new item
    // gets 5.
    int n = store.Count() + 1;
    while (store.Contains(QString::number(n))) ++n;
    return n;
}

}  // namespace

// The flag is read from C[0] whatever the bars do. "|Open the file|Open" gives help "Open the
// file" and text "Open"; "#Bold" gives text "Bold" as a check; "#|Bold text|Bold" is a check whose
// text is already the part after the second bar, so nothing more is stripped.
Caption ParseCaption(const QString& C) {
    Caption c;
    const qsizetype first = C.indexOf(QLatin1Char('|'));
    if (first >= 0) {
        const qsizetype second = C.indexOf(QLatin1Char('|'), first + 1);
        if (second < 0) {
            // One bar alone is no markup: the item shows its caption as it stands.
            c.text = C;
            return c;
        }
        c.hasHelpPart = true;
        c.help = C.mid(first + 1, second - first - 1);
        c.text = C.mid(second + 1);
    } else {
        c.text = C;
    }
    // An empty caption takes a blank flag and so stays a plain item with empty text.
    const QChar flag = C.isEmpty() ? QLatin1Char(' ') : C[0];
    if (flag == QLatin1Char('-')) {
        c.separator = true;
        if (!c.hasHelpPart) c.text = C.mid(1);
    } else if (flag == QLatin1Char('#') || flag == QLatin1Char('*')) {
        c.asMark = true;
        c.asCheck = flag == QLatin1Char('#');
        if (!c.hasHelpPart) c.text = C.mid(1);
    } else if (flag == QLatin1Char('&') && C.size() >= 3 && C[2] == QLatin1Char(' ') && C[1] >= QLatin1Char('1') &&
               C[1] <= QLatin1Char('9')) {
        // A digit from 1 to 9 after "&", then a space: nothing is stripped, so "&1 Name" keeps its
        // text, while "&10 X" fails the space test and stays plain.
        c.asMark = true;
        c.asCheck = false;
    }
    return c;
}

bool HasWindows() { return state().windows != nullptr; }

// Linear search in installation order; a null window or no state gives nullptr.
WndCoolMenu* Window(const QWidget* hWnd) {
    auto& windows = state().windows;
    if (!windows || !hWnd) return nullptr;
    for (auto& entry : *windows)
        if (entry.first == hWnd) return entry.second.get();
    return nullptr;
}

CMyItemDatas* Store() { return state().store.get(); }
int ImageBoxSize() { return state().imageBoxSize; }

// Returns true for a null window without creating the state, having only reset the image box size;
// a window already installed throws KeyInUse.
bool Install(QWidget* hWnd, HelpCallBack* helpObj, const ImageList* imageList) {
    ModuleState& s = state();
    s.imageBoxSize = 16;
    if (!hWnd) return true;
    if (!s.windows) {
        s.windows = std::make_unique<std::vector<std::pair<const QWidget*, std::unique_ptr<WndCoolMenu>>>>();
        s.store = std::make_unique<CMyItemDatas>();
    }
    if (Window(hWnd)) throw VbError(ErrNum::KeyInUse);  // the first record stays in force
    auto wnd = std::make_unique<WndCoolMenu>(hWnd);
    // The selection colour is taken from the window palette's highlight at install time and stored
    // as 0x00BBGGRR.
    wnd->SelectColor = ColorToVb(hWnd->palette().color(QPalette::Highlight));
    if (helpObj) wnd->HelpObj = helpObj;
    if (imageList) wnd->ilHandle = imageList;
    WndCoolMenu* record = wnd.get();
    s.windows->emplace_back(hWnd, std::move(wnd));
    // A window that goes away without removing its menus takes its record with it.
    QObject::connect(hWnd, &QObject::destroyed, record, [hWnd] {
        auto& windows = state().windows;
        if (!windows) return;
        for (auto it = windows->begin(); it != windows->end(); ++it)
            if (it->first == hWnd) {
                // release keeps erase from deleting the record at once; deleteLater deletes it
                // once control is back in the event loop.
                it->second.release()->deleteLater();
                windows->erase(it);
                break;
            }
    });
    // The bar's own items are converted now as main-menu items; popups wait until they open.
    if (QMenuBar* bar = menuBarOf(hWnd)) {
        record->HookMenuBar(bar);
        ConvertMenu(record, bar, true, true);
    }
    return true;
}

// Returns false when nothing is installed or hWnd is null, and throws InvalidCall for a window
// that was never installed.
bool Uninstall(QWidget* hWnd) {
    ModuleState& s = state();
    if (!s.windows || !hWnd) return false;
    auto it = s.windows->begin();
    while (it != s.windows->end() && it->first != hWnd) ++it;
    if (it == s.windows->end()) throw VbError(ErrNum::InvalidCall);
    s.windows->erase(it);  // the record's end gives the menus their old style back
    // Removing the last window drops the store too, so record numbers start from 1 again at the
    // next Install.
    if (s.windows->empty()) {
        s.windows.reset();
        s.store.reset();
    }
    return true;
}

// Items never converted carry no such property, and toInt of an invalid QVariant gives 0.
int ItemData(const QAction* item) { return item ? item->property(kItemData).toInt() : 0; }

CMyItemData* RecordOf(const QAction* item) {
    const int n = ItemData(item);
    CMyItemDatas* store = Store();
    if (n <= 0 || !store) return nullptr;
    return store->Item(QString::number(n));
}

// Converting skips items that already carry a number, so a second call adds no records; restoring
// skips items that carry none. With no store, that is no window installed, nothing happens.
void ConvertMenu(WndCoolMenu* wnd, QWidget* menu, bool convert, bool mainMenu) {
    CMyItemDatas* store = Store();
    if (!wnd || !menu || !store) return;
    auto* popup = qobject_cast<QMenu*>(menu);
    try {
        for (QAction* item : menu->actions()) {
            if (convert) {
                if (ItemData(item) == 0) {
                    const int n = newItemNumber(*store);
                    item->setProperty(kItemData, n);
                    CMyItemData* record = store->Add(QString::number(n));
                    const Caption c = ParseCaption(item->text());
                    record->sMenuText = c.text;
                    record->sMenuHelp = c.help;
                    record->bAsMark = c.asMark;
                    record->bAsCheck = c.asCheck;
                    const bool separator = c.separator || item->isSeparator();
                    // Bar items get no image (-1); popup items take the first image whose tag
                    // matches the start of their text.
                    record->iButton = mainMenu ? qint16(-1) : ImageIndexForText(wnd, record->sMenuText);
                    record->fType = CMyItemData::OwnerDraw | (separator ? CMyItemData::Separator : 0);
                    // bTrueSub marks popup items that open a submenu; bar items never get it.
                    record->bTrueSub = item->menu() != nullptr && !mainMenu;
                    record->bMainMenu = mainMenu;
                    // The item now carries its shown text; a separator cannot be chosen.
                    item->setSeparator(separator);
                    item->setText(record->sMenuText);
                }
                if (popup && !mainMenu) wnd->AddMenuHead(popup);
            } else if (ItemData(item) != 0) {
                const QString key = QString::number(ItemData(item));
                CMyItemData* record = store->Item(key);
                if (!record) throw VbError(ErrNum::ObjectNotSet);
                QString prefix;
                // Restoring rebuilds the markup from the record: "#" or "*" for a mark, "-"
                // instead for a separator, then "|help|" when there is help, then the text. A
                // check "Bold" with help "Make bold" goes back to "#|Make bold|Bold"; a numbered
                // "&1 " item needs no prefix, as its text kept it.
                if (record->bAsMark) prefix = record->bAsCheck ? QStringLiteral("#") : QStringLiteral("*");
                if (record->fType & CMyItemData::Separator) {
                    prefix = QStringLiteral("-");
                    item->setSeparator(false);
                }
                const QString help = record->sMenuHelp.isEmpty() ? QString() : QLatin1Char('|') + record->sMenuHelp + QLatin1Char('|');
                item->setText(prefix + help + record->sMenuText);
                // Clearing the number and removing the record lets the next opening parse the
                // caption and number the item anew.
                item->setProperty(kItemData, QVariant());
                store->Remove(key);
            }
        }
    } catch (const VbError&) {
        // A failure ends the conversion of this menu; the items not reached stay as they were.
    }
}

// Tags are compared case-blind over the shorter length: text "Open file" with tag "OPEN" compares
// 4 characters and matches. Images count from 1 but the returned index counts from 0, so the third
// image gives 2.
qint16 ImageIndexForText(const WndCoolMenu* wnd, const QString& text) {
    if (!wnd || !wnd->ilHandle) return -1;
    const ImageList& images = *wnd->ilHandle;
    for (int i = 1; i <= images.Count(); ++i) {
        const QString& tag = images.Item(i).Tag;
        if (tag.isEmpty()) continue;
        const qsizetype n = qMin(text.size(), tag.size());
        if (text.left(n).toUpper() == tag.left(n).toUpper()) return qint16(i - 1);
    }
    return -1;
}

// -2 marks a popup as open; TrackMenuBar ignores the bar's hot item until OnMenuClosed sets -1.
void OnInitMenuPopup(WndCoolMenu* wnd, QMenu* popup) {
    wnd->MainPopedIndex = -2;
    ConvertMenu(wnd, popup, true, false);
}

void OnMenuSelect(WndCoolMenu* wnd, QAction* item) {
    if (!wnd->HelpObj) return;
    CMyItemData* record = RecordOf(item);
    // No item, a submenu item or an unconverted item raises the event with empty texts and enabled
    // true.
    if (!item || item->menu() || !record) {
        bool enabled = true;
        wnd->HelpObj->RaiseHelpEvent(QString(), QString(), enabled);
        return;
    }
    bool enabled = item->isEnabled();
    wnd->HelpObj->RaiseHelpEvent(record->sMenuText, record->sMenuHelp, enabled);
}

// Clears the help, then restores every popup registered with AddMenuHead so its captions are
// markup again before the next opening, and repaints the bar with no item open.
void OnMenuClosed(WndCoolMenu* wnd) {
    OnMenuSelect(wnd, nullptr);
    for (int i = 0; i < wnd->CountMenuHeads(); ++i)
        if (QMenu* head = wnd->GetMenuHead(i)) ConvertMenu(wnd, head, false, false);
    wnd->MainPopedIndex = -1;
    if (QMenuBar* bar = wnd->menuBar()) bar->update();
}

void TrackMenuBar(WndCoolMenu* wnd, int hotIndex) {
    if (wnd->MainPopedIndex == -2) return;  // a popup is open
    wnd->MainPopedIndex = qint16(hotIndex < 0 ? -1 : hotIndex);
}

// Example: "tahoma" or "MS Sans Serif" gives the desktop's general font family; any other name is
// used as given.
QString FontFamilyFor(const QString& faceName) {
    static const QStringList windowsFaces = {
        QStringLiteral("Tahoma"), QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Arial"),  QStringLiteral("Small Fonts"),   QStringLiteral("Segoe UI")};
    for (const QString& face : windowsFaces)
        if (face.compare(faceName, Qt::CaseInsensitive) == 0) return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return faceName;
}

// The cached font is returned unless bForceReset is set; otherwise it is built, cached and
// applied. A set FontName, cut to 31 characters, gives a normal-weight font at FontSize when that
// is positive. With no name, the window's font is taken and its family stored in FontName, and a
// ForeColor of 0 takes the window text colour.
QFont GetMenuFont(WndCoolMenu* wnd, bool bForceReset) {
    if (wnd->MenuFont && !bForceReset) return *wnd->MenuFont;
    QFont font;
    if (!wnd->FontName.isEmpty()) {
        font = QFont(FontFamilyFor(wnd->FontName.left(31)));
        if (wnd->FontSize > 0) font.setPointSize(wnd->FontSize);
        font.setWeight(QFont::Normal);
    } else if (QWidget* w = wnd->hWnd) {
        font = w->font();
        wnd->FontName = font.family();
        if (wnd->ForeColor == 0) wnd->ForeColor = ColorToVb(w->palette().color(QPalette::WindowText));
    }
    wnd->MenuFont = font;
    wnd->ApplyFont();
    return font;
}

// Built once per window record, at 9 pixels, and cached in MenuFontSep.
QFont SeparatorFont(WndCoolMenu* wnd) {
    if (!wnd->MenuFontSep) {
        QFont font(FontFamilyFor(QStringLiteral("Small Fonts")));
        font.setPixelSize(9);
        font.setWeight(QFont::Normal);
        wnd->MenuFontSep = font;
    }
    return *wnd->MenuFontSep;
}

// Any index not listed falls back to the window colour.
QColor SysColor(int index, const QPalette& p) {
    switch (index) {
        case 4:
            return p.color(QPalette::Window);  // menu
        case 7:
            return p.color(QPalette::WindowText);  // menu text
        case 13:
            return p.color(QPalette::Highlight);
        case 14:
            return p.color(QPalette::HighlightedText);
        case 16:
            return p.color(QPalette::Dark);  // 3-D shadow
        case 17:
            return p.color(QPalette::Disabled, QPalette::WindowText);  // grey text
        case 20:
            return p.color(QPalette::Light);  // 3-D highlight
        case 22: {                            // 3-D light: between face and highlight
            const QColor a = p.color(QPalette::Window), b = p.color(QPalette::Light);
            // Integer mean per channel: a window colour of (240,240,240) and a light colour of
            // (255,255,255) give (247,247,247).
            return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
        }
        case 15:
            return p.color(QPalette::Button);
        case 5:
            return p.color(QPalette::Base);
        case 8:
            return p.color(QPalette::Text);
        default:
            return p.color(QPalette::Window);
    }
}

// With the top bit set, only the low byte is read, as the system colour index: 0x80000011 gives
// colour 17. Otherwise 0x00FF8000 gives red 0, green 128 and blue 255.
QColor ColorFromVb(qint32 value, const QPalette& palette) {
    const quint32 v = quint32(value);
    if (v & 0x80000000u) return SysColor(int(v & 0xFFu), palette);
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

// The inverse of the plain case of ColorFromVb: alpha is dropped and the top byte is always 0, so
// the result never reads as a system colour.
qint32 ColorToVb(const QColor& colour) {
    return qint32(quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16));
}

}  // namespace mCoolMenu
