#pragma once
// Reads one regional setting of the user as text (currency symbol, decimals, separators...).

#include <QString>

enum Loc_Type : qint32 {
    LtSimboloMoneda = 20,
    LtFormatoMonedaPositivo = 27,
    LtFormatoMonedaNegativo = 28,
    LtSeparadorDecimal = 22,
    LtDecimales = 25,
    LtSeparadorMiles = 23,
    LtDigitosEnGrupo = 24,
    LtNumSeparadorDecimal = 14,
    LtNumDecimales = 17,
    LtNumSeparadorMiles = 15,
    LtNumDigitosEnGrupo = 16,
    LtNumSimboloSignoNegativo = 81,
    LtNumFormatoNumeroNegativo = 4112,
    LtNumMostrarCerosIzq = 18,
    LtNumSeparadorListas = 12,
    LtNumSistemaMedida = 13,
};

class cLocalinfo {
public:
    // Any locale item number may be asked for; an item that is not known gives "".
    QString GetInfo(qint32 lInfo) const;
};
