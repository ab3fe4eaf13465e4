/*
 * Builds the window that tells how to type the conversion factor of the alternative currency: two
 * wrapped paragraphs, a bold framed warning with a right and a wrong example, and a Cerrar button.
 * instance() makes the window on its first call and keeps it, and cmdClose_Click only hides it, so
 * every later exec() shows the same widgets again.
 */
#include "frmInfo.h"

#include "data/program/ErrorPolicy.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The function-local static is initialised on the first call only, so every caller gets the same
// parentless, top-level window.
frmInfo& frmInfo::instance() {
    static frmInfo* w = new frmInfo();  // lives until the program ends
    return *w;
}

frmInfo::frmInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Información"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Every text label wraps, so the fixed width set at the end decides where its lines break.
    auto text = [](QWidget* parent, const char* name, const QString& t) {
        auto* l = new QLabel(t, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    // The main currency is the program's own (the euro in Spain's formats), not a control panel's.
    Label1 = text(this, "Label1",
                  QStringLiteral("Introduzca el Factor de Conversión entre la moneda habitual (el euro, la moneda principal de "
                                 "Velmora), y la moneda alternativa que desea establecer."));
    Label2 = text(this, "Label2",
                  QStringLiteral("Por ejemplo: Si usamos Euros y queremos poner pesetas como Moneda Alternativa,  tendremos que "
                                 "poner en esta casilla, el número de monedas alternativas que vale una moneda principal. En "
                                 "este caso 166,386"));
    Frame1 = new QGroupBox(QStringLiteral("MUY IMPORTANTE"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);
    // The labels inside the frame start from the application font, not from the frame's, which
    // carries the bold caption.
    QFont plain = QApplication::font();
    plain.setBold(false);  // explicitly, or the frame's bold caption font would be inherited
    Label3 = text(Frame1, "Label3",
                  QStringLiteral("El factor de cambio hay que escribirlo con el punto decimal (.) en vez de coma (,) y sin "
                                 "separador de miles, independientemente de la configuración regional que tenga. "));
    Label3->setFont(plain);
    // Both examples share one larger bold font, so they stand apart from the warning text above
    // them.
    QFont example = QApplication::font();
    example.setPointSizeF(9.75);
    example.setBold(true);
    Label5 = text(Frame1, "Label5", QStringLiteral("1215.16 = BIEN"));
    Label5->setFont(example);
    Label4 = text(Frame1, "Label4", QStringLiteral("1.215,16 = MAL"));
    Label4->setFont(example);

    auto* inFrame = new QVBoxLayout(Frame1);
    inFrame->addWidget(Label3);
    inFrame->addWidget(Label5);
    inFrame->addWidget(Label4);

    cmdClose = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // 5400 / 15 gives a fixed width of 360 pixels. It is set before adjustSize, so the wrapped
    // labels work out their height at that width.
    setFixedWidth(5400 / 15);
    adjustSize();
}

void frmInfo::cmdClose_Click() {
    // Hiding a QDialog also ends a running exec(), so the caller returns and the window survives
    // for the next call.
    Guarded("frmInfo.cmdClose_Click", [&] { hide(); });
}
