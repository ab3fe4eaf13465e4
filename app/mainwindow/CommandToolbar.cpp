/*
 * Builds a fixed, icon-only toolbar whose buttons are actions tagged with their key, both as
 * object name and as data. A click goes out through ButtonClick with that key, and lookups walk
 * the actions and skip separators. The style setters all store their value, recompute the margins
 * and repaint. The button style goes to every tool button's auto-raise and to buttons added later.
 */
#include "CommandToolbar.h"

#include <qdrawutil.h>
#include <QAction>
#include <QPainter>
#include <QToolButton>

CommandToolbar::CommandToolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::PreventContextMenu);
    updateMargins();
}

QAction* CommandToolbar::AddButton(const QString& key, const QPixmap& image, const QString& toolTip) {
    QAction* button = addAction(QIcon(image), QString());
    button->setObjectName(key);
    button->setData(key);
    button->setToolTip(toolTip);
    connect(button, &QAction::triggered, this, [this, key] { emit ButtonClick(key); });
    // A button added after SetButtonStyle takes the current style here; if the action has no tool
    // button, nothing changes.
    if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(button))) tool->setAutoRaise(m_buttonStyle == 1);
    return button;
}

void CommandToolbar::AddSeparator() { addSeparator(); }

QAction* CommandToolbar::Button(const QString& key) const {
    for (QAction* action : actions())
        if (!action->isSeparator() && action->data().toString() == key) return action;
    return nullptr;
}

QStringList CommandToolbar::Keys() const {
    QStringList keys;
    for (QAction* action : actions())
        if (!action->isSeparator()) keys << action->data().toString();
    return keys;
}

void CommandToolbar::SetAppearance(int value) {
    m_appearance = value;
    updateMargins();
    update();
}

void CommandToolbar::SetBorderStyle(int value) {
    m_border = value;
    updateMargins();
    update();
}

void CommandToolbar::SetButtonStyle(int value) {
    m_buttonStyle = value;
    for (QAction* action : actions())
        if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action))) tool->setAutoRaise(value == 1);
}

void CommandToolbar::updateMargins() {
    // One pixel for the single border, one for the three-dimensional panel, plus one: with both on
    // (the defaults) the margin is 3, and flat with no border it is 1.
    const int m = (m_border == 1 ? 1 : 0) + (m_appearance == 1 ? 1 : 0) + 1;
    setContentsMargins(m, m, m, m);
}

void CommandToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Window));
    if (m_border == 1) {
        p.setPen(palette().color(QPalette::Dark));
        // The rectangle is shrunk by one on the right and bottom so the one-pixel line stays
        // inside the widget. The shade panel is then drawn inside that line.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (m_appearance == 1) qDrawShadePanel(&p, r, palette(), false, 1);
}
