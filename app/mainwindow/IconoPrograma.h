#pragma once
// The program's pictures, drawn rather than shipped: the icon (a house holding a euro coin) and the
// splash window's second picture (a small stack of coins beside a ledger).

#include <QPixmap>

QPixmap IconoPrograma(int lado);
QPixmap DibujoCuentas(int ancho, int alto);
