#include "frmMain.h"

#include "DestinoOpcionesMain.h"
#include "budget/FrmPresup2.h"
#include "budget/FrmPresupuesto.h"
#include "charts/FrmGrafico.h"
#include "frmAbout.h"
#include "frmGracias.h"
#include "journal/FrmApuntes.h"
#include "journal/frmNuevoApunte.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "masterdata/FrmUsuarios3.h"
#include "periodic/FrmApuPer2.h"
#include "tools/FrmImportar2.h"
#include "tools/Importar.h"
#include "tools/frmSimulador.h"

#include "CommandToolbar.h"
#include "HelpCallBack.h"
#include "Listado.h"
#include "LoadPicture.h"
#include "Module1Main.h"
#include "WindowLaunch.h"
#include "cMenuIco.h"
#include "data/base/AppInfo.h"
#include "data/legacy/ModBDImportar.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/Module1Actualizacion.h"
#include "journal/Module1Traspasos.h"
#include "mCoolMenu.h"
#include "widgets/Ayuda.h"
#include "widgets/DatePicker.h"
#include "widgets/MenuIcons.h"
#include "widgets/Module1Ventanas.h"
#include "widgets/StatusLine.h"

#include "Clock.h"
#include "Prompter.h"
#include "Regional.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

// The status line while no command is at work.
const QString kEnEspera = QStringLiteral("En Espera");

frmMain*& theWindow() {
    static frmMain* w = nullptr;
    return w;
}

constexpr double kTwipsPerPixel = 15.0;

// ---- The menu tree -----------------------------------------------------------------------------
// Each caption carries the markup the menu hook reads: "|help|shown text", "-" separators,
// "-Title" titled separators, "#" tick items.
struct ItemMenu {
    int nivel;  // 0 menu bar, 1 its menus, 2 a submenu
    const char* nombre;
    const char* caption;
    QKeySequence atajo = {};
};

const QList<ItemMenu>& ArbolMenus() {
    static const QList<ItemMenu> arbol = {
        {0, "mnuFile", "&Archivo"},
        {1, "mnuCambiarEjercicioActivo", "|Cambia el Ejercicio Actual...|&Cambiar Ejercicio Activo..."},
        {1, "sep243", "-"},
        {1, "mnuImportarDatosVMDB", "Importar Datos de Velmora 1.1"},
        {1, "sep121", "-Configuración"},
        {1, "MnuOpciones", "|Modifica las opciones de configuración del Programa|&Opciones..."},
        {1, "mnuSeparador4", "-"},
        {1, "mnuFileExit", "|Salir de Velmora|&Salir"},
        {0, "mnuVer", "&Ver"},
        {1, "mnuViewToolbar", "#|Muestra o oculta la Barra de Herramientas|&Barra de herramientas"},
        {1, "mnuViewStatusBar", "#|Muestra o oculta la Barra de Estado|B&arra de estado"},
        {0, "mnuMantenimientos", "&Mantenimientos"},
        {1, "MnuConceptosContables", "|Añade, Edita, Borra, o Consulta los Concepto Contables|&Conceptos Contables...",
         QKeySequence(Qt::Key_F2)},
        {1, "mnuCuentas", "|Añade, Edita, Borra, o Consulta las Cuentas Bancarias|C&uentas...", QKeySequence(Qt::Key_F3)},
        {0, "mnuSeparador", "Apuntes"},
        {1, "MnuIntroducirApuntes", "|Introducir Varios Apuntes Contables seguidos|Introducir &Apuntes",
         QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {1, "mnuIntroducirTraspasos", "|Introduce Traspasos entre Cuentas|Introducir &Traspasos", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {1, "MnuVerApuntes", "|Añade, Edita, Borra, o Consulta los Apuntes|&Ver Apuntes...", QKeySequence(Qt::Key_F4)},
        {1, "sep32", "-Banca Electrónica"},
        {1, "mnuImportarFicheroBancario", "|Abrir un fichero con Movimientos para importarlos a los Apuntes|&Importar Fichero Bancario..."},
        {1, "mnuSeparador3", "-Apuntes Periódicos"},
        {1, "mnuApuntesPeriodicos", "|Añade, Edita, Borra, o Consulta los Apuntes Periódicos |Apuntes &Periódicos...",
         QKeySequence(Qt::Key_F5)},
        {0, "mnuPresupuesto", "Presupuestos"},
        {1, "MnuIntroducirDatosPresupuestarios",
         "|Introducir los importes de los Presupuestos para cada Concepto Contable|Introducir Datos &Presupuestarios..."},
        {1, "MnuVerDesviacionPresupuesto", "|Mostrar Gráfico y Datos de la desviación Presupuestaria|V&er Desviación del Presupuesto..."},
        {0, "mnuInformes", "&Informes"},
        {1, "mnuPerdidasyGanancias", "&Pérdidas y Ganancias Agrupado..."},
        {1, "mnuPyGDetallado", "Pérdidas y Ganancias &Detallado..."},
        {1, "mnuSeparador2", "-Listados"},
        {1, "mnuListadosdeApuntes", "&Listados de Apuntes"},
        {2, "mnuOrdenadoPorFechas", "Ordenado por &Fechas"},
        {2, "mnuOrdenadoPorConceptos", "Ordenado por &Conceptos"},
        {2, "mnuOrdenadoPorImportes", "Ordenado por &Importes"},
        {2, "sep7", "-Ingresos"},
        {2, "mnuIngOrdFech", "Solo Ingresos Ordenados por Fechas"},
        {2, "mnuIngOrdCon", "Solo Ingresos Ordenados por Conceptos"},
        {2, "mnuIngOrdImp", "Solo Ingresos Ordenados por Importes"},
        {2, "sep8", "-Gastos"},
        {2, "mnuGasOrdFech", "Solo Gastos Ordenados por Fechas"},
        {2, "mnuGasOrdCon", "Solo Gastos Ordenados por Conceptos"},
        {2, "mnuGasOrdImp", "Solo Gastos Ordenados por Importes"},
        {1, "mnuListadoApuper", "Listados de Apuntes Periódicos"},
        {2, "MnuApuPerFechas", "Ordenado por &Fechas"},
        {2, "mnuApuPerConceptos", "Ordenado por &Conceptos"},
        {2, "mnuApuPerImportes", "Ordenado por &Importes"},
        {2, "sep12", "-Ingresos"},
        {2, "mnuApuPerIngFechas", "Solo Ingresos Ordenados por Fechas"},
        {2, "mnuApuPerIngConceptos", "Solo Ingresos Ordenados por Conceptos"},
        {2, "mnuApuPerIngImportes", "Solo Ingresos Ordenados por Importes"},
        {2, "sep23", "-Gastos"},
        {2, "mnuApuPerGasFech", "Solo Gastos Ordenados por Fechas"},
        {2, "mnuApuPerGasCon", "Solo Gastos Ordenados por Conceptos"},
        {2, "mnuApuPerGasImp", "Solo Gastos Ordenados por Importes"},
        {1, "sep9", "-Gráficos"},
        {1, "mnuGraficoIngresosConcepto", "Gráfico de &Ingresos por Concepto"},
        {1, "mnuGraficoGastosConcepto", "&Gráfico de Gastos por Concepto"},
        {0, "mnuTools", "&Herramientas"},
        {1, "mnuMantenimientoUsuarios", "|Añade, Edita, Borra, o Consulta los Usuarios con Acceso a Velmora|&Mantenimiento de Usuarios..."},
        {1, "sep6", "-Mantenimiento de BD"},
        {1, "mnuCompactar", "|Realiza la Compactación de la Base de Datos|C&ompactar Base de Datos"},
        {1, "MnuVaciado", "|Borra TODOS los Datos de la Base de Datos|&Vaciado de Base de Datos"},
        {1, "sep09", "-Copias de Seguridad"},
        {1, "mnuHacerCopia", "|Crear una copia de seguridad|&Hacer Copia de Seguridad"},
        {1, "mnuRestaurarCopia", "|Restaurar una copia de seguridad|&Restaurar Copia de Seguridad"},
        {1, "separator1", "-Extras"},
        {1, "mnuSimuladorDePrestamos", "&Simulador de Préstamos"},
        // The calculator started is the desktop's, not a Windows one.
        {1, "mnuCalculadora", "|Lanzar la Calculadora del sistema|&Calculadora..."},
        {0, "mnuWeb", "&Web"},
        {1, "mnuActualizacionOnLine", "|Comprueba en Internet si existe una nueva verión de Velmora|B&uscar Actualización..."},
        {1, "mnuWebForos", "|Busca Información en los Foros|&Foros de Velmora"},
        {1, "mnuWebFaq", "|Preguntas Frecuentes|&Preguntas Frecuentes (FAQ)"},
        {0, "mnuHelp", "Ay&uda"},
        {1, "mnuHelpContents", "|Contenido del Archivo de Ayuda|&Contenido"},
        {1, "mnuHelpSearchForHelpOn", "|Muestra la pantalla de Buscar Ayuda...|&Buscar Ayuda acerca de..."},
        {1, "sep5", "-"},
        {1, "mnuGracias", "|Por que es de bien Nacidos...|A&gradecimientos..."},
        {1, "mnuHelpAbout", "|Información Sobre Velmora|&Acerca de..."},
    };
    return arbol;
}

// ---- The image list ----------------------------------------------------------------------------
// The toolbar names images by key; the menu hook gives an item the first image whose tag begins
// its caption (or that the caption begins).
struct Imagen {
    const char* key;
    const char* tag;
};
const QList<Imagen> kImagenes = {
    {"restaurar", "&Restaurar Copia de Seguridad"},
    {"copia", "&Hacer Copia de Seguridad"},
    {"opciones", "&Opciones..."},
    {"salir", "&Salir"},
    {"conceptos", "&Conceptos Contables..."},
    {"apuntes", "&Ver Apuntes..."},
    {"apuper", "Apuntes &Periódicos..."},
    {"presup", "Introducir Datos &Presupuestarios..."},
    {"contenido", "&Contenido"},
    {"buscar", "&Buscar Ayuda acerca de..."},
    {"acerca", "&Acerca de..."},
    {"cuentas", "C&uentas..."},
    {"calc", "&Calculadora"},
    {"verdesv", "V&er Desviación del Presupuesto..."},
    {"introtras", "Introducir &Traspasos"},
    {"introapu", "Introducir &Apuntes"},
    {"listados", "&Listados de Apuntes"},
    {"listadosapuper", "Listados de Apuntes Periódicos"},
    {"grafing", "Gráfico de &Ingresos por Concepto"},
    {"grafgas", "&Gráfico de Gastos por Concepto"},
    {"usuarios", "&Mantenimiento de Usuarios..."},
    {"importar", "&Importar Fichero Bancario..."},
    {"compactar", "C&ompactar Base de Datos"},
    {"actualizacion", "B&uscar Actualización..."},
    {"ejercicio", "&Cambiar Ejercicio Activo..."},
};

// ---- The toolbar -------------------------------------------------------------------------------
struct Boton {
    const char* key;  // nullptr: a separator
    const char* imagen;
    const char* tip;
    const char* item;  // the menu item whose click procedure the button runs
};
const QList<Boton> kBotones = {
    {"conceptos", "conceptos", "Añade, Edita, Borra, o Consulta los Concepto Contables", "MnuConceptosContables"},
    {"cuentas", "cuentas", "Añade, Edita, Borra, o Consulta las Cuentas Bancarias", "mnuCuentas"},
    {nullptr, nullptr, nullptr, nullptr},
    {"apuntes", "apuntes", "Añade, Edita, Borra, o Consulta los Apuntes", "MnuVerApuntes"},
    {"apuper", "apuper", "Añade, Edita, Borra, o Consulta los Apuntes Periódicos", "mnuApuntesPeriodicos"},
    {nullptr, nullptr, nullptr, nullptr},
    {"introapu", "introapu", "Introducir Varios Apuntes Contables seguidos", "MnuIntroducirApuntes"},
    {"introtras", "introtras", "Introduce Traspasos entre Cuentas", "mnuIntroducirTraspasos"},
    {nullptr, nullptr, nullptr, nullptr},
    {"presup", "presup", "Introducir los importes de los Presupuestos para cada Concepto Contable", "MnuIntroducirDatosPresupuestarios"},
    {"verdesv", "verdesv", "Mostrar Gráfico y Datos de la desviación Presupuestaria", "MnuVerDesviacionPresupuesto"},
    {nullptr, nullptr, nullptr, nullptr},
    {"usuarios", "usuarios", "Añade, Edita, Borra, o Consulta los Usuarios con Acceso a Velmora", "mnuMantenimientoUsuarios"},
    {"importar", "importar", "Abrir un fichero con Movimientos para importarlos a los Apuntes", "mnuImportarFicheroBancario"},
    {"compactar", "compactar", "Realiza la Compactación de la Base de Datos", "mnuCompactar"},
    {"actualizar", "actualizacion", "Comprueba en Internet si existe una nueva verión de Velmora", "mnuActualizacionOnLine"},
    {nullptr, nullptr, nullptr, nullptr},
    {"contenido", "contenido", "Contenido del Archivo de Ayuda", "mnuHelpContents"},
    {"buscar", "buscar", "Muestra la pantalla de Buscar Ayuda", "mnuHelpSearchForHelpOn"},
    {"acerca", "acerca", "Información Sobre Velmora", "mnuHelpAbout"},
    {nullptr, nullptr, nullptr, nullptr},
    {"salir", "salir", "Cierra el Programa y Sale de Velmora", "mnuFileExit"},
};

// ---- Settings ----------------------------------------------------------------------------------
QString Ajuste(const char* key, const QString& porDefecto) {
    return SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, QLatin1String(key), porDefecto);
}

// A number setting; text that is no number (edited by hand) reads as the default.
double AjusteNumero(const char* key, double porDefecto) {
    const auto value = Regional::parseNumber(Ajuste(key, QString::number(porDefecto)));
    return value && std::isfinite(*value) ? *value : porDefecto;
}

// A whole-number setting (decimal, or "&H" hexadecimal as colours are often written); text that
// does not convert reads as the default.
qint32 AjusteEntero(const char* key, qint32 porDefecto) {
    const QString text = Ajuste(key, QString::number(porDefecto)).trimmed();
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        bool ok = false;
        const quint32 v = text.mid(2).toUInt(&ok, 16);
        return ok ? qint32(v) : porDefecto;
    }
    const auto value = Regional::parseNumber(text);
    if (!value) return porDefecto;
    const double rounded = std::nearbyint(*value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return porDefecto;
    return qint32(rounded);
}

// The client area shows the window's picture under its toolbar and status bar.
class Fondo : public QWidget {
public:
    explicit Fondo(frmMain* owner) : QWidget(owner), m_owner(owner) { setObjectName(QStringLiteral("Fondo")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const QPixmap& picture = m_owner->Picture();
        if (picture.isNull()) return;
        const QPoint origin = mapTo(m_owner, QPoint(0, 0));
        const int top = m_owner->menuWidget() && !m_owner->menuWidget()->isHidden() ? m_owner->menuWidget()->geometry().bottom() + 1 : 0;
        p.drawPixmap(-origin.x(), top - origin.y(), picture);
    }

private:
    frmMain* m_owner;
};

}  // namespace

QWidget* VentanaPrincipal() { return frmMain::isLoaded() ? &frmMain::instance() : nullptr; }

// ---- Loading and unloading ---------------------------------------------------------------------

frmMain& frmMain::instance() {
    if (!theWindow()) {
        theWindow() = new frmMain();
        StatusLine::SetReceiver([](const QString& text) { theWindow()->SetEstado(text); });
        theWindow()->Form_Load();
    }
    return *theWindow();
}

bool frmMain::isLoaded() { return theWindow() != nullptr; }

void frmMain::unload() {
    if (frmMain* w = theWindow()) {
        w->Form_Unload();
        theWindow() = nullptr;
        StatusLine::SetReceiver({});
        delete w;
    }
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(App::Title);
    setWindowIcon(MenuIcons::ProgramIcon());
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const Imagen& imagen : kImagenes)
        ImageListMnu.Add(QLatin1String(imagen.key), QString::fromUtf8(imagen.tag), MenuIcons::Image(QLatin1String(imagen.key)));
    m_comandos = ComandosIniciales();
    CrearMenus();
    CrearToolbar();
    CrearStatusBar();
    m_cliente = new Fondo(this);
    setCentralWidget(m_cliente);
    PicFondo = new QLabel(this);
    PicFondo->setObjectName(QStringLiteral("PicFondo"));
    PicFondo->hide();
    ActualizarComandos();
}

void frmMain::CrearMenus() {
    QMenuBar* bar = menuBar();
    QMenu* menus[2] = {nullptr, nullptr};
    const QList<ItemMenu>& arbol = ArbolMenus();
    for (qsizetype i = 0; i < arbol.size(); ++i) {
        const ItemMenu& it = arbol[i];
        const QString nombre = QLatin1String(it.nombre);
        const QString caption = QString::fromUtf8(it.caption);
        const bool esSubmenu = it.nivel == 0 || (i + 1 < arbol.size() && arbol[i + 1].nivel > it.nivel);
        if (esSubmenu) {
            QMenu* menu = it.nivel == 0 ? bar->addMenu(caption) : menus[it.nivel - 1]->addMenu(caption);
            menu->setObjectName(nombre);
            menu->menuAction()->setObjectName(nombre);
            menus[it.nivel] = menu;
            continue;
        }
        QAction* action = menus[it.nivel - 1]->addAction(caption);
        action->setObjectName(nombre);
        if (!it.atajo.isEmpty()) action->setShortcut(it.atajo);
        if (caption.startsWith(QLatin1Char('-'))) continue;  // separators run nothing
        if (nombre == QLatin1String("mnuViewToolbar") || nombre == QLatin1String("mnuViewStatusBar")) {
            // Choosing a tick item reverses its tick before its procedure runs.
            action->setCheckable(true);
            action->setChecked(true);
        }
        connect(action, &QAction::triggered, this, [this, nombre] { Click(nombre); });
    }
}

void frmMain::CrearToolbar() {
    TBMain = new CommandToolbar(this);
    TBMain->setObjectName(QStringLiteral("TBMain"));
    for (const Boton& b : kBotones) {
        if (!b.key) TBMain->AddSeparator();
        else TBMain->AddButton(QLatin1String(b.key), ImageListMnu.Picture(QLatin1String(b.imagen)), QString::fromUtf8(b.tip));
    }
    addToolBar(Qt::TopToolBarArea, TBMain);
    connect(TBMain, &CommandToolbar::ButtonClick, this, &frmMain::Toolbar1_ButtonClick);
}

void frmMain::CrearStatusBar() {
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    QFont font(mCoolMenu::FontFamilyFor(QStringLiteral("Tahoma")));
    font.setPointSizeF(8.25);
    sbStatusBar->setFont(font);
    auto panel = [&](const QString& name, const QString& text, const QString& tip) {
        auto* label = new QLabel(text, sbStatusBar);
        label->setObjectName(name);
        label->setToolTip(tip);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        return label;
    };
    m_estado = panel(QStringLiteral("Estado"), QStringLiteral("Estado"),
                     QStringLiteral("Muestra Ayuda acerca del menú seleccionado, o la última acción realizada"));
    // A long text must not widen the window.
    m_estado->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fecha = panel(QStringLiteral("Fecha"), QString(), QStringLiteral("Fecha Actual"));
    m_hora = panel(QStringLiteral("Hora"), QString(), QStringLiteral("Hora Actual"));
    sbStatusBar->addWidget(m_estado, 1);
    sbStatusBar->addPermanentWidget(m_fecha);
    sbStatusBar->addPermanentWidget(m_hora);
    setStatusBar(sbStatusBar);
    m_reloj = new QTimer(this);
    m_reloj->setInterval(1000);
    connect(m_reloj, &QTimer::timeout, this, &frmMain::ActualizarReloj);
    m_reloj->start();
    ActualizarReloj();
}

void frmMain::ActualizarReloj() {
    const QDateTime now = Clock::instance().now();
    m_fecha->setText(Regional::formatDate(now.date()));
    m_hora->setText(now.time().toString(QStringLiteral("H:mm")));
}

void frmMain::Form_Load() {
    Guarded("frmMain.Form_Load", [&] {
        setProperty("HelpContextID", 2);  // F1 opens topic 2 of the help
        HelpObj = new HelpCallBack(this);
        connect(HelpObj, &HelpCallBack::MenuHelp, this, &frmMain::HelpObj_MenuHelp);
        QrzMenu = std::make_unique<cMenuIco>();
        QrzMenu->Install(this, HelpObj, &ImageListMnu);
        QrzMenu->FontName(this, QStringLiteral("Tahoma"));
        QrzMenu->FontSize(this, 8.25);

        // Position and size in twips; the whole window, its title bar, borders and status bar
        // included, is kept on the available area of the screen it opens on.
        const int left = int(std::lround(AjusteNumero("MainLeft", 1000) / kTwipsPerPixel));
        const int top = int(std::lround(AjusteNumero("MainTop", 1000) / kTwipsPerPixel));
        int width = int(std::lround(AjusteNumero("MainWidth", 6500) / kTwipsPerPixel));
        int height = int(std::lround(AjusteNumero("MainHeight", 6500) / kTwipsPerPixel));
        if (width <= 0) width = int(6500 / kTwipsPerPixel);
        if (height <= 0) height = int(6500 / kTwipsPerPixel);
        // Qt does not wrap a menu bar into two rows as Windows did: the window is at least as wide
        // as its menu titles need, so that none hides behind an overflow button.
        Module1::ColocarEnPantalla(this, QRect(left, top, qMax(width, menuBar()->sizeHint().width()), height));

        try {
            PicFondo->setPixmap(LoadPicture(Ajuste("Picture", QString())));
        } catch (const VbError& e) {
            const QString again = QStringLiteral("Configure en las opciones una nueva imagen para el fondo.");
            QString text;
            switch (e.number()) {
                case ErrNum::FileNotFound:
                    text = QStringLiteral("La imagen establecida como fondo, no se encuentra. ") + again;
                    break;
                case ErrNum::PathNotFound:
                    text = QStringLiteral("La ruta de la imagen establecida como fondo, no se ha encontrado.") + Vb::CrLf + again;
                    break;
                case 481:
                    text = QStringLiteral("La imagen establecida como fondo, no tiene el formato esperado.") + Vb::CrLf + again;
                    break;
                default:
                    throw;
            }
            Prompter::instance().MsgBox(text, Vb::Critical, QStringLiteral("Error ") + QString::number(e.number()));
            PicFondo->clear();
        }
        Module1::session().PosicionFondo = Ajuste("Posicion", QStringLiteral("Centrado"));
        if (!PicFondo->pixmap().isNull()) {
            if (Module1::session().PosicionFondo == QLatin1String("Mosaico")) Module1::FondoMosaico();
            else if (Module1::session().PosicionFondo == QLatin1String("Centrado")) Module1::FondoCentrado();
            else if (Module1::session().PosicionFondo == QLatin1String("Ajustado")) Module1::FondoAjustado();
        }

        QrzMenu->ForeColor(this, AjusteEntero("ForeColor", 0));
        QrzMenu->SelectColor(this, AjusteEntero("SelectColor", 16711680));
        QrzMenu->FullSelect(this, Ajuste("FullSelect", QStringLiteral("1")));
        QrzMenu->ComplexChecks(this, Ajuste("ComplexChecks", QStringLiteral("1")));
        QrzMenu->RightToLeft(this, Ajuste("RightToLeft", QStringLiteral("0")));

        const int appearance = AjusteEntero("ToolBarStyle", 1);
        TBMain->SetAppearance(appearance);
        TBMain->SetBorderStyle(TBMain->Appearance());
        TBMain->SetButtonStyle(AjusteEntero("ButtonsStyle", 0));

        SetEstado(kEnEspera);
        m_cargado = true;
    });
}

void frmMain::Form_Resize() {
    Guarded("frmMain.Form_Resize", [&] { Module1::PosicionarPicture(); });
}

void frmMain::Form_Unload() {
    if (m_descargado) return;
    m_descargado = true;
    Guarded("frmMain.Form_Unload", [&] {
        CerrarOtrasVentanas();
        // A minimised window keeps the rectangle saved before; a maximised one saves its own.
        if (!isMinimized()) {
            auto save = [](const char* key, int pixels) {
                SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QLatin1String(key),
                                           QString::number(qint64(pixels) * 15));
            };
            save("MainLeft", x());
            save("MainTop", y());
            save("MainWidth", width());
            save("MainHeight", height());
        }
        if (QrzMenu) QrzMenu->Uninstall(this);
        QrzMenu.reset();
        delete HelpObj;
        HelpObj = nullptr;
    });
}

void frmMain::CerrarOtrasVentanas() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows[i];
        if (w == this || qobject_cast<QMenu*>(w)) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet) continue;
        w->close();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_cargado && !m_descargado) Form_Resize();
}

bool frmMain::event(QEvent* event) {
    // Panel 1 is the program's status line: the menus' own status tips do not replace it.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

// ---- Status line and menu help -----------------------------------------------------------------

void frmMain::SetEstado(const QString& text) { m_estado->setText(text); }
void frmMain::SetEstadoEnCurso(const QString& text) {
    m_enCurso = text;
    SetEstado(text);
}
QString frmMain::Estado() const { return m_estado->text(); }
void frmMain::SetResultado(const QString& text) { m_resultado = text; }

void frmMain::HelpObj_MenuHelp(const QString& MenuText, const QString& MenuHelp, bool Enabled) {
    Q_UNUSED(MenuText);
    Q_UNUSED(Enabled);
    SetEstado(MenuHelp);
}

// ---- Background surface ------------------------------------------------------------------------

int frmMain::ClientTop() const {
    QWidget* bar = menuWidget();
    if (!bar || bar->isHidden()) return 0;
    if (!isVisible() && layout()) layout()->activate();
    return bar->geometry().bottom() + 1;
}

double frmMain::ScaleWidth() const { return width() * kTwipsPerPixel; }
double frmMain::ScaleHeight() const { return (height() - ClientTop()) * kTwipsPerPixel; }

double frmMain::ToolbarTop() const {
    if (TBMain->isHidden()) return 0;
    ClientTop();  // lays the window out when it is not shown yet
    return TBMain->height() * kTwipsPerPixel;
}

void frmMain::ClearPicture() {
    m_picture = QPixmap();
    m_cliente->update();
}

void frmMain::PaintPicture(const QPixmap& picture, double left, double top, double width, double height) {
    const QSize client(this->width(), this->height() - ClientTop());
    if (width <= 0 || height <= 0 || client.isEmpty()) throw VbError(ErrNum::InvalidCall);
    if (m_picture.size() != client) {
        QPixmap resized(client);
        resized.fill(Qt::transparent);
        if (!m_picture.isNull()) QPainter(&resized).drawPixmap(0, 0, m_picture);
        m_picture = resized;
    }
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
    p.drawPixmap(target, picture, QRectF(picture.rect()));
    p.end();
    m_cliente->update();
}

// ---- Commands ----------------------------------------------------------------------------------

// ---- The command table -------------------------------------------------------------------------

#ifndef VELMORA_WEB_URL
#define VELMORA_WEB_URL "http://www.velmora.example/"
#endif

namespace {
// A page of the maker's site in the browser; the user hears when no browser could be started.
void AbrirPaginaWeb(const QString& direccion) {
    if (!Module1::AbrirEnWEB(direccion))
        Prompter::instance().MsgBox(QStringLiteral("No se ha podido abrir la página en el navegador: ") + direccion, Vb::OKOnly);
}
}  // namespace

QString frmMain::PaginaWeb(const QString& pagina) {
    QString sitio = QStringLiteral(VELMORA_WEB_URL);
    if (!sitio.endsWith(QLatin1Char('/'))) sitio += QLatin1Char('/');
    return sitio + pagina;
}

// Every menu command, and through its menu item every toolbar button, runs from this one table
// through Click. An entry names the menu item, its procedure name on the error stack ("" pushes
// none), the status texts before and after it ("" leaves the line as it is) and its action. A
// command without an action is greyed (menu item and toolbar button) until its window exists;
// wiring it is giving it its action, usually one of WindowLaunch.h (see ARCHITECTURE.md).
QList<ComandoMenu> frmMain::ComandosIniciales() {
    auto proc = [](const char* item) { return QStringLiteral("frmMain.") + QLatin1String(item) + QStringLiteral("_Click"); };
    QList<ComandoMenu> c = {
        // Archivo
        {"mnuCambiarEjercicioActivo", proc("mnuCambiarEjercicioActivo"), "Cambiando de Ejercicio", "Ejercicio Cambiado",
         [] { Module1::ElegirEjercicio(); }},
        {"mnuImportarDatosVMDB", "", "", "", [this] { mnuImportarDatosVMDB_Click(); }},
        {"MnuOpciones", proc("MnuOpciones"), "Modificando Opciones", "Opciones Modificadas", [] { AbrirOpciones(); }},
        {"mnuFileExit", proc("mnuFileExit"), "", "", [this] { mnuFileExit_Click(); }},
        // Ver
        {"mnuViewToolbar", proc("mnuViewToolbar"), "", "", [this] { mnuViewToolbar_Click(); }},
        {"mnuViewStatusBar", proc("mnuViewStatusBar"), "", "", [this] { mnuViewStatusBar_Click(); }},
        // Mantenimientos
        {"MnuConceptosContables", proc("MnuConceptosContables"), "Conceptos Contables", "", [] { FrmConceptos2::AbrirDesdeMenu(); }},
        {"mnuCuentas", proc("mnuCuentas"), "", "", [] { FrmCuentas2::AbrirDesdeMenu(); }},
        // Apuntes
        {"MnuIntroducirApuntes", proc("MnuIntroducirApuntes"), "", "", [this] { IntroducirApuntes(); }},
        {"mnuIntroducirTraspasos", proc("mnuIntroducirTraspasos"), "", "", [] { Module1::Traspasar(); }},
        {"MnuVerApuntes", proc("MnuVerApuntes"), "Ver Apuntes", "", [] { FrmApuntes::VerApuntes(); }},
        {"mnuImportarFicheroBancario", proc("mnuImportarFicheroBancario"), FrmImportar2::TextoImportando(), "Fichero Bancario Importado",
         [this] { ImportarFicheroBancario(); }},
        {"mnuApuntesPeriodicos", proc("mnuApuntesPeriodicos"), "Apuntes Periódicos", "", VentanaNueva<FrmApuPer2>(PruebaCarga::Si)},
        // Presupuestos
        {"MnuIntroducirDatosPresupuestarios", proc("MnuIntroducirDatosPresupuestarios"), "Introduciendo Presupuestos", "Presupuestos",
         VentanaNueva<FrmPresupuesto>(PruebaCarga::Si)},
        {"MnuVerDesviacionPresupuesto", proc("MnuVerDesviacionPresupuesto"), "Presupuestos...", "", [] { FrmPresup2::Abrir(); }},
        // Informes (the two profit-and-loss items have no command and stay greyed)
        {"mnuPerdidasyGanancias", "", "", "", {}},
        {"mnuPyGDetallado", "", "", "", {}},
        {"mnuGraficoIngresosConcepto", proc("mnuGraficoIngresosConcepto"), "Gráficos...", "",
         [this] { FrmGrafico::GraficoPorConcepto(QStringLiteral("INGRESO"), this); }},
        {"mnuGraficoGastosConcepto", proc("mnuGraficoGastosConcepto"), "Gráficos...", "",
         [this] { FrmGrafico::GraficoPorConcepto(QStringLiteral("GASTO"), this); }},
        // Herramientas
        {"mnuMantenimientoUsuarios", proc("mnuMantenimientoUsuarios"), "Mantenimiento de Usuarios", "",
         [] { FrmUsuarios3::AbrirDesdeMenu(); }},
        {"mnuCompactar", proc("mnuCompactar"), "Compactar la base de datos", "", [] { ModBD::CompactarDB(); }},
        {"MnuVaciado", proc("MnuVaciado"), "", "", [this] { m_comandosDatos.MnuVaciado_Click(); }},
        {"mnuHacerCopia", proc("mnuHacerCopia"), "", "", [this] { m_comandosDatos.mnuHacerCopia_Click(); }},
        {"mnuRestaurarCopia", proc("mnuRestaurarCopia"), "", "", [this] { m_comandosDatos.mnuRestaurarCopia_Click(); }},
        {"mnuSimuladorDePrestamos", "", "", "", [this] { SimuladorDePrestamos(); }},
        {"mnuCalculadora", proc("mnuCalculadora"), "", "", [] { Module1::ActivarCalculadora(); }},
        // Web
        {"mnuActualizacionOnLine", proc("mnuActualizacionOnLine"), "Comprobando si hay nuevas versiones", "Comprobado Nuevas versiones",
         [this] {
             if (!Module1::ActualizarOnLine() && isLoaded()) SetResultado(QStringLiteral("Comprobación de nuevas versiones cancelada"));
         }},
        {"mnuWebForos", "", "", "", [] { AbrirPaginaWeb(PaginaWeb(QStringLiteral("foros.html"))); }},
        {"mnuWebFaq", "", "", "", [] { AbrirPaginaWeb(PaginaWeb(QStringLiteral("preguntas.html"))); }},
        // Ayuda
        {"mnuHelpContents", proc("mnuHelpContents"), "", "", [] { Ayuda::Contenido(); }},
        {"mnuHelpSearchForHelpOn", proc("mnuHelpSearchForHelpOn"), "", "", [this] { Ayuda::Buscar(this); }},
        {"mnuGracias", proc("mnuGracias"), "Agradecimientos", "",
         [this] {
             // A fresh thanks window each time, modal and owned by the main window.
             frmGracias gracias(this);
             gracias.exec();
         }},
        {"mnuHelpAbout", proc("mnuHelpAbout"), "Acerca De...", "",
         [] {
             // A fresh about window each time, modal and without owner.
             frmAbout about;
             about.exec();
         }},
    };
    // The eighteen listings, one command each.
    for (const Listados::Definicion& d : Listados::Definiciones())
        c.append({d.menu, QStringLiteral("frmMain.") + d.menu + QStringLiteral("_Click"), QString(), QString(),
                  [this, &d] { Listado::Imprimir(d, this); }});
    return c;
}

const ComandoMenu* frmMain::Comando(const QString& item) const {
    for (const ComandoMenu& c : m_comandos)
        if (c.item == item) return &c;
    return nullptr;
}

void frmMain::SetAccion(const QString& item, std::function<void()> accion) {
    for (ComandoMenu& c : m_comandos)
        if (c.item == item) c.accion = std::move(accion);
    ActualizarComandos();
}

void frmMain::ActualizarComandos() {
    for (const ComandoMenu& c : m_comandos) {
        if (QAction* action = findChild<QAction*>(c.item)) action->setEnabled(bool(c.accion));
    }
    for (const Boton& b : kBotones) {
        if (!b.key) continue;
        const ComandoMenu* c = Comando(QLatin1String(b.item));
        if (QAction* button = TBMain->Button(QLatin1String(b.key))) button->setEnabled(!c || bool(c->accion));
    }
}

void ComandoTerminado(const std::function<void()>& accion, const std::function<void(bool hecho)>& alTerminar) {
    // A command given up at another program's lock, or whose write the disk refused, has ended as
    // well: its window has closed and the program goes on, so what follows its end is done too,
    // knowing that the command was not.
    try {
        accion();
    } catch (const OperacionAbandonada&) {
        alTerminar(false);
        throw;
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked || EsFalloDeDisco(e)) alTerminar(false);
        throw;
    }
    alTerminar(true);
}

void frmMain::Click(const QString& item) {
    const ComandoMenu* found = Comando(item);
    if (!found || !found->accion) return;
    const ComandoMenu c = *found;  // the table may change while the command runs
    // A command that ended leaves its text after it; without one, a line that still says the
    // command is at work (it was refused, cancelled or done) goes back to the idle text. A result
    // the command wrote itself stays. A command given up at a lock or refused by the disk has not
    // done what its text after says ("Ejercicio Cambiado"): the line goes back to the idle text.
    const auto despues = [&](bool hecho) {
        if (!isLoaded()) return;
        if (!m_resultado.isEmpty()) SetEstado(m_resultado);
        else if (hecho && !c.despues.isEmpty()) SetEstado(c.despues);
        else if (!m_enCurso.isEmpty() && Estado() == m_enCurso) SetEstado(kEnEspera);
        m_enCurso.clear();
        m_resultado.clear();
    };
    m_enCurso.clear();
    m_resultado.clear();
    auto body = [&] {
        if (!c.antes.isEmpty()) SetEstadoEnCurso(c.antes);
        ComandoTerminado(c.accion, despues);
    };
    if (!c.proc.isEmpty()) {
        Guarded(c.proc.toUtf8().constData(), body);
        return;
    }
    GuardedBody(body);
}

void frmMain::mnuFileExit_Click() {
    unload();
    EndProgram(0);
}

void frmMain::mnuViewToolbar_Click() {
    TBMain->setVisible(findChild<QAction*>(QStringLiteral("mnuViewToolbar"))->isChecked());
    Module1::PosicionarPicture();
}

void frmMain::mnuViewStatusBar_Click() {
    sbStatusBar->setVisible(findChild<QAction*>(QStringLiteral("mnuViewStatusBar"))->isChecked());
    Module1::PosicionarPicture();
}

void frmMain::Toolbar1_ButtonClick(const QString& key) {
    Guarded("frmMain.Toolbar1_ButtonClick", [&] {
        for (const Boton& b : kBotones)
            if (b.key && key == QLatin1String(b.key)) {
                Click(QLatin1String(b.item));
                return;
            }
    });
}

// ---- Import of the first generation's database ------------------------------------------------

void frmMain::mnuImportarDatosVMDB_Click() {
    Importar::EleccionCuenta elector;
    if (!ModBD::ImportarDatosVMDB([&](QString& cuenta) { return elector.ElegirCuenta(cuenta); })) return;
    // Open windows showed the data that are gone, and the active year may no longer exist: the
    // windows close (as after a restore) and the year is fixed again as at start-up.
    DatosSustituidos();
}

void frmMain::DatosSustituidos() {
    CerrarOtrasVentanas();
    Module1::FijarEjercicio();
}

// ---- Bank statement import ----------------------------------------------------------------------

void frmMain::ImportarFicheroBancario() {
    FrmImportar2 dialogo;
    dialogo.exec();
    if (!dialogo.Resultado().isEmpty()) SetResultado(dialogo.Resultado());
}

// ---- Loan simulator ------------------------------------------------------------------------------

void frmMain::SimuladorDePrestamos() {
    frmSimulador::Mostrar();
    // The menus emptied the status line, and the simulator says nothing there while it is open.
    // When it closes the program waits again, unless a command has started meanwhile and is at
    // work (its own text stays until it ends).
    connect(&frmSimulador::instance(), &frmSimulador::Cerrado, this, &frmMain::SimuladorCerrado, Qt::UniqueConnection);
}

void frmMain::SimuladorCerrado() {
    if (isLoaded() && m_enCurso.isEmpty()) SetEstado(kEnEspera);
}

// ---- Entering entries --------------------------------------------------------------------------

void frmMain::IntroducirApuntes() {
    bool otro = true;
    while (otro) {
        SetEstadoEnCurso(QStringLiteral("Introducción de Apuntes"));
        frmNuevoApunte dialogo;
        dialogo.Form_Load();
        if (dialogo.CancelarCarga()) return;
        // Yesterday on the first entry of the run, then the date of the entry accepted last; a
        // date outside the active fiscal year is left out and the dialog keeps its own.
        frmNuevoApunte::PonerFecha(dialogo.dtFecha,
                                   UltimaFechaApunte.isValid() ? UltimaFechaApunte : Clock::instance().today().addDays(-1));
        // An account or concept deleted since stays unchosen: the dialog keeps its first entry.
        if (!UltimaCuentaApunte.isEmpty()) dialogo.ElegirCuenta(UltimaCuentaApunte);
        if (!UltimoConceptoApunte.isEmpty()) dialogo.ElegirConcepto(UltimoConceptoApunte);
        dialogo.exec();
        // An entry the disk refused: the user is told, and the dialog comes back with it.
        while (dialogo.Ok() && !Guardar(frmNuevoApunte::AvisoNoGuardado(), [&] { dialogo.Contabilizar(); })) dialogo.exec();
        if (dialogo.Ok()) {
            UltimaFechaApunte = dialogo.dtFecha->Value();
            UltimaCuentaApunte = dialogo.CmbCuentas->currentText();
            UltimoConceptoApunte = dialogo.cmbConceptos->currentText();
        }
        otro = dialogo.OTRO();
    }
}
