#include "WndCoolMenu.h"

#include "CoolMenuStyle.h"
#include "mCoolMenu.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

WndCoolMenu::WndCoolMenu(QWidget* window) : hWnd(window), m_style(std::make_unique<CoolMenuStyle>(this)) {}

WndCoolMenu::~WndCoolMenu() {
    // The widgets go back to the application's style before this window's style goes away.
    if (!QCoreApplication::instance()) return;
    for (const QPointer<QWidget>& w : m_hooked)
        if (w) {
            w->removeEventFilter(this);
            w->setStyle(nullptr);
        }
}

QMenuBar* WndCoolMenu::menuBar() const { return m_menuBar.data(); }

void WndCoolMenu::AddMenuHead(QMenu* hMenu) {
    for (const QPointer<QMenu>& head : m_heads)
        if (head == hMenu) return;
    m_heads.append(hMenu);
}

QMenu* WndCoolMenu::GetMenuHead(int i) const { return i >= 0 && i < m_heads.size() ? m_heads[i].data() : nullptr; }

void WndCoolMenu::HookMenuBar(QMenuBar* bar) {
    m_menuBar = bar;
    m_hooked.append(bar);
    bar->setStyle(m_style.get());
    bar->installEventFilter(this);
    connect(bar, &QMenuBar::hovered, this, [this, bar](QAction* action) {
        // The bar also repeats the highlighting inside its open menus, which those menus report
        // themselves; and moving to another title closes the open menu first, which clears the
        // help. Only the pointer over a title while no menu is open is the bar's own.
        const int index = int(bar->actions().indexOf(action));
        if (index >= 0) mCoolMenu::TrackMenuBar(this, index);
    });
    for (QAction* action : bar->actions())
        if (action->menu()) HookMenu(action->menu());
}

void WndCoolMenu::HookMenu(QMenu* menu) {
    if (!menu || m_menus.contains(menu)) return;
    m_menus.insert(menu);
    m_hooked.append(menu);
    menu->setStyle(m_style.get());
    menu->setSeparatorsCollapsible(false);
    if (MenuFont) menu->setFont(*MenuFont);
    menu->installEventFilter(this);
    connect(menu, &QObject::destroyed, this, [this, menu] { m_menus.remove(menu); });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { mCoolMenu::OnInitMenuPopup(this, menu); });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { mCoolMenu::OnMenuSelect(this, action); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // The whole menu closes when a menu closes whose parent menu is not open (the menu bar
        // shows the next one, if any, right after).
        for (QObject* owner : menu->menuAction()->associatedObjects())
            if (auto* parent = qobject_cast<QMenu*>(owner); parent && parent->isVisible()) return;
        mCoolMenu::OnMenuClosed(this);
    });
    for (QAction* action : menu->actions())
        if (action->menu()) HookMenu(action->menu());
}

void WndCoolMenu::ApplyFont() {
    if (!MenuFont) return;
    for (const QPointer<QWidget>& w : m_hooked)
        if (w) {
            w->setFont(*MenuFont);
            w->update();
        }
}

bool WndCoolMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded) {
        auto* added = static_cast<QActionEvent*>(event)->action();
        if (added && added->menu()) HookMenu(added->menu());
    } else if (event->type() == QEvent::Leave && watched == m_menuBar) {
        mCoolMenu::TrackMenuBar(this, -1);
    }
    return QObject::eventFilter(watched, event);
}
