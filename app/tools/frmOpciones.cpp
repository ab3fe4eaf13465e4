/*
 * Builds and runs the Opciones dialog: three pages, Entorno, Menu and Moneda, under one tab strip,
 * filled from the stored settings by Form_Load and written back by Aplicar. Each user edit calls
 * Cambio, which only lights Aplicar, and Form_Load and Aplicar turn it off again at their ends.
 * Aplicar stages every option in one SettingsStore edit and saves it. Only then does it pass the
 * values to the DestinoOpciones given to the constructor: connection, background, menu colours,
 * toolbar and currency formats. Pages are switched by moving them in and out of the visible part
 * of their frame. The conversion factor is checked when its box loses the focus and again before
 * Aceptar or Aplicar run; the position and decimals lists are filled only by Form_Load.
 */
#include "frmOpciones.h"

#include "DestinoOpciones.h"
#include "Dialogos.h"
#include "LoadPicture.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "cLocalinfo.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/FactorConversion.h"
#include "data/program/Module1.h"
#include "data/program/SettingText.h"
#include "frmInfo.h"
#include "widgets/EleccionBaseDeDatos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Divisor for the page positions below: 210 / 15 gives a left inset of 14 pixels, and -20000 / 15
// gives -1333, far to the left of the frame, which clips its child pages.
constexpr int kTwips = 15;
// Where a page stands when shown, and where it is parked out of sight (and out of the keyboard's
// reach, since a parked page is also disabled).
constexpr int kPaginaVisible = 210 / kTwips;
constexpr int kPaginaAparcada = -20000 / kTwips;
// Help context of the first tab. tbsOptions_Click adds the tab's index, so Entorno, Menu and
// Moneda give 13, 14 and 15, and Form_Load sets 13.
constexpr int kTemaAyuda = 13;

// Windows colours with red in the low byte.
constexpr qint32 kRojo = 255, kVerde = 65280, kAzul = 16711680, kNegro = 0;

// One key name for the database path, so Form_Load, the comparison in Aplicar and the save all use
// the same setting.
const QString kBaseDeDatos = QStringLiteral("BaseDeDatos");

QString Ajuste(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return SettingText::Read(seccion, clave, porDefecto);
}

// A stored whole number; text that is no number reads as the key's default.
qint64 Entero(const QString& seccion, const QString& clave, qint64 porDefecto) {
    // Reads through the default turned to text, so a missing key yields the default. The 4e18
    // bound keeps the rounded value inside qint64, whose limit is about 9.22e18. nearbyint rounds
    // to nearest in the default mode, halves to even, so a stored 2.5 reads 2 and 3.5 reads 4.
    const auto valor = SettingText::AsNumber(Ajuste(seccion, clave, QString::number(porDefecto)));
    if (!valor || !std::isfinite(*valor) || std::fabs(*valor) > 4e18) return porDefecto;
    return qint64(std::nearbyint(*valor));
}

// The stored form of a switch; Form_Load reads these back through Entero by comparing with 1 or 0.
QString Marca(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Whether a file exists and opens as a Velmora database; the program's own connection is not
// touched.
// Why a new database path is not taken: empty when it opens as a Velmora database. A file another
// program holds, the wait given up, is no file of another kind: the user is told so.
QString MotivoRechazo(const QString& ruta) {
    DbConnection prueba(QStringLiteral("PruebaOpciones"));
    try {
        prueba.Open(ruta);
    } catch (const VbError&) {
        if (prueba.BloqueoAbandonado())
            return QStringLiteral("Otro programa está usando la base de datos:") + Vb::CrLf + ruta + Vb::CrLf + Vb::CrLf +
                   QStringLiteral("Se ha dejado de esperar a que termine y no se ha cambiado a ella.");
        return QStringLiteral("El archivo indicado no existe o no es una base de datos de Velmora:") + Vb::CrLf + ruta;
    }
    prueba.Close();
    return QString();
}

bool MismoArchivo(const QString& a, const QString& b) {
    // Equal text is enough. Otherwise both are made absolute against the current directory, so a
    // relative name and the full path of the same file match, and no test open or reopening
    // follows.
    return a == b || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QRadioButton* Opcion(QWidget* padre, const char* nombre, const QString& texto) {
    auto* o = new QRadioButton(texto, padre);
    o->setObjectName(QLatin1String(nombre));
    return o;
}

QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QGroupBox* Marco(QWidget* padre, const char* nombre, const QString& titulo) {
    auto* g = new QGroupBox(titulo, padre);
    g->setObjectName(QLatin1String(nombre));
    return g;
}

// Lays out widgets in a frame one under another, or in rows of `porFila`.
void Disponer(QWidget* marco, std::initializer_list<QWidget*> widgets, int porFila = 1) {
    auto* rejilla = new QGridLayout(marco);
    int i = 0;
    for (QWidget* w : widgets) {
        rejilla->addWidget(w, i / porFila, i % porFila);
        ++i;
    }
}

QPushButton* BotonImagen(QWidget* padre, const char* nombre, QStyle::StandardPixmap imagen, const QString& ayuda) {
    auto* b = new QPushButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setIcon(padre->style()->standardIcon(imagen));
    b->setToolTip(ayuda);
    // These icon buttons never become the default while focused, so Enter keeps reaching the
    // default button, Aceptar.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// m_destino is a reference, so the DestinoOpciones passed in must outlive the dialog; every effect
// of Aplicar on the running program goes through it.
frmOpciones::frmOpciones(DestinoOpciones& destino, QWidget* owner) : QDialog(owner), m_destino(destino) {
    setObjectName(QStringLiteral("frmOpciones"));
    setWindowTitle(QStringLiteral("Opciones"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setExpanding(false);
    // The strip takes no focus, so Tab never stops on it. Ctrl+Tab, caught by Form_KeyDown, moves
    // between tabs instead.
    tbsOptions->setFocusPolicy(Qt::NoFocus);
    tbsOptions->addTab(QStringLiteral("Entorno"));
    tbsOptions->setTabData(0, QStringLiteral("Entorno"));
    tbsOptions->setTabToolTip(0, QStringLiteral("Opciones del Entorno"));
    tbsOptions->addTab(QStringLiteral("Menu"));
    tbsOptions->setTabData(1, QStringLiteral("Menu"));
    tbsOptions->setTabToolTip(1, QStringLiteral("Opciones del Menu"));
    tbsOptions->addTab(QStringLiteral("Moneda"));

    // The pages lie on one frame under the tab strip; only the page of the selected tab stands
    // inside it.
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("areaPaginas"));
    area->setFrameShape(QFrame::StyledPanel);
    // picOptions has three slots, one per tab. tbsOptions_Click indexes it by tab number up to the
    // tab count, so tabs and pages must stay equal in number and order.
    for (int p = 0; p < 3; ++p) {
        picOptions[size_t(p)] = new QWidget(area);
        picOptions[size_t(p)]->setObjectName(QStringLiteral("picOptions_%1").arg(p));
    }
    CrearEntorno(picOptions[0]);
    CrearMenu(picOptions[1]);
    CrearMoneda(picOptions[2]);
    QSize pagina;
    // Every page takes the size of the largest, at least 400 wide, so switching tabs never changes
    // the dialog's size. The frame adds 14 pixels on each side and 6 above and below, so a
    // 400-wide page gives a 428-wide frame.
    for (QWidget* page : picOptions) pagina = pagina.expandedTo(page->sizeHint());
    pagina = pagina.expandedTo(QSize(400, 0));
    for (QWidget* page : picOptions) page->resize(pagina);
    area->setFixedSize(pagina.width() + 2 * kPaginaVisible, pagina.height() + 2 * 6);
    for (int p = 0; p < 3; ++p) {
        // Only the first page starts in view and enabled, matching the strip's first tab. y = 6 is
        // the margin added to the frame's height.
        picOptions[size_t(p)]->move(p == 0 ? kPaginaVisible : kPaginaAparcada, 6);
        picOptions[size_t(p)]->setEnabled(p == 0);
    }
    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int) { tbsOptions_Click(); });

    cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdApply = new QPushButton(QStringLiteral("Aplicar"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setAutoDefault(false);
    // Aplicar starts off; Cambio lights it on the first edit.
    cmdApply->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdOK);
    botones->addWidget(cmdCancel);
    botones->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addWidget(tbsOptions);
    layout->addWidget(area);
    layout->addSpacing(8);
    layout->addLayout(botones);
    // The dialog takes its layout's size, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The window sees key presses before its controls do.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frmOpciones::CrearEntorno(QWidget* page) {
    chkRecordatorio = Casilla(page, "chkRecordatorio", QStringLiteral("Desactivar el Recordatorio de Actualización de Versión"));
    fraBaseDeDatos = Marco(page, "fraBaseDeDatos", QStringLiteral("Ubicación de la Base de Datos:"));
    txtBaseDeDatos = new QLineEdit(fraBaseDeDatos);
    txtBaseDeDatos->setObjectName(QStringLiteral("txtBaseDeDatos"));
    cmdExplorarBD = BotonImagen(fraBaseDeDatos, "cmdExplorarBD", QStyle::SP_DirOpenIcon, QStringLiteral("Buscar la base de datos"));
    auto* filaBD = new QHBoxLayout(fraBaseDeDatos);
    filaBD->addWidget(txtBaseDeDatos, 1);
    filaBD->addWidget(cmdExplorarBD);

    chkEjercicios = Casilla(page, "chkEjercicios", QStringLiteral("Asumir el año en curso como Ejercicio Actual"));
    lblEjercicios = new QLabel(QStringLiteral("(No se solicitará el Ejercicio al ejecutar el programa)"), page);
    lblEjercicios->setObjectName(QStringLiteral("lblEjercicios"));
    // Indented so the note sits under the text of the check box above it.
    lblEjercicios->setContentsMargins(22, 0, 0, 0);
    chkUsuarios = Casilla(page, "chkUsuarios", QStringLiteral("Activar la restricción de Acceso Mediante Usuarios"));

    fraFondo = Marco(page, "fraFondo", QStringLiteral("Mapa de Bits de Fondo:"));
    TxtMapaDeBits = new QLineEdit(fraFondo);
    TxtMapaDeBits->setObjectName(QStringLiteral("TxtMapaDeBits"));
    CmdExplorarBmp = BotonImagen(fraFondo, "CmdExplorarBmp", QStyle::SP_DirOpenIcon, QStringLiteral("Buscar la imagen de fondo"));
    lblPosicion = new QLabel(QStringLiteral("Posición:"), fraFondo);
    lblPosicion->setObjectName(QStringLiteral("lblPosicion"));
    cmbPosicion = new QComboBox(fraFondo);
    cmbPosicion->setObjectName(QStringLiteral("cmbPosicion"));
    // Editable without insertion: Form_Load can show, through setEditText, a stored position that
    // is not in the list, and what the user types never adds an item.
    cmbPosicion->setEditable(true);
    cmbPosicion->setInsertPolicy(QComboBox::NoInsert);
    auto* fondo = new QGridLayout(fraFondo);
    fondo->addWidget(TxtMapaDeBits, 0, 0, 1, 2);
    fondo->addWidget(CmdExplorarBmp, 0, 2);
    fondo->addWidget(lblPosicion, 1, 0);
    fondo->addWidget(cmbPosicion, 1, 1);
    fondo->setColumnStretch(1, 1);

    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(chkRecordatorio);
    v->addWidget(fraBaseDeDatos);
    v->addWidget(chkEjercicios);
    v->addWidget(lblEjercicios);
    v->addWidget(chkUsuarios);
    v->addWidget(fraFondo);
    v->addStretch(1);

    for (QCheckBox* c : {chkRecordatorio, chkEjercicios, chkUsuarios}) connect(c, &QCheckBox::clicked, this, [this] { Cambio(); });
    // textChanged also fires on setText, so Form_Load's filling of these boxes lights Aplicar too;
    // Form_Load turns it off again at its end. The check boxes use clicked, which setChecked does
    // not emit.
    for (QLineEdit* e : {txtBaseDeDatos, TxtMapaDeBits}) connect(e, &QLineEdit::textChanged, this, [this] { Cambio(); });
    // activated is emitted only for a user's choice, not for setCurrentIndex.
    connect(cmbPosicion, qOverload<int>(&QComboBox::activated), this, [this](int) { Cambio(); });
    connect(cmdExplorarBD, &QPushButton::clicked, this, [this] { cmdExplorarBD_Click(); });
    connect(CmdExplorarBmp, &QPushButton::clicked, this, [this] { CmdExplorarBmp_Click(); });
}

void frmOpciones::CrearMenu(QWidget* page) {
    fraBarra = Marco(page, "fraBarra", QStringLiteral("Barra de Herramientas:"));
    fraEstiloBotones = Marco(fraBarra, "fraEstiloBotones", QStringLiteral("Estilo de los Botones:"));
    // Radio buttons are exclusive among siblings, so each sub-frame forms its own group: button
    // style, bar style, menu colour and selection colour.
    OptBut3d = Opcion(fraEstiloBotones, "OptBut3d", QStringLiteral("3D"));
    OptButFlat = Opcion(fraEstiloBotones, "OptButFlat", QStringLiteral("Lisos"));
    fraEstiloBarra = Marco(fraBarra, "fraEstiloBarra", QStringLiteral("Estilo de la Barra:"));
    OptBarFlat = Opcion(fraEstiloBarra, "OptBarFlat", QStringLiteral("Lisa"));
    OptBar3d = Opcion(fraEstiloBarra, "OptBar3d", QStringLiteral("3D"));
    Disponer(fraEstiloBotones, {OptBut3d, OptButFlat});
    Disponer(fraEstiloBarra, {OptBarFlat, OptBar3d});
    Disponer(fraBarra, {fraEstiloBotones, fraEstiloBarra}, 2);

    fraMenu = Marco(page, "fraMenu", QStringLiteral("Menú:"));
    fraColorMenu = Marco(fraMenu, "fraColorMenu", QStringLiteral("Color del Menu:"));
    optMRojo = Opcion(fraColorMenu, "optMRojo", QStringLiteral("Rojo"));
    OptMAzul = Opcion(fraColorMenu, "OptMAzul", QStringLiteral("Azul"));
    OptMVerde = Opcion(fraColorMenu, "OptMVerde", QStringLiteral("Verde"));
    OptMNegro = Opcion(fraColorMenu, "OptMNegro", QStringLiteral("Negro"));
    fraColorSeleccion = Marco(fraMenu, "fraColorSeleccion", QStringLiteral("Color de Selección:"));
    OptSNegro = Opcion(fraColorSeleccion, "OptSNegro", QStringLiteral("Negro"));
    OptSVerde = Opcion(fraColorSeleccion, "OptSVerde", QStringLiteral("Verde"));
    OptSAzul = Opcion(fraColorSeleccion, "OptSAzul", QStringLiteral("Azul"));
    OptSRojo = Opcion(fraColorSeleccion, "OptSRojo", QStringLiteral("Rojo"));
    Disponer(fraColorMenu, {optMRojo, OptMAzul, OptMVerde, OptMNegro}, 2);
    Disponer(fraColorSeleccion, {OptSNegro, OptSVerde, OptSAzul, OptSRojo}, 2);
    chkFullSelect = Casilla(fraMenu, "chkFullSelect", QStringLiteral("Selección del Menú Completa"));
    chkComplexChecks = Casilla(fraMenu, "chkComplexChecks", QStringLiteral("Checks de Menú Complejos"));
    chkRightToLeft = Casilla(fraMenu, "chkRightToLeft", QStringLiteral("Invertir Menús"));
    auto* menu = new QGridLayout(fraMenu);
    menu->addWidget(fraColorMenu, 0, 0);
    menu->addWidget(fraColorSeleccion, 0, 1);
    menu->addWidget(chkFullSelect, 1, 0, 1, 2);
    menu->addWidget(chkComplexChecks, 2, 0, 1, 2);
    menu->addWidget(chkRightToLeft, 3, 0, 1, 2);

    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(fraBarra);
    v->addWidget(fraMenu);
    v->addStretch(1);

    // The initial choices, before loading reads the settings.
    OptBut3d->setChecked(true);
    OptBar3d->setChecked(true);
    OptMNegro->setChecked(true);
    OptSAzul->setChecked(true);
    chkFullSelect->setChecked(true);
    chkComplexChecks->setChecked(true);

    for (QRadioButton* o : {OptBar3d, OptBarFlat, OptBut3d, OptButFlat}) connect(o, &QRadioButton::clicked, this, [this] { Cambio(); });
    // Each colour option stands for its colour.
    const struct {
        QRadioButton* opcion;
        qint32 color;
        // A pointer to the member to write, so one loop wires both the menu and the selection
        // options, and each click stores its colour into ColorMenu or ColorSeleccion.
        qint32 frmOpciones::*destino;
    } colores[] = {{optMRojo, kRojo, &frmOpciones::ColorMenu},        {OptMAzul, kAzul, &frmOpciones::ColorMenu},
                   {OptMVerde, kVerde, &frmOpciones::ColorMenu},      {OptMNegro, kNegro, &frmOpciones::ColorMenu},
                   {OptSRojo, kRojo, &frmOpciones::ColorSeleccion},   {OptSAzul, kAzul, &frmOpciones::ColorSeleccion},
                   {OptSVerde, kVerde, &frmOpciones::ColorSeleccion}, {OptSNegro, kNegro, &frmOpciones::ColorSeleccion}};
    for (const auto& c : colores)
        connect(c.opcion, &QRadioButton::clicked, this, [this, color = c.color, destino = c.destino] {
            // The field changes at the click, before Aplicar. Aplicar reads ColorMenu and
            // ColorSeleccion, not the options, so a colour that Form_Load kept unmatched is
            // written back unchanged until an option is clicked.
            this->*destino = color;
            Cambio();
        });
    for (QCheckBox* c : {chkFullSelect, chkComplexChecks, chkRightToLeft}) connect(c, &QCheckBox::clicked, this, [this] { Cambio(); });
}

void frmOpciones::CrearMoneda(QWidget* page) {
    chkMonedaAlt = Casilla(page, "chkMonedaAlt", QStringLiteral("Usar Moneda Alternativa"));
    QFont negrita = chkMonedaAlt->font();
    negrita.setBold(true);
    chkMonedaAlt->setFont(negrita);

    auto etiqueta = [](QWidget* padre, const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, padre);
        l->setObjectName(QLatin1String(nombre));
        return l;
    };
    txtSimboloMonedaALT = new QLineEdit(page);
    txtSimboloMonedaALT->setObjectName(QStringLiteral("txtSimboloMonedaALT"));
    cmbDecimalesALT = new QComboBox(page);
    cmbDecimalesALT->setObjectName(QStringLiteral("cmbDecimalesALT"));
    txtFactorConversion = new QLineEdit(page);
    txtFactorConversion->setObjectName(QStringLiteral("txtFactorConversion"));
    cmdExplicacion =
        BotonImagen(page, "cmdExplicacion", QStyle::SP_MessageBoxInformation, QStringLiteral("Cómo escribir el factor de conversión"));
    cmdExplicacion->setIconSize(QSize(16, 16));
    auto* datos = new QGridLayout;
    datos->addWidget(etiqueta(page, "lblSimboloALT", QStringLiteral("Símbolo de Moneda:")), 0, 0);
    datos->addWidget(txtSimboloMonedaALT, 0, 1);
    datos->addWidget(etiqueta(page, "lblDecimalesALT", QStringLiteral("Número de Decimales:")), 1, 0);
    datos->addWidget(cmbDecimalesALT, 1, 1);
    datos->addWidget(etiqueta(page, "lblFactor", QStringLiteral("Factor de Conversión:")), 2, 0);
    datos->addWidget(txtFactorConversion, 2, 1);
    datos->addWidget(cmdExplicacion, 2, 2);
    datos->setColumnStretch(3, 1);

    fraColocar = Marco(page, "fraColocar", QStringLiteral("Colocar:"));
    OptColocarALT[0] = Opcion(fraColocar, "OptColocarALT_0", QStringLiteral("Antes"));
    OptColocarALT[1] = Opcion(fraColocar, "OptColocarALT_1", QStringLiteral("Después"));
    Disponer(fraColocar, {OptColocarALT[0], OptColocarALT[1]}, 2);
    // Relies on Disponer having given fraColocar a QGridLayout; the stretch in the empty column 2
    // keeps both options at the left.
    static_cast<QGridLayout*>(fraColocar->layout())->setColumnStretch(2, 1);
    // Después is the initial choice; Form_Load changes it to Antes only for a stored 0.
    OptColocarALT[1]->setChecked(true);

    // The main currency is the euro in Spain's formats, whatever the system's regional settings
    // say: it is shown, not edited.
    fraMonedaPrincipal = Marco(page, "fraMonedaPrincipal", QStringLiteral("Moneda Principal: (Euro, siempre con formato español)"));
    fraMonedaPrincipal->setToolTip(
        QStringLiteral("Velmora escribe siempre los importes y las fechas con el formato español (1.234,56 €, 31/12/2024), "
                       "sea cual sea la configuración regional del sistema."));
    txtSimboloMonedaPRI = new QLineEdit(fraMonedaPrincipal);
    txtSimboloMonedaPRI->setObjectName(QStringLiteral("txtSimboloMonedaPRI"));
    cmbDecimalesPRI = new QComboBox(fraMonedaPrincipal);
    cmbDecimalesPRI->setObjectName(QStringLiteral("cmbDecimalesPRI"));
    auto* principal = new QGridLayout(fraMonedaPrincipal);
    principal->addWidget(etiqueta(fraMonedaPrincipal, "lblSimboloPRI", QStringLiteral("Símbolo de Moneda:")), 0, 0);
    principal->addWidget(txtSimboloMonedaPRI, 0, 1);
    principal->addWidget(etiqueta(fraMonedaPrincipal, "lblDecimalesPRI", QStringLiteral("Número de Decimales:")), 1, 0);
    principal->addWidget(cmbDecimalesPRI, 1, 1);
    principal->setColumnStretch(2, 1);
    fraMonedaPrincipal->setEnabled(false);

    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(chkMonedaAlt);
    v->addLayout(datos);
    v->addWidget(fraColocar);
    v->addWidget(fraMonedaPrincipal);
    v->addStretch(1);

    // The alternative currency's fields start disabled and are enabled with chkMonedaAlt. The
    // explanation button starts enabled, and chkMonedaAlt_Click afterwards sets it together with
    // the fields.
    for (QWidget* w : std::initializer_list<QWidget*>{txtSimboloMonedaALT, cmbDecimalesALT, txtFactorConversion}) w->setEnabled(false);
    cmdExplicacion->setEnabled(true);

    connect(chkMonedaAlt, &QCheckBox::clicked, this, [this] { chkMonedaAlt_Click(); });
    for (QLineEdit* e : {txtSimboloMonedaALT, txtFactorConversion}) connect(e, &QLineEdit::textChanged, this, [this] { Cambio(); });
    connect(cmbDecimalesALT, qOverload<int>(&QComboBox::activated), this, [this](int) { Cambio(); });
    for (QRadioButton* o : OptColocarALT) connect(o, &QRadioButton::clicked, this, [this] { Cambio(); });
    connect(cmdExplicacion, &QPushButton::clicked, this, [this] { cmdExplicacion_Click(); });
}

// Only lights Aplicar; nothing is stored until Aplicar runs.
void frmOpciones::Cambio() { cmdApply->setEnabled(true); }

// ---- Load ----------------------------------------------------------------------------------------

void frmOpciones::Form_Load() {
    Guarded("frmOpciones.Form_Load", [&] {
        setProperty("HelpContextID", kTemaAyuda);
        // Centred on the screen when it is shown, with the size its filled pages give it.
        Dialogos::CentrarEnPantalla(this);
        cmbPosicion->clear();
        cmbPosicion->addItems({QStringLiteral("Mosaico"), QStringLiteral("Centrado"), QStringLiteral("Ajustado")});

        const QString& usuario = Module1::session().SeccionUsuario;
        // The default path, the application folder plus VMDB2.mdb, must stay the same as the one
        // Aplicar compares against, or an unchanged box would count as a new database.
        txtBaseDeDatos->setText(Ajuste(usuario, kBaseDeDatos, Module1::session().RutaAplicacion + QStringLiteral("VMDB2.mdb")));
        TxtMapaDeBits->setText(Ajuste(usuario, QStringLiteral("Picture"), QString()));
        // The users switch lives in the general section, not the user's, so it holds for every
        // user of the program.
        chkUsuarios->setChecked(Entero(Module1::session().SeccionGeneral, QStringLiteral("Usuarios"), 0) == 1);
        chkEjercicios->setChecked(Entero(usuario, QStringLiteral("Ejercicios"), 1) == 1);
        chkRecordatorio->setChecked(Entero(usuario, QStringLiteral("Recordatorio"), 0) == 1);
        // A layout of the list is shown as that item chosen: the box shows no text its list would
        // "choose" again when the focus passes through it (which would light "Aplicar").
        const QString posicion = Ajuste(usuario, QStringLiteral("Posicion"), QStringLiteral("Centrado"));
        const int item = cmbPosicion->findText(posicion, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0) cmbPosicion->setCurrentIndex(item);
        else cmbPosicion->setEditText(posicion);

        // A colour that no option stands for shows "Negro" and is kept as read.
        auto elegir = [](qint32 color, QRadioButton* rojo, QRadioButton* verde, QRadioButton* azul, QRadioButton* negro) {
            (color == kRojo ? rojo : color == kVerde ? verde : color == kAzul ? azul : negro)->setChecked(true);
        };
        // The colour read is kept in the field even when no option matches it, so Aplicar writes
        // it back unchanged. elegir takes its options in the order red, green, blue, black; a
        // stored kVerde checks the green one, and any value that is none of the four checks black.
        ColorMenu = qint32(Entero(usuario, QStringLiteral("ForeColor"), kNegro));
        elegir(ColorMenu, optMRojo, OptMVerde, OptMAzul, OptMNegro);
        ColorSeleccion = qint32(Entero(usuario, QStringLiteral("SelectColor"), kAzul));
        elegir(ColorSeleccion, OptSRojo, OptSVerde, OptSAzul, OptSNegro);

        // These three count as on for any non-zero value, unlike the switches above, which need
        // exactly 1. Likewise the bar is 3D, and the buttons flat, only for a stored 1, the forms
        // Aplicar writes.
        chkFullSelect->setChecked(Entero(usuario, QStringLiteral("FullSelect"), 1) != 0);
        chkComplexChecks->setChecked(Entero(usuario, QStringLiteral("ComplexChecks"), 1) != 0);
        chkRightToLeft->setChecked(Entero(usuario, QStringLiteral("RightToLeft"), 0) != 0);
        (Entero(usuario, QStringLiteral("ToolBarStyle"), 1) == 1 ? OptBar3d : OptBarFlat)->setChecked(true);
        (Entero(usuario, QStringLiteral("ButtonsStyle"), 0) == 1 ? OptButFlat : OptBut3d)->setChecked(true);

        // The main currency's symbol and decimals come from cLocalinfo, not from the settings, and
        // Aplicar never stores them.
        const cLocalinfo locale;
        txtSimboloMonedaPRI->setText(locale.GetInfo(LtSimboloMoneda));
        QStringList decimales;
        for (int i = 0; i <= 5; ++i) decimales << QString::number(i);
        cmbDecimalesPRI->clear();
        cmbDecimalesPRI->addItems(decimales);
        // Item i holds the text of i, so the index is the count of decimals; text that is no
        // number converts to 0.
        cmbDecimalesPRI->setCurrentIndex(locale.GetInfo(LtDecimales).toInt());

        txtSimboloMonedaALT->setText(
            Ajuste(usuario, QStringLiteral("SimboloMonedaAlt"), Ajuste(usuario, QStringLiteral("SimboloMoneda"), QString())));
        txtFactorConversion->setText(Ajuste(usuario, QStringLiteral("FactorConversion"), QStringLiteral("1")));
        chkMonedaAlt->setChecked(Entero(usuario, QStringLiteral("MonedaAlternativa"), 0) == 1);
        // Called only when the box is checked, since the fields already start disabled. The Cambio
        // it calls is undone by the switch-off at the end.
        if (chkMonedaAlt->isChecked()) chkMonedaAlt_Click();

        cmbDecimalesALT->clear();
        cmbDecimalesALT->addItems(decimales);
        const qint64 decimalesAlt = Entero(usuario, QStringLiteral("DecimalesAlt"), Entero(usuario, QStringLiteral("Decimales"), 0));
        // DecimalesAlt falls back to Decimales, then to 0. A value outside 0 to 5 leaves no item
        // chosen, index -1.
        cmbDecimalesALT->setCurrentIndex(decimalesAlt >= 0 && decimalesAlt <= 5 ? int(decimalesAlt) : -1);
        // ColocarAlt falls back to Colocar, default 1; only 0 picks Antes, and any other value
        // leaves Después.
        if (Entero(usuario, QStringLiteral("ColocarAlt"), Entero(usuario, QStringLiteral("Colocar"), 1)) == 0)
            OptColocarALT[0]->setChecked(true);

        // Last, because the setText calls above have lit Aplicar through textChanged.
        cmdApply->setEnabled(false);
    });
}

// ---- Pages and keys ------------------------------------------------------------------------------

void frmOpciones::tbsOptions_Click() {
    Guarded("frmOpciones.tbsOptions_Click", [&] {
        // Every page is moved, the chosen one into view and the rest to the parked position, and
        // the rest are disabled so Tab cannot reach their controls.
        const int elegida = tbsOptions->currentIndex();
        for (int p = 0; p < tbsOptions->count(); ++p) {
            QWidget* page = picOptions[size_t(p)];
            if (p == elegida) {
                page->move(kPaginaVisible, page->y());
                page->setEnabled(true);
                setProperty("HelpContextID", kTemaAyuda + p);
            } else {
                page->move(kPaginaAparcada, page->y());
                page->setEnabled(false);
            }
        }
    });
}

bool frmOpciones::Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift) {
    // Ctrl+Tab, and no other combination, goes to the next tab (from the last to the first).
    if (KeyCode != Qt::Key_Tab || (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::ControlModifier)
        return false;
    // Wraps around: from the third tab, index 2, (2 + 1) % 3 gives the first.
    tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
    return true;
}

bool frmOpciones::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key, so the focused control does not also act on Ctrl+Tab.
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
    } else if (event->type() == QEvent::FocusOut && watched == txtFactorConversion) {
        // Leaving the factor box for another control validates it, once the focus has settled;
        // a menu, a message or another window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The check is queued with a zero timer, so it runs once the focus change is done.
        // m_validando stops the message box, or the focus sent back into the box, from queuing
        // another check while one runs. m_factorPendiente lets FactorRechazado run the check first
        // when a button's click comes before the timer.
        if (!m_validando && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_factorPendiente = true;
            QTimer::singleShot(0, this, [this] { ValidarFactorPendiente(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmOpciones::ValidarFactorPendiente() {
    // With nothing pending it answers valid. The flag is cleared before checking, so a queued call
    // that arrives after FactorRechazado has already run the check returns at once.
    if (!m_factorPendiente) return true;
    m_factorPendiente = false;
    m_validando = true;
    const bool valido = txtFactorConversion_Validate();
    // An invalid factor takes the focus back, so the user stays in the box.
    if (!valido) txtFactorConversion->setFocus(Qt::OtherFocusReason);
    m_validando = false;
    return valido;
}

// Keys sent to the dialog itself, which the filter on its children does not see.
void frmOpciones::keyPressEvent(QKeyEvent* event) {
    if (Form_KeyDown(event->key(), event->modifiers())) return;
    QDialog::keyPressEvent(event);
}

// ---- Controls --------------------------------------------------------------------------------------

void frmOpciones::chkMonedaAlt_Click() {
    Guarded("frmOpciones.chkMonedaAlt_Click", [&] {
        const bool on = chkMonedaAlt->isChecked();
        // The explanation button follows the check box like the fields, and the change lights
        // Aplicar.
        for (QWidget* w : std::initializer_list<QWidget*>{txtSimboloMonedaALT, txtFactorConversion, cmbDecimalesALT, cmdExplicacion})
            w->setEnabled(on);
        Cambio();
    });
}

void frmOpciones::cmdExplorarBD_Click() {
    Guarded("frmOpciones.cmdExplorarBD_Click", [&] {
        // Cancelled, or a file of another name declined: the path and "Aplicar" stay as they were.
        const EleccionBaseDeDatos e = ElegirBaseDeDatos(txtBaseDeDatos->text());
        if (!e.aceptada) return;
        txtBaseDeDatos->setText(e.archivo);
        Cambio();
    });
}

void frmOpciones::CmdExplorarBmp_Click() {
    Guarded("frmOpciones.CmdExplorarBmp_Click", [&] {
        // The filter pairs a description with its patterns, separated by |. An empty result means
        // the user cancelled, and the box stays as it was.
        const QString elegido = Prompter::instance().GetOpenFileName(
            QString(), QStringLiteral("Archivos de Gráficos (*.bmp; *.jpg; *.gif)|*.bmp;*.jpg;*.gif|Todos los Archivos (*.*)|*.*"),
            TxtMapaDeBits->text());
        if (elegido.isEmpty()) return;
        TxtMapaDeBits->setText(elegido);
        Cambio();
    });
}

void frmOpciones::cmdExplicacion_Click() {
    // Modal: exec() returns when frmInfo's Cerrar hides the shared window.
    Guarded("frmOpciones.cmdExplicacion_Click", [&] { frmInfo::instance().exec(); });
}

bool frmOpciones::txtFactorConversion_Validate() {
    bool valido = true;
    Guarded("frmOpciones.txtFactorConversion_Validate", [&] {
        // valido changes only when Leer yields no value; the message says so, and the caller sends
        // the focus back to the box.
        if (FactorConversion::Leer(txtFactorConversion->text())) return;
        valido = false;
        Prompter::instance().MsgBox(QStringLiteral("Ha de introducir un valor numérico como factor de conversión."),
                                    Vb::OKOnly | Vb::Exclamation);
    });
    return valido;
}

// "Aceptar" and "Aplicar" do not run over a factor that is no number: a click that took the focus
// from the box validates it first, and so does Enter with the focus still in it.
bool frmOpciones::FactorRechazado() {
    // A check left queued by the focus change runs now, before anything is stored, and its later
    // timer call finds nothing pending.
    if (m_factorPendiente) return !ValidarFactorPendiente();
    // With the focus still in the box no FocusOut has happened, as when Enter presses Aceptar, so
    // the check is forced here.
    if (txtFactorConversion->hasFocus()) {
        m_factorPendiente = true;
        return !ValidarFactorPendiente();
    }
    return false;
}

// ---- Apply, accept, cancel -------------------------------------------------------------------------

void frmOpciones::Aplicar() {
    const QString& usuario = Module1::session().SeccionUsuario;
    Prompter& prompter = Prompter::instance();
    // Every option is stored in one save of the settings, whole or not at all: a disk that refuses
    // it leaves the file as it was, and the program as it runs, with the dialog as the user left it.
    SettingsStore::Edit ajustes(App::Title);
    // guardar only stages the value in ajustes; nothing reaches the settings until Save, after
    // every option has been staged.
    const auto guardar = [&ajustes](const QString& seccion, const QString& clave, const QString& valor) {
        ajustes.SaveSetting(seccion, clave, valor);
    };

    // The database: a new path is kept only when it names a Velmora database; the connection is
    // reopened only when the path changed.
    const QString rutaAnterior = Ajuste(usuario, kBaseDeDatos, Module1::session().RutaAplicacion + QStringLiteral("VMDB2.mdb"));
    const QString ruta = txtBaseDeDatos->text();
    bool reabrir = false;
    // An unchanged path is stored again, without a test open or a reopening.
    if (MismoArchivo(ruta, rutaAnterior)) {
        guardar(usuario, kBaseDeDatos, ruta);
    } else if (const QString motivo = MotivoRechazo(ruta); motivo.isEmpty()) {
        guardar(usuario, kBaseDeDatos, ruta);
        reabrir = true;
    } else {
        prompter.MsgBox(motivo + Vb::CrLf + Vb::CrLf + QStringLiteral("Se sigue usando la base de datos actual."),
                        Vb::OKOnly | Vb::Exclamation);
        // The box goes back to the stored path, so it shows the database still in use.
        txtBaseDeDatos->setText(rutaAnterior);
    }

    // The background picture: one that cannot be read is not kept, and the old one stays.
    const QString imagen = TxtMapaDeBits->text();
    QPixmap fondo;
    bool cambiarFondo = true;
    try {
        fondo = LoadPicture(imagen);
        guardar(usuario, QStringLiteral("Picture"), imagen);
    } catch (const VbError& e) {
        // Only the three load errors listed are reported and survived. Any other error leaves
        // Aplicar before Save, so no setting is stored and nothing is passed to the running
        // program.
        if (e.number() != ErrNum::FileNotFound && e.number() != ErrNum::PathNotFound && e.number() != 481) throw;
        prompter.MsgBox(QStringLiteral("No se puede leer la imagen de fondo:") + Vb::CrLf + imagen + Vb::CrLf + Vb::CrLf +
                            QStringLiteral("Se mantiene la imagen de fondo actual."),
                        Vb::OKOnly | Vb::Exclamation);
        // The box shows the stored picture again, and CargarFondo is skipped below.
        TxtMapaDeBits->setText(Ajuste(usuario, QStringLiteral("Picture"), QString()));
        cambiarFondo = false;
    }

    // Logins need at least one program user.
    if (!SettingsStore::GetAllSettings(App::Title, QStringLiteral("Usuarios")).isEmpty() || !chkUsuarios->isChecked()) {
        // Stored when users exist or the switch is off. Checking it with no users shows the
        // message, unchecks the box and stores nothing for this key, so its stored value stays as
        // it was.
        guardar(Module1::session().SeccionGeneral, QStringLiteral("Usuarios"), Marca(chkUsuarios->isChecked()));
    } else {
        prompter.MsgBox(QStringLiteral("No hay ningún usuario. Introduzca algún usuario en el Mantenimiento ") + Vb::CrLf +
                            QStringLiteral("de usuarios del Menú Herramientas, para activar esta opción."),
                        Vb::OKOnly | Vb::Information);
        chkUsuarios->setChecked(false);
    }

    guardar(usuario, QStringLiteral("Ejercicios"), Marca(chkEjercicios->isChecked()));
    guardar(usuario, QStringLiteral("Recordatorio"), Marca(chkRecordatorio->isChecked()));
    guardar(usuario, QStringLiteral("Posicion"), cmbPosicion->currentText());
    guardar(usuario, QStringLiteral("ForeColor"), QString::number(ColorMenu));
    guardar(usuario, QStringLiteral("SelectColor"), QString::number(ColorSeleccion));
    guardar(usuario, QStringLiteral("FullSelect"), Marca(chkFullSelect->isChecked()));
    guardar(usuario, QStringLiteral("ComplexChecks"), Marca(chkComplexChecks->isChecked()));
    guardar(usuario, QStringLiteral("RightToLeft"), Marca(chkRightToLeft->isChecked()));
    guardar(usuario, QStringLiteral("ToolBarStyle"), Marca(OptBar3d->isChecked()));
    guardar(usuario, QStringLiteral("ButtonsStyle"), Marca(OptButFlat->isChecked()));
    guardar(usuario, QStringLiteral("SimboloMonedaAlt"), txtSimboloMonedaALT->text());
    guardar(usuario, QStringLiteral("FactorConversion"), txtFactorConversion->text());
    guardar(usuario, QStringLiteral("MonedaAlternativa"), Marca(chkMonedaAlt->isChecked()));
    // The chosen index is the count of decimals, since item i reads i.
    guardar(usuario, QStringLiteral("DecimalesAlt"), QString::number(cmbDecimalesALT->currentIndex()));
    // 1 means Después, as Form_Load reads it back.
    guardar(usuario, QStringLiteral("ColocarAlt"), Marca(OptColocarALT[1]->isChecked()));
    // Runs once, after every option is staged; the calls on m_destino below come after it, so they
    // run only once Save has returned.
    ajustes.Save();

    // The connection is reopened only for a new path that passed the test above.
    if (reabrir) m_destino.AbrirConexion();
    if (cambiarFondo) m_destino.CargarFondo(fondo);
    // The position, menu and toolbar settings are sent every time, changed or not; the background
    // is sent only when the picture loaded.
    m_destino.PosicionarFondo(cmbPosicion->currentText());
    m_destino.MenuForeColor(ColorMenu);
    m_destino.MenuSelectColor(ColorSeleccion);
    m_destino.MenuFullSelect(chkFullSelect->isChecked());
    m_destino.MenuComplexChecks(chkComplexChecks->isChecked());
    m_destino.MenuRightToLeft(chkRightToLeft->isChecked());
    // 1 for a 3D bar and 1 for flat buttons, the same forms stored above.
    m_destino.BarraHerramientas(OptBar3d->isChecked() ? 1 : 0, OptButFlat->isChecked() ? 1 : 0);
    m_destino.FormatosMonedas();
    cmdApply->setEnabled(false);
}

void frmOpciones::cmdApply_Click() {
    Guarded("frmOpciones.cmdApply_Click", [&] {
        // A factor that is no number stops here: nothing is stored, and the dialog stays open.
        if (FactorRechazado()) return;
        Aplicar();
    });
}

void frmOpciones::cmdOK_Click() {
    Guarded("frmOpciones.cmdOK_Click", [&] {
        if (FactorRechazado()) return;
        // Aceptar stores only when something changed, as Aplicar being lit shows; either way the
        // dialog closes.
        if (cmdApply->isEnabled()) Aplicar();
        accept();
    });
}

void frmOpciones::cmdCancel_Click() {
    // Nothing is stored; what an earlier Aplicar stored and applied stays.
    Guarded("frmOpciones.cmdCancel_Click", [&] { reject(); });
}
