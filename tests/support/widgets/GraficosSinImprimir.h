#pragma once
// For tests that open chart windows: while a GraficosSinImprimir lives, the chart window's printing
// only notes the window it was asked to print and beeps are silent; both are put back afterwards.

#include "charts/FrmGrafico2.h"
#include "widgets/Mod_Movi.h"

#include <QStringList>

#include <functional>

class GraficosSinImprimir {
public:
    GraficosSinImprimir() : m_impresion(FrmGrafico2::ImprimirFormulario()) {
        Mod_Movi::SetBeepHandler([] {});
        FrmGrafico2::ImprimirFormulario() = [this](QWidget* w) {
            impresos << w->objectName();
            return true;
        };
    }
    ~GraficosSinImprimir() {
        Mod_Movi::SetBeepHandler({});
        FrmGrafico2::ImprimirFormulario() = m_impresion;
    }
    GraficosSinImprimir(const GraficosSinImprimir&) = delete;
    GraficosSinImprimir& operator=(const GraficosSinImprimir&) = delete;

    QStringList impresos;  // windows printed
    // The program's own printing, which the tests replace.
    const std::function<bool(QWidget*)>& impresionDelPrograma() const { return m_impresion; }

private:
    std::function<bool(QWidget*)> m_impresion;
};
