/*
 * Gives the one notifier, a function-local static built on first call.
 */
#include "AvisoDatos.h"

AvisoDatos& AvisoDatos::instance() {
    static AvisoDatos aviso;
    return aviso;
}
