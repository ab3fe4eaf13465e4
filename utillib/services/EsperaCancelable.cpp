#include "EsperaCancelable.h"

#include "EventWait.h"

#include <limits>

namespace {

// Without windows there is nothing to give the wait up with: it lasts until the operation ends.
class SinVentana : public EsperaCancelable {
public:
    bool Esperar(const QString&, const std::function<bool()>& terminada) override {
        return EventWait::Until(terminada, std::numeric_limits<int>::max());
    }
};

EsperaCancelable*& actual() {
    static EsperaCancelable* e = nullptr;
    return e;
}
EsperaCancelable*& porDefecto() {
    static EsperaCancelable* e = nullptr;
    return e;
}

}  // namespace

EsperaCancelable& EsperaCancelable::instance() {
    static SinVentana sinVentana;
    if (actual()) return *actual();
    return porDefecto() ? *porDefecto() : sinVentana;
}

void EsperaCancelable::setInstance(EsperaCancelable* espera) { actual() = espera; }
void EsperaCancelable::setDefault(EsperaCancelable* espera) { porDefecto() = espera; }
