/*
 * Each added button is a QAction whose object name and data both hold its key. Every trigger on
 * the bar is turned into ButtonClick carrying that key.
 */
#include "KeyToolBar.h"

#include <QAction>

KeyToolBar::KeyToolBar(QWidget* parent) : QToolBar(parent) {
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(false);
    setFloatable(false);
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) { emit ButtonClick(a->data().toString()); });
}

QAction* KeyToolBar::AddButton(const QString& key, const QString& toolTip, const QIcon& icon, bool checkable) {
    QAction* a = addAction(icon, toolTip);
    a->setObjectName(key);
    a->setData(key);
    a->setToolTip(toolTip);
    a->setCheckable(checkable);
    return a;
}

// A linear search in the order the buttons were added: with a repeated key the first one wins, and
// null is returned when none has it.
QAction* KeyToolBar::Button(const QString& key) const {
    for (QAction* a : actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}
