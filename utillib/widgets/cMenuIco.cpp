/*
 * Forwards each call to the menu module for the window it names: installing and removing go
 * straight to mCoolMenu, and each setting is looked up through mCoolMenu::Window and read from or
 * written to that window's WndCoolMenu record. Setting the font's name or size rebuilds the menu
 * font at once and repaints the menu bar, while the foreground colour only repaints it. Values
 * that arrive as QVariant pass first through ToBoolean or ToWhole, and a value that does not
 * convert is dropped with a result of 0 or false.
 */
#include "cMenuIco.h"

#include "Regional.h"
#include "VbError.h"
#include "WndCoolMenu.h"
#include "mCoolMenu.h"

#include <QMenuBar>
#include <cmath>
#include <limits>

namespace {
// The window may have no menu bar hooked, or it may be gone; menuBar() then gives null and nothing
// is repainted.
void redrawMenuBar(WndCoolMenu* wnd) {
    if (QMenuBar* bar = wnd->menuBar()) bar->update();
}
}  // namespace

bool cMenuIco::Install(QWidget* hWnd, HelpCallBack* HelpObj, const ImageList* ilHandle) {
    return mCoolMenu::Install(hWnd, HelpObj, ilHandle);
}

bool cMenuIco::Instalar(QWidget* hWnd, HelpCallBack* HelpObj, const ImageList* ImageList) {
    return mCoolMenu::Install(hWnd, HelpObj, ImageList);
}

bool cMenuIco::Uninstall(QWidget* hWnd) { return mCoolMenu::Uninstall(hWnd); }
bool cMenuIco::Desinstalar(QWidget* hWnd) { return mCoolMenu::Uninstall(hWnd); }

QString cMenuIco::FontName(QWidget* hWnd) {
    WndCoolMenu* wnd = mCoolMenu::Window(hWnd);
    return wnd ? wnd->FontName : QString();
}

QString cMenuIco::FontName(QWidget* hWnd, const QString& Value) {
    if (WndCoolMenu* wnd = mCoolMenu::Window(hWnd)) {
        wnd->FontName = Value;
        // Forcing the rebuild makes the new name take effect now, not only when the font is next
        // built.
        mCoolMenu::GetMenuFont(wnd, true);
        redrawMenuBar(wnd);
    }
    return Value;
}

qint32 cMenuIco::FontSize(QWidget* hWnd) {
    WndCoolMenu* wnd = mCoolMenu::Window(hWnd);
    return wnd ? wnd->FontSize : 0;
}

// A value that does not convert answers 0 and leaves the stored size alone, installed or not;
// otherwise the rounded size is both stored and answered, so a double 9.5 stores and answers 10
// and 8.5 gives 8.
qint32 cMenuIco::FontSize(QWidget* hWnd, const QVariant& Value) {
    bool ok = false;
    const qint32 size = ToWhole(Value, &ok);
    if (!ok) return 0;
    if (WndCoolMenu* wnd = mCoolMenu::Window(hWnd)) {
        wnd->FontSize = size;
        mCoolMenu::GetMenuFont(wnd, true);
        redrawMenuBar(wnd);
    }
    return size;
}

qint32 cMenuIco::ForeColor(QWidget* hWnd) {
    WndCoolMenu* wnd = mCoolMenu::Window(hWnd);
    return wnd ? wnd->ForeColor : 0;
}

qint32 cMenuIco::ForeColor(QWidget* hWnd, qint32 Value) {
    if (WndCoolMenu* wnd = mCoolMenu::Window(hWnd)) {
        wnd->ForeColor = Value;
        redrawMenuBar(wnd);
    }
    return Value;
}

qint32 cMenuIco::SelectColor(QWidget* hWnd) {
    WndCoolMenu* wnd = mCoolMenu::Window(hWnd);
    return wnd ? wnd->SelectColor : 0;
}

qint32 cMenuIco::SelectColor(QWidget* hWnd, qint32 Value) {
    // Only stored; unlike ForeColor, the menu bar is not repainted here.
    if (WndCoolMenu* wnd = mCoolMenu::Window(hWnd)) wnd->SelectColor = Value;
    return Value;
}

namespace {
// The truth-valued settings share one shape.
bool getFlag(QWidget* hWnd, bool WndCoolMenu::*flag) {
    WndCoolMenu* wnd = mCoolMenu::Window(hWnd);
    return wnd ? wnd->*flag : false;
}
bool setFlag(QWidget* hWnd, bool WndCoolMenu::*flag, const QVariant& value) {
    bool ok = false;
    const bool b = cMenuIco::ToBoolean(value, &ok);
    // A value that does not convert answers false and stores nothing, even for an installed
    // window.
    if (!ok) return false;
    if (WndCoolMenu* wnd = mCoolMenu::Window(hWnd)) wnd->*flag = b;
    return b;
}
}  // namespace

bool cMenuIco::ColorEmbossed(QWidget* hWnd) { return getFlag(hWnd, &WndCoolMenu::ColorEmbossed); }
bool cMenuIco::ColorEmbossed(QWidget* hWnd, const QVariant& Value) { return setFlag(hWnd, &WndCoolMenu::ColorEmbossed, Value); }
bool cMenuIco::ComplexChecks(QWidget* hWnd) { return getFlag(hWnd, &WndCoolMenu::ComplexChecks); }
bool cMenuIco::ComplexChecks(QWidget* hWnd, const QVariant& Value) { return setFlag(hWnd, &WndCoolMenu::ComplexChecks, Value); }
bool cMenuIco::RightToLeft(QWidget* hWnd) { return getFlag(hWnd, &WndCoolMenu::RightToLeft); }
bool cMenuIco::RightToLeft(QWidget* hWnd, const QVariant& Value) { return setFlag(hWnd, &WndCoolMenu::RightToLeft, Value); }
bool cMenuIco::FullSelect(QWidget* hWnd) { return getFlag(hWnd, &WndCoolMenu::FullSelect); }
bool cMenuIco::FullSelect(QWidget* hWnd, const QVariant& Value) { return setFlag(hWnd, &WndCoolMenu::FullSelect, Value); }

QFont cMenuIco::GetMenuFont(QWidget* hWnd, bool bForceReset) {
    // The check for any installed window comes first, so with none installed an unknown window
    // raises 91, not 5.
    if (!mCoolMenu::HasWindows()) throw VbError(ErrNum::ObjectNotSet);
    WndCoolMenu* wnd = mCoolMenu::Window(hWnd);
    if (!wnd) throw VbError(ErrNum::InvalidCall);
    return mCoolMenu::GetMenuFont(wnd, bForceReset);
}

// Text is trimmed and compared without regard to case against the English and Spanish words, then
// tried as a number, so " falso " is false and "2" is true; a null value, a list or any other type
// leaves *ok false.
bool cMenuIco::ToBoolean(const QVariant& value, bool* ok) {
    *ok = true;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble() != 0.0;
        case QMetaType::QString: {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
                return false;
            if (const auto number = Regional::parseNumber(text)) return *number != 0.0;
            break;
        }
        default:
            break;
    }
    *ok = false;
    return false;
}

// Text goes through the regional number parser, other types must be valid and convert to double;
// the rounded result must be finite and fit qint32, so 3e9 or an infinite value fails with 0.
qint32 cMenuIco::ToWhole(const QVariant& value, bool* ok) {
    double number = 0.0;
    *ok = false;
    if (value.typeId() == QMetaType::QString) {
        const auto parsed = Regional::parseNumber(value.toString());
        if (!parsed) return 0;
        number = *parsed;
    } else if (value.canConvert<double>() && value.isValid()) {
        bool converted = false;
        number = value.toDouble(&converted);
        if (!converted) return 0;
    } else {
        return 0;
    }
    const double rounded = std::nearbyint(number);  // halves to the even neighbour
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()) return 0;
    *ok = true;
    return qint32(rounded);
}
