/*
 * Keeps one process-wide receiver, empty until SetReceiver fills it; Show passes the text to it
 * and does nothing while it is empty.
 */
#include "StatusLine.h"

namespace {
std::function<void(const QString&)>& receiver() {
    static std::function<void(const QString&)> r;
    return r;
}
}  // namespace

namespace StatusLine {
void Show(const QString& text) {
    if (receiver()) receiver()(text);
}
void SetReceiver(std::function<void(const QString&)> r) { receiver() = std::move(r); }
}  // namespace StatusLine
