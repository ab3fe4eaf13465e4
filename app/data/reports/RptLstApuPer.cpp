/*
 * Starts from a copy of the journal design and changes only what differs, finding sections and
 * controls by name, so a renamed control raises error 3265 here.
 */
#include "RptLstApuPer.h"

RptLstApuPer::RptLstApuPer() : ReportDesign(RptLstApu()) {
    ReportWidth = 9645;
    Sections(QStringLiteral("PageHeader")).Height = 420;
    ReportControl& fecha = Control(QStringLiteral("Etiqueta7"));
    fecha.Left = 4365;
    fecha.Top = 75;
    Control(QStringLiteral("txtFechaAPU")).DataField = QStringLiteral("FechaAPP");
    Control(QStringLiteral("txtConceptoAPU")).DataField = QStringLiteral("ConceptoAPP");
    ReportControl& descripcion = Control(QStringLiteral("txtDescripcionAPU"));
    descripcion.DataField = QStringLiteral("DescripcionAPP");
    descripcion.Width = 5490;
    Control(QStringLiteral("txtImporteAPU")).DataField = QStringLiteral("ImporteAPP");
    ReportControl& suma = Control(QStringLiteral("SumaImpAPU"));
    // The sum must follow the amount to its new field, because Sums looks up the field of every
    // visible sum and would raise error 3265 for ImporteAPU if the data lacks that field.
    suma.DataField = QStringLiteral("ImporteAPP");
    suma.Left = 7995;
    suma.Width = 1605;
    ReportControl& total = Control(QStringLiteral("Etiqueta6"));
    total.Left = 3705;
    total.Top = 90;
}
