#pragma once
// A report viewer that records every report the program would show (composed at a fixed moment)
// instead of opening the report window; it can also write each one as a PDF. It is installed
// while it lives.

#include "widgets/ReportPainter.h"
#include "widgets/VisorInformes.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

class ScriptedVisor : public VisorInformes {
public:
    ScriptedVisor() { VisorInformes::setInstance(this); }
    ~ScriptedVisor() override { VisorInformes::setInstance(nullptr); }
    ScriptedVisor(const ScriptedVisor&) = delete;
    ScriptedVisor& operator=(const ScriptedVisor&) = delete;

    QDateTime printed = QDateTime(QDate(2024, 6, 15), QTime(10, 30));
    // When set, report N (from 1) is also written to pdfFolder + "/informe-N.pdf".
    QString pdfFolder;

    QList<ReportModel> shown;
    QStringList owners;  // objectName of each report's owner ("" for none)
    QStringList pdfs;

    void Mostrar(const Informe& informe, QWidget* owner) override {
        shown << informe.Componer(printed);
        owners << (owner ? owner->objectName() : QString());
        if (!pdfFolder.isEmpty()) {
            const QString path = pdfFolder + QStringLiteral("/informe-") + QString::number(shown.size()) + QStringLiteral(".pdf");
            if (ReportPainter::WritePdf(shown.last(), path)) pdfs << path;
        }
    }
};
