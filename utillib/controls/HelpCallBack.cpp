/*
 * Turns a help request into MenuHelp; Enabled goes out by value.
 */
#include "HelpCallBack.h"

void HelpCallBack::RaiseHelpEvent(const QString& MenuText, const QString& MenuHelp, bool& Enabled) {
    emit this->MenuHelp(MenuText, MenuHelp, Enabled);
}
