#pragma once
// The main window's status bar as the windows of every subsystem reach it, without knowing the
// main window: it installs itself as the receiver while it is loaded.

#include <QString>

#include <functional>

namespace StatusLine {
// Shows the text in the main window's status bar; nothing while no main window is loaded.
void Show(const QString& text);
// The receiver of the texts; an empty function: none.
void SetReceiver(std::function<void(const QString&)> receiver);
}  // namespace StatusLine
