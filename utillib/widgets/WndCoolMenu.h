#pragma once
// The menu hook's record of one installed window: its settings (font, colours, styles), its image
// list and help receiver, the popup menus it has converted (the menu heads), the state of its menu
// bar, and the style that draws its menus.

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class CoolMenuStyle;
class HelpCallBack;
class ImageList;
class QMenu;
class QMenuBar;
class QWidget;

class WndCoolMenu : public QObject {
    Q_OBJECT
public:
    explicit WndCoolMenu(QWidget* window);
    ~WndCoolMenu() override;

    QPointer<QWidget> hWnd;
    const ImageList* ilHandle = nullptr;  // nullptr: no images
    QPointer<HelpCallBack> HelpObj;       // nullptr: no help events
    std::optional<QFont> MenuFont;        // built on first use
    std::optional<QFont> MenuFontSep;     // separator titles, built on first use
    QString FontName;
    qint32 FontSize = 8;
    qint32 ForeColor = 0;  // 0: the system's menu text colour
    bool ColorEmbossed = true;
    bool RightToLeft = false;
    bool FullSelect = true;
    qint32 SelectColor = 0;
    bool ComplexChecks = true;
    // -2 a popup menu is open, -1 no hot item, 0 or more the hot menu-bar item.
    qint16 MainPopedIndex = -1;
    QString MainPopedIndexText() const { return QString::number(MainPopedIndex); }

    int CountMenuHeads() const { return int(m_heads.size()); }
    void AddMenuHead(QMenu* hMenu);
    // The head at zero-based position i; nullptr past the last one.
    QMenu* GetMenuHead(int i) const;

    CoolMenuStyle* style() const { return m_style.get(); }
    QMenuBar* menuBar() const;

    // Hooks the window's menu bar and every menu below it (and menus added later): they are drawn
    // by this window's style and report opening, closing and highlighting to the menu module.
    void HookMenuBar(QMenuBar* bar);
    void HookMenu(QMenu* menu);
    bool IsHooked(const QMenu* menu) const { return m_menus.contains(const_cast<QMenu*>(menu)); }
    // Gives the menu font to the hooked widgets, so that their layout measures what is drawn.
    void ApplyFont();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QMenu>> m_heads;
    QSet<QMenu*> m_menus;
    QList<QPointer<QWidget>> m_hooked;
    QPointer<QMenuBar> m_menuBar;
    std::unique_ptr<CoolMenuStyle> m_style;
};
