/*
 * Mostrar opens a modal VistaPrevia composed at the clock's present time. instance returns the
 * viewer setInstance stored, or a static default one while none is stored.
 */
#include "VisorInformes.h"

#include "Clock.h"
#include "VistaPrevia.h"

namespace {
VisorInformes* g_visor = nullptr;
}

void VisorInformes::Mostrar(const Informe& informe, QWidget* owner) {
    VistaPrevia ventana(informe, Clock::instance().now(), owner);
    ventana.exec();
}

VisorInformes& VisorInformes::instance() {
    static VisorInformes porDefecto;
    return g_visor ? *g_visor : porDefecto;
}

void VisorInformes::setInstance(VisorInformes* visor) { g_visor = visor; }
