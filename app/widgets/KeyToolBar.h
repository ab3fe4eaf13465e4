#pragma once
// A toolbar whose buttons are told apart by a key text; a click reports the button's key.

#include <QIcon>
#include <QToolBar>

class QAction;

class KeyToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit KeyToolBar(QWidget* parent = nullptr);

    // A two-state (check) button stays pressed until clicked again.
    QAction* AddButton(const QString& key, const QString& toolTip, const QIcon& icon, bool checkable = false);
    QAction* Button(const QString& key) const;
    bool HasButton(const QString& key) const { return Button(key) != nullptr; }

signals:
    void ButtonClick(const QString& key);
};
