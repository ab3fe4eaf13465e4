#pragma once
// Waits that keep the program's windows painted but let the user start nothing else: a local event
// loop runs until a condition holds or the time is up, while a filter on the application holds back
// the user's own input (keys, mouse buttons, wheel, touch, closing a window) to every window. Events
// that the program posts itself (timers, sockets, repaints) run as usual. Used by the mail client
// and the MX lookup while they wait for a server.

#include <functional>

class QEvent;

namespace EventWait {

// The user's own input, which a wait holds back: keys and shortcuts, mouse buttons, the wheel,
// touch and tablet, a context menu, a drop. A window's close is not among them.
bool EsEntradaDelUsuario(const QEvent& evento);

// Runs events until `done()` is true (checked before every batch) or `milliseconds` have passed
// (a monotonic clock: midnight and changes of the wall clock do not matter). Returns `done()`.
// Fewer than 1 millisecond returns `done()` at once.
bool Until(const std::function<bool()>& done, int milliseconds);

// Runs events for the given time.
void Pause(int milliseconds);

// While one of these lives, the user's input to the program's windows is held back. Nestable.
class InputBlock {
public:
    InputBlock();
    ~InputBlock();
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    // True while any block is in force.
    static bool active();
};

}  // namespace EventWait
