#pragma once
// Answers the next showing of the find dialog: sets its fields and presses a button, from a timer
// that waits for the dialog to become the active modal window.

#include "widgets/frmBuscar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

struct FindAnswer {
    QString text;
    QString field = QStringLiteral("Todos los Campos");  // an entry of cmbCampo
    bool fromFirst = true;
    bool exact = false;
    bool accept = true;
};

// The caption and field list the dialog had when it was answered.
struct FindSeen {
    QString caption;
    QStringList fields;
};

inline void AnswerFindDialog(const FindAnswer& a, FindSeen* seen = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, a, seen] {
        auto* dlg = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        if (!dlg) return;
        timer->stop();
        timer->deleteLater();
        if (seen) {
            seen->caption = dlg->windowTitle();
            seen->fields.clear();
            for (int i = 0; i < dlg->cmbCampo->count(); ++i) seen->fields << dlg->cmbCampo->itemText(i);
        }
        dlg->cmbTexto->setEditText(a.text);
        dlg->cmbCampo->setCurrentIndex(dlg->cmbCampo->findText(a.field));
        dlg->chkDesdePrimero->setChecked(a.fromFirst);
        dlg->chkExacto->setChecked(a.exact);
        (a.accept ? dlg->CmdAceptar : dlg->CmdCancelar)->click();
    });
    timer->start();
}
