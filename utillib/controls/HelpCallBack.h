#pragma once
// The receiver of the menu help: the menu hook raises MenuHelp on it whenever the highlighted menu
// item changes, with the item's shown text, its help text and whether it can be chosen.

#include <QObject>
#include <QString>

class HelpCallBack : public QObject {
    Q_OBJECT
public:
    explicit HelpCallBack(QObject* parent = nullptr) : QObject(parent) {}

    // Raises MenuHelp at once.
    void RaiseHelpEvent(const QString& MenuText, const QString& MenuHelp, bool& Enabled);

signals:
    void MenuHelp(const QString& MenuText, const QString& MenuHelp, bool Enabled);
};
