// The options dialog: what it shows from the settings, what enables "Aplicar", what "Aplicar"
// writes and in which order it reaches the running program (recorded instead of the main window).

#include "BloqueoAjeno.h"
#include "Captura.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/db/Schema.h"
#include "tools/DestinoOpciones.h"
#include "tools/frmOpciones.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <cerrno>
#include <map>

namespace {

// Section that holds the per-user options; every helper defaults to it, and only the Usuarios
// switch is looked up in kGeneral instead.
const QString kUsuario = QStringLiteral("DESCONOCIDO\\Settings");
// Shared section; the tests read only the Usuarios key from it, and clavesGuardadas counts its
// keys together with those of the user section.
const QString kGeneral = QStringLiteral("Settings");

// Records what applying the options asks of the running program, and which option keys were
// already written when the first of those calls came.
class DestinoGrabado : public DestinoOpciones {
public:
    // Each call in the order it arrives, as text such as "Barra 0 1". Tests compare the whole list
    // or look for one entry, and clear it between runs because the recorder lives as long as the
    // fixture.
    QStringList llamadas;
    // Appended to whenever a call arrives while llamadas is empty. Clearing llamadas therefore
    // makes the next run add its keys to this list again rather than replace them.
    QStringList clavesAlAplicar;

    void AbrirConexion() override { anotar(QStringLiteral("AbrirConexion")); }
    // Only the pixmap's size is recorded. An empty pixmap shows up as "CargarFondo 0x0", which is
    // how removing the picture is seen.
    void CargarFondo(const QPixmap& p) override { anotar(QStringLiteral("CargarFondo %1x%2").arg(p.width()).arg(p.height())); }
    void PosicionarFondo(const QString& posicion) override { anotar(QStringLiteral("PosicionarFondo ") + posicion); }
    void MenuForeColor(qint32 c) override { anotar(QStringLiteral("ForeColor %1").arg(c)); }
    void MenuSelectColor(qint32 c) override { anotar(QStringLiteral("SelectColor %1").arg(c)); }
    void MenuFullSelect(bool on) override { anotar(QStringLiteral("FullSelect %1").arg(on)); }
    void MenuComplexChecks(bool on) override { anotar(QStringLiteral("ComplexChecks %1").arg(on)); }
    void MenuRightToLeft(bool on) override { anotar(QStringLiteral("RightToLeft %1").arg(on)); }
    // The two styles are recorded in argument order. After OptBarFlat and OptButFlat the test
    // expects "Barra 0 1", matching the stored ToolBarStyle 0 and ButtonsStyle 1.
    void BarraHerramientas(int appearance, int buttonStyle) override {
        anotar(QStringLiteral("Barra %1 %2").arg(appearance).arg(buttonStyle));
    }
    void FormatosMonedas() override { anotar(QStringLiteral("FormatosMonedas")); }

private:
    // The settings are read before the call is appended, so the snapshot shows the stored keys as
    // they stood when the program was first asked for anything. That is what lets the order test
    // prove every key was written before any option was applied.
    void anotar(const QString& llamada) {
        if (llamadas.isEmpty())
            for (const auto& [clave, valor] : SettingsStore::GetAllSettings(QStringLiteral("Velmora"), kUsuario)) clavesAlAplicar << clave;
        llamadas << llamada;
    }
};

// Every key "Aplicar" writes in the user's section.
const QStringList kClavesUsuario = {"BaseDeDatos",  "Picture",      "Ejercicios",       "Recordatorio",     "Posicion",
                                    "ForeColor",    "SelectColor",  "FullSelect",       "ComplexChecks",    "RightToLeft",
                                    "ToolBarStyle", "ButtonsStyle", "SimboloMonedaAlt", "FactorConversion", "MonedaAlternativa",
                                    "DecimalesAlt", "ColocarAlt"};

// Each test gets a fresh TestDatabase, a fresh recorder and no dialog. Tests reset dlg before
// reopening, so each case sees the settings as stored rather than the state left by the previous
// dialog.
class OpcionesTest : public ::testing::Test {
protected:
    // The "<ninguno>" default marks a key that was never written. Tests compare against it to
    // prove nothing was saved, which an empty value could not show.
    QString ajuste(const QString& clave, const QString& seccion = kUsuario) const {
        return SettingsStore::GetSetting(QStringLiteral("Velmora"), seccion, clave, QStringLiteral("<ninguno>"));
    }
    void guardar(const QString& clave, const QString& valor, const QString& seccion = kUsuario) const {
        SettingsStore::SaveSetting(QStringLiteral("Velmora"), seccion, clave, valor);
    }
    // Sums the keys of the two sections the dialog writes. A result of 0 after accepting an
    // unchanged dialog shows that neither section was touched.
    int clavesGuardadas() const {
        return int(SettingsStore::GetAllSettings(QStringLiteral("Velmora"), kUsuario).size() +
                   SettingsStore::GetAllSettings(QStringLiteral("Velmora"), kGeneral).size());
    }

    // Opens the dialog as the main menu does (loaded, then shown).
    void abrir() {
        // A new dialog replaces any earlier one, which unique_ptr deletes. It is given the
        // recorder, so the options it applies land in destino.
        dlg = std::make_unique<frmOpciones>(destino);
        // Form_Load runs before show, so the controls already hold the stored values when the
        // tests look at them, and loading must leave Aplicar off.
        dlg->Form_Load();
        dlg->show();
        // Waits until the window is active, so that later key clicks and focus checks reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // An enabled Aplicar is the tests' only sign that the dialog holds changes not yet applied.
    bool aplicarActivo() const { return dlg->cmdApply->isEnabled(); }
    // Shows a page (0 Entorno, 1 Menu, 2 Moneda): only the shown page's controls can be used.
    void ir(int pagina) const { dlg->tbsOptions->setCurrentIndex(pagina); }
    template <typename T>
    T* control(const QString& nombre) const {
        // Looks a control up by object name, so a table of cases can name it as text. A missing
        // control fails the check and yields null, which callers assert against before using it.
        T* c = dlg->findChild<T*>(nombre);
        EXPECT_NE(c, nullptr) << nombre.toStdString();
        return c;
    }
    // A second Velmora database in the program folder.
    QString otraBase(const QString& nombre) const {
        // The file lies in the test's program folder, so it can be offered to the dialog as
        // another database.
        const QString ruta = db.path(nombre);
        // A separate connection named OtraBase, so the schema is created without using the
        // program's connection, which a later check still expects on VMDB2.mdb.
        DbConnection otra(QStringLiteral("OtraBase"));
        Schema::CreateDatabase(otra, ruta);
        // Closed before returning; only the file at ruta is kept.
        otra.Close();
        return ruta;
    }
    QString imagen(const QString& nombre) const {
        // A 30 by 20 image, so a successful load is recorded as "CargarFondo 30x20".
        QImage i(30, 20, QImage::Format_RGB32);
        i.fill(Qt::darkCyan);
        const QString ruta = db.path(nombre);
        // Saved as BMP whatever extension the name has. A failed save fails the current test, but
        // the path is still returned.
        EXPECT_TRUE(i.save(ruta, "BMP"));
        return ruta;
    }
    // Saves a picture of the dialog as it now looks under the given file name.
    void captura(const char* nombre) const { GuardarCaptura(dlg.get(), nombre); }

    // Declared first, so it is destroyed last, after the dialog that reads its settings and files.
    TestDatabase db;
    DestinoGrabado destino;
    // Declared last, so it is destroyed before the recorder the dialog holds.
    std::unique_ptr<frmOpciones> dlg;
};

}  // namespace

TEST_F(OpcionesTest, WithNoSettingsTheDefaultsShow) {
    abrir();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Opciones"));
    // With no BaseDeDatos stored, the shown path is the program folder with VMDB2.mdb appended
    // directly to it.
    EXPECT_EQ(dlg->txtBaseDeDatos->text(), db.programFolder() + QStringLiteral("VMDB2.mdb"));
    EXPECT_TRUE(dlg->TxtMapaDeBits->text().isEmpty());
    EXPECT_EQ(dlg->cmbPosicion->currentText(), QStringLiteral("Centrado"));
    EXPECT_FALSE(dlg->chkUsuarios->isChecked());
    EXPECT_TRUE(dlg->chkEjercicios->isChecked());
    EXPECT_FALSE(dlg->chkRecordatorio->isChecked());
    // Default menu colours are the OptMNegro and OptSAzul options. They match ColorMenu 0 and
    // ColorSeleccion 16711680, which are checked below.
    EXPECT_TRUE(dlg->OptMNegro->isChecked());
    EXPECT_TRUE(dlg->OptSAzul->isChecked());
    EXPECT_TRUE(dlg->chkFullSelect->isChecked());
    EXPECT_TRUE(dlg->chkComplexChecks->isChecked());
    EXPECT_FALSE(dlg->chkRightToLeft->isChecked());
    EXPECT_TRUE(dlg->OptBar3d->isChecked());
    EXPECT_TRUE(dlg->OptBut3d->isChecked());
    EXPECT_FALSE(dlg->chkMonedaAlt->isChecked());
    EXPECT_TRUE(dlg->txtSimboloMonedaALT->text().isEmpty());
    EXPECT_EQ(dlg->txtFactorConversion->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg->cmbDecimalesALT->currentText(), QStringLiteral("0"));
    // Index 1 is the default placement; the "Después" case later clicks this same option.
    EXPECT_TRUE(dlg->OptColocarALT[1]->isChecked());
    // The alternative currency boxes are checked with page 2 shown. With chkMonedaAlt off they
    // stay disabled, while cmdExplicacion stays enabled.
    ir(2);
    EXPECT_FALSE(dlg->txtSimboloMonedaALT->isEnabled());
    EXPECT_FALSE(dlg->cmbDecimalesALT->isEnabled());
    EXPECT_FALSE(dlg->txtFactorConversion->isEnabled());
    EXPECT_TRUE(dlg->cmdExplicacion->isEnabled());
    // Loading the stored values must not itself count as a change.
    EXPECT_FALSE(aplicarActivo());
    EXPECT_EQ(dlg->ColorMenu, 0);
    EXPECT_EQ(dlg->ColorSeleccion, 16711680);
    // The main currency is shown, never edited.
    EXPECT_EQ(dlg->txtSimboloMonedaPRI->text(), QStringLiteral("€"));
    EXPECT_EQ(dlg->cmbDecimalesPRI->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(dlg->txtSimboloMonedaPRI->isEnabled());
    EXPECT_FALSE(dlg->cmbDecimalesPRI->isEnabled());
    EXPECT_EQ(dlg->fraMonedaPrincipal->title(), QStringLiteral("Moneda Principal: (Euro, siempre con formato español)"));
    // Tabs and pages.
    ASSERT_EQ(dlg->tbsOptions->count(), 3);
    EXPECT_EQ(dlg->tbsOptions->tabText(0), QStringLiteral("Entorno"));
    EXPECT_EQ(dlg->tbsOptions->tabToolTip(1), QStringLiteral("Opciones del Menu"));
    EXPECT_EQ(dlg->tbsOptions->tabText(2), QStringLiteral("Moneda"));
    ir(0);
    EXPECT_EQ(dlg->tbsOptions->currentIndex(), 0);
    // The shown page sits at x 14 and is enabled, while a hidden page is moved to a negative x and
    // disabled. CtrlTabGoesToTheNextTab checks the same for every page.
    EXPECT_EQ(dlg->picOptions[0]->x(), 14);
    EXPECT_TRUE(dlg->picOptions[0]->isEnabled());
    EXPECT_LT(dlg->picOptions[1]->x(), 0);
    EXPECT_FALSE(dlg->picOptions[1]->isEnabled());
    // 13 on the first page; the value follows the page, as the Ctrl+Tab test shows with 13 plus
    // the page index.
    EXPECT_EQ(dlg->property("HelpContextID").toInt(), 13);
    captura("opciones_entorno.png");
    // Pictures of the other two pages. setCurrentIndex here does the same as ir.
    for (int p : {1, 2}) {
        dlg->tbsOptions->setCurrentIndex(p);
        captura(p == 1 ? "opciones_menu.png" : "opciones_moneda.png");
    }
}

TEST_F(OpcionesTest, StoredValuesShowInTheControls) {
    // Besides the plain cases, the table covers some mappings. ForeColor 12345 matches no option
    // and shows OptMNegro. ToolBarStyle 7 shows flat, as 0 does. Colocar alone is read when
    // ColocarAlt is absent. ColocarAlt 2 selects option 1.
    struct Case {
        const char* clave;
        const char* valor;
        const char* control;
        bool marcado;  // for check boxes and options
    } cases[] = {
        {"Usuarios", "1", "chkUsuarios", true},
        {"Ejercicios", "0", "chkEjercicios", false},
        {"Recordatorio", "1", "chkRecordatorio", true},
        {"ForeColor", "255", "optMRojo", true},
        {"ForeColor", "65280", "OptMVerde", true},
        {"ForeColor", "16711680", "OptMAzul", true},
        {"ForeColor", "12345", "OptMNegro", true},
        {"SelectColor", "0", "OptSNegro", true},
        {"SelectColor", "255", "OptSRojo", true},
        {"FullSelect", "0", "chkFullSelect", false},
        {"ComplexChecks", "0", "chkComplexChecks", false},
        {"RightToLeft", "1", "chkRightToLeft", true},
        {"ToolBarStyle", "0", "OptBarFlat", true},
        {"ToolBarStyle", "7", "OptBarFlat", true},
        {"ButtonsStyle", "1", "OptButFlat", true},
        {"ColocarAlt", "0", "OptColocarALT_0", true},
        {"Colocar", "0", "OptColocarALT_0", true},
        {"ColocarAlt", "2", "OptColocarALT_1", true},
        {"MonedaAlternativa", "1", "chkMonedaAlt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clave) + "=" + c.valor);
        // Usuarios alone lives in the shared section; every other key in the table is per user.
        const QString seccion = QLatin1String(c.clave) == QLatin1String("Usuarios") ? kGeneral : kUsuario;
        guardar(QLatin1String(c.clave), QLatin1String(c.valor), seccion);
        abrir();
        // The placement options are found as OptColocarALT_0 and _1, so the array's controls must
        // carry those object names.
        auto* boton = control<QAbstractButton>(QLatin1String(c.control));
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(boton->isChecked(), c.marcado);
        EXPECT_FALSE(aplicarActivo());
        // Closing the dialog and deleting the key before the next case means each case sees only
        // its own key. Without this, for example, Ejercicios 0 would stay in force for the cases
        // after it.
        dlg.reset();
        SettingsStore::DeleteSetting(QStringLiteral("Velmora"), seccion, QLatin1String(c.clave));
    }
    // Texts, the old keys as fallbacks, and the alternative currency switched on.
    guardar("BaseDeDatos", "/datos/casa.mdb");
    guardar("Picture", "/fotos/playa.jpg");
    guardar("Posicion", "mosaico grande");
    // SimboloMoneda and Decimales are the names without the Alt suffix. They are expected in the
    // alternative currency boxes because no Alt keys are stored.
    guardar("SimboloMoneda", "Pts");
    guardar("Decimales", "3");
    // The factor is shown as the stored text, with its comma unchanged.
    guardar("FactorConversion", "166,386");
    guardar("MonedaAlternativa", "1");
    abrir();
    EXPECT_EQ(dlg->txtBaseDeDatos->text(), QStringLiteral("/datos/casa.mdb"));
    EXPECT_EQ(dlg->TxtMapaDeBits->text(), QStringLiteral("/fotos/playa.jpg"));
    // A layout that is not in the list still shows as stored, because the box is editable.
    EXPECT_EQ(dlg->cmbPosicion->currentText(), QStringLiteral("mosaico grande"));
    EXPECT_EQ(dlg->txtSimboloMonedaALT->text(), QStringLiteral("Pts"));
    EXPECT_EQ(dlg->cmbDecimalesALT->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dlg->txtFactorConversion->text(), QStringLiteral("166,386"));
    ir(2);
    // With the switch stored as on, all four currency controls start enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{dlg->txtSimboloMonedaALT, dlg->cmbDecimalesALT, dlg->txtFactorConversion, dlg->cmdExplicacion})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Even with the boxes enabled by a stored value, nothing is pending.
    EXPECT_FALSE(aplicarActivo());
}

TEST_F(OpcionesTest, EachChangeEnablesAplicar) {
    // Typing into the layout's text does not light Aplicar; only a choice from its list, sent as
    // the activated signal, does. Changing the tab is not a change either.
    struct Case {
        const char* name;
        int pagina;
        std::function<void(frmOpciones&)> cambio;
        bool activa;
    } cases[] = {
        {"chkRecordatorio", 0, [](frmOpciones& d) { d.chkRecordatorio->click(); }, true},
        {"chkEjercicios", 0, [](frmOpciones& d) { d.chkEjercicios->click(); }, true},
        {"chkUsuarios", 0, [](frmOpciones& d) { d.chkUsuarios->click(); }, true},
        {"chkFullSelect", 1, [](frmOpciones& d) { d.chkFullSelect->click(); }, true},
        {"chkComplexChecks", 1, [](frmOpciones& d) { d.chkComplexChecks->click(); }, true},
        {"chkRightToLeft", 1, [](frmOpciones& d) { d.chkRightToLeft->click(); }, true},
        {"typing a database path", 0, [](frmOpciones& d) { QTest::keyClicks(d.txtBaseDeDatos, "x"); }, true},
        {"typing a picture path", 0, [](frmOpciones& d) { QTest::keyClicks(d.TxtMapaDeBits, "x"); }, true},
        {"a layout from the list", 0, [](frmOpciones& d) { emit d.cmbPosicion->activated(0); }, true},
        {"a layout typed", 0, [](frmOpciones& d) { QTest::keyClicks(d.cmbPosicion->lineEdit(), "x"); }, false},
        {"OptBarFlat", 1, [](frmOpciones& d) { d.OptBarFlat->click(); }, true},
        {"OptButFlat", 1, [](frmOpciones& d) { d.OptButFlat->click(); }, true},
        {"OptBut3d", 1, [](frmOpciones& d) { d.OptBut3d->click(); }, true},
        {"Antes", 2, [](frmOpciones& d) { d.OptColocarALT[0]->click(); }, true},
        {"Después", 2, [](frmOpciones& d) { d.OptColocarALT[1]->click(); }, true},
        {"chkMonedaAlt", 2, [](frmOpciones& d) { d.chkMonedaAlt->click(); }, true},
        {"the symbol", 2, [](frmOpciones& d) { d.txtSimboloMonedaALT->setText(QStringLiteral("$")); }, true},
        {"the factor", 2, [](frmOpciones& d) { d.txtFactorConversion->setText(QStringLiteral("2")); }, true},
        {"the decimals", 2, [](frmOpciones& d) { emit d.cmbDecimalesALT->activated(2); }, true},
        {"a tab", 0, [](frmOpciones& d) { d.tbsOptions->setCurrentIndex(2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        abrir();
        // The page is shown first because controls on hidden pages are disabled, and click() on a
        // disabled button does nothing.
        ir(c.pagina);
        c.cambio(*dlg);
        EXPECT_EQ(aplicarActivo(), c.activa);
        // A fresh dialog per case, so the case before cannot have already lit Aplicar.
        dlg.reset();
    }
    // The colour options also set the colour to write.
    abrir();
    ir(1);
    dlg->OptMVerde->click();
    dlg->OptSRojo->click();
    // The colour options set ColorMenu and ColorSeleccion at once, before Aplicar. OptMVerde gives
    // 65280 and OptSRojo gives 255, the values the stored-values test maps back to these options.
    EXPECT_EQ(dlg->ColorMenu, 65280);
    EXPECT_EQ(dlg->ColorSeleccion, 255);
    EXPECT_TRUE(aplicarActivo());
}

TEST_F(OpcionesTest, AplicarWritesEveryKeyAndThenAppliesInOrder) {
    // A stored ForeColor that matches no option. It must be written back and applied as 12345, not
    // replaced by the value of the OptMNegro option it shows as.
    guardar("ForeColor", "12345");
    const QString fondo = imagen(QStringLiteral("fondo.bmp"));
    abrir();
    dlg->TxtMapaDeBits->setText(fondo);
    dlg->chkRecordatorio->click();
    dlg->chkEjercicios->click();
    // setCurrentIndex alone is not taken as a change, so activated is emitted as a choice from the
    // list would. Index 0 is what gets written as "Mosaico".
    dlg->cmbPosicion->setCurrentIndex(0);
    emit dlg->cmbPosicion->activated(0);
    ir(1);
    dlg->OptSVerde->click();
    dlg->chkRightToLeft->click();
    dlg->OptBarFlat->click();
    dlg->OptButFlat->click();
    ir(2);
    dlg->chkMonedaAlt->click();
    dlg->txtSimboloMonedaALT->setText(QStringLiteral("Pts"));
    dlg->txtFactorConversion->setText(QStringLiteral("166,386"));
    // Set without the activated signal; it is still written as "2" because Aplicar writes every
    // key, as the expected map shows.
    dlg->cmbDecimalesALT->setCurrentIndex(2);
    dlg->OptColocarALT[0]->click();
    dlg->cmdApply->click();

    // Seventeen user keys, the same set as kClavesUsuario. BaseDeDatos is written with the default
    // path, even though it was never edited.
    const std::map<QString, QString> esperado = {
        {"BaseDeDatos", db.programFolder() + "VMDB2.mdb"},
        {"Picture", fondo},
        {"Ejercicios", "0"},
        {"Recordatorio", "1"},
        {"Posicion", "Mosaico"},
        {"ForeColor", "12345"},
        {"SelectColor", "65280"},
        {"FullSelect", "1"},
        {"ComplexChecks", "1"},
        {"RightToLeft", "1"},
        {"ToolBarStyle", "0"},
        {"ButtonsStyle", "1"},
        {"SimboloMonedaAlt", "Pts"},
        {"FactorConversion", "166,386"},
        {"MonedaAlternativa", "1"},
        {"DecimalesAlt", "2"},
        {"ColocarAlt", "0"},
    };
    for (const auto& [clave, valor] : esperado) EXPECT_EQ(ajuste(clave), valor) << clave.toStdString();
    // Usuarios left unticked is written as "0" in the shared section.
    EXPECT_EQ(ajuste("Usuarios", kGeneral), QStringLiteral("0"));
    // The path did not change: the connection is left as it is.
    EXPECT_EQ(destino.llamadas, (QStringList{"CargarFondo 30x20", "PosicionarFondo Mosaico", "ForeColor 12345", "SelectColor 65280",
                                             "FullSelect 1", "ComplexChecks 1", "RightToLeft 1", "Barra 0 1", "FormatosMonedas"}));
    // Everything was written before anything was applied.
    QStringList antes = destino.clavesAlAplicar;
    antes.sort();
    QStringList todas = kClavesUsuario;
    todas.sort();
    EXPECT_EQ(antes, todas);
    // Aplicar turns itself off after a successful apply.
    EXPECT_FALSE(aplicarActivo());

    // A second run writes the same again, whatever changed.
    destino.llamadas.clear();
    // Only FullSelect changes, yet the same nine calls come again and ForeColor keeps 12345.
    ir(1);
    dlg->chkFullSelect->click();
    dlg->cmdApply->click();
    EXPECT_EQ(ajuste("FullSelect"), QStringLiteral("0"));
    EXPECT_EQ(ajuste("ForeColor"), QStringLiteral("12345"));
    EXPECT_EQ(destino.llamadas.size(), 9);
}

TEST_F(OpcionesTest, ANewDatabaseMustBeAVelmoraDatabase) {
    // A real schema file; this is the one case expected to be accepted.
    const QString otra = otraBase(QStringLiteral("otra.mdb"));
    QFile texto(db.path(QStringLiteral("texto.mdb")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    // A .mdb name with text inside, so the extension alone must not make a file valid.
    texto.write("esto no es una base de datos");
    texto.close();
    struct Case {
        const char* name;
        QString ruta;
        bool valida;
    } cases[] = {
        {"another Velmora database", otra, true},
        {"a file that does not exist", db.path(QStringLiteral("no.mdb")), false},
        {"a text file", texto.fileName(), false},
        {"a folder", db.programFolder(), false},
        {"empty", QString(), false},
    };
    // The stored path each case starts from. A refused path falls back to it, both in the setting
    // and in the box.
    const QString actual = db.programFolder() + QStringLiteral("VMDB2.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting, recorder and prompter are reset per case, since a valid case changes
        // BaseDeDatos and leaves calls and messages behind.
        guardar("BaseDeDatos", actual);
        destino.llamadas.clear();
        db.prompter.clear();
        abrir();
        dlg->txtBaseDeDatos->setText(c.ruta);
        dlg->cmdApply->click();
        if (c.valida) {
            EXPECT_TRUE(db.prompter.calls.isEmpty());
            EXPECT_EQ(ajuste("BaseDeDatos"), c.ruta);
            ASSERT_FALSE(destino.llamadas.isEmpty());
            // Reconnecting comes first, before the picture and menu calls.
            EXPECT_EQ(destino.llamadas.first(), QStringLiteral("AbrirConexion"));
        } else {
            // Exactly one message naming the refused path, the empty path included.
            ASSERT_EQ(db.prompter.messageCount(), 1);
            EXPECT_TRUE(db.prompter.messages()[0].startsWith(
                QStringLiteral("El archivo indicado no existe o no es una base de datos de Velmora:\r\n") + c.ruta + "\r\n"));
            EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
            EXPECT_EQ(ajuste("BaseDeDatos"), actual);
            EXPECT_EQ(dlg->txtBaseDeDatos->text(), actual);
            // No reconnection is asked for, but the remaining calls run through to the end.
            EXPECT_FALSE(destino.llamadas.contains(QStringLiteral("AbrirConexion")));
            // The other options are applied all the same.
            EXPECT_EQ(destino.llamadas.last(), QStringLiteral("FormatosMonedas"));
            EXPECT_EQ(ajuste("Ejercicios"), QStringLiteral("1"));
        }
        EXPECT_FALSE(aplicarActivo());
        dlg.reset();
    }
    // The program's own connection was never touched.
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), QFileInfo(actual).absoluteFilePath());
}

// Another program holds the new database while it is checked, and the user gives up waiting: the
// words say so, not that it is no database of Velmora, and the current one stays, as for a file
// refused.
TEST_F(OpcionesTest, ANewDatabaseAnotherProgramHoldsIsToldAsSuch) {
    const QString otra = otraBase(QStringLiteral("otra.mdb"));
    const QString actual = db.programFolder() + QStringLiteral("VMDB2.mdb");
    guardar("BaseDeDatos", actual);
    // The question the waiting code asks about a locked file. The prompter answers Cancel to it
    // and 0 to any other message.
    const QString pregunta = EsperaBloqueo::TextoBloqueada(otra);
    db.prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : 0); };
    abrir();
    dlg->txtBaseDeDatos->setText(otra);
    {
        // The foreign lock lasts only through the click and is released at the closing brace.
        BloqueoAjeno otro(otra);
        dlg->cmdApply->click();
    }
    // Two messages in order: the wait question, then the notice that the change was dropped. There
    // is no "not a Velmora database" message.
    EXPECT_EQ(db.prompter.messages(),
              (QStringList{pregunta, QStringLiteral("Otro programa está usando la base de datos:\r\n") + otra +
                                         QStringLiteral("\r\n\r\nSe ha dejado de esperar a que termine y no se ha cambiado a ella.\r\n\r\n"
                                                        "Se sigue usando la base de datos actual.")}));
    EXPECT_EQ(ajuste("BaseDeDatos"), actual);
    EXPECT_EQ(dlg->txtBaseDeDatos->text(), actual);
    EXPECT_FALSE(destino.llamadas.contains(QStringLiteral("AbrirConexion")));
}

TEST_F(OpcionesTest, APictureThatCannotBeReadKeepsTheOldOne) {
    const QString buena = imagen(QStringLiteral("buena.bmp"));
    guardar("Picture", buena);
    QFile mala(db.path(QStringLiteral("mala.jpg")));
    ASSERT_TRUE(mala.open(QIODevice::WriteOnly));
    mala.write("no es una imagen");
    mala.close();
    // Three ways of failing: content that is no image, a missing file, and a missing folder.
    for (const QString& ruta : {mala.fileName(), db.path(QStringLiteral("no.jpg")), db.path(QStringLiteral("no/esta.jpg"))}) {
        SCOPED_TRACE(ruta.toStdString());
        destino.llamadas.clear();
        db.prompter.clear();
        abrir();
        dlg->TxtMapaDeBits->setText(ruta);
        dlg->cmdApply->click();
        ASSERT_EQ(db.prompter.messageCount(), 1);
        EXPECT_EQ(db.prompter.messages()[0], QStringLiteral("No se puede leer la imagen de fondo:\r\n") + ruta +
                                                 QStringLiteral("\r\n\r\nSe mantiene la imagen de fondo actual."));
        EXPECT_EQ(ajuste("Picture"), buena);
        // The box goes back to the old path as well, not only the stored setting.
        EXPECT_EQ(dlg->TxtMapaDeBits->text(), buena);
        EXPECT_FALSE(destino.llamadas.join(' ').contains(QStringLiteral("CargarFondo")));
        // The layout is still applied, with the default Centrado, although the picture was not
        // loaded.
        EXPECT_TRUE(destino.llamadas.contains(QStringLiteral("PosicionarFondo Centrado")));
        dlg.reset();
    }
    // An empty path removes the picture.
    destino.llamadas.clear();
    abrir();
    dlg->TxtMapaDeBits->clear();
    dlg->cmdApply->click();
    // An empty string comes back rather than "<ninguno>", so the key is written with an empty
    // value, not deleted.
    EXPECT_EQ(ajuste("Picture"), QString());
    // The empty pixmap is loaded first and recorded as 0x0.
    EXPECT_EQ(destino.llamadas.first(), QStringLiteral("CargarFondo 0x0"));
}

TEST_F(OpcionesTest, LoginsNeedAProgramUser) {
    // Ticked with no program user: told, cleared, not written; the rest is applied.
    abrir();
    dlg->chkUsuarios->click();
    dlg->chkRecordatorio->click();
    dlg->cmdApply->click();
    ASSERT_EQ(db.prompter.messageCount(), 1);
    EXPECT_EQ(db.prompter.messages()[0], QStringLiteral("No hay ningún usuario. Introduzca algún usuario en el Mantenimiento \r\n"
                                                        "de usuarios del Menú Herramientas, para activar esta opción."));
    EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly | Vb::Information);
    EXPECT_FALSE(dlg->chkUsuarios->isChecked());
    // "<ninguno>" shows the key was not written at all, not even as "0".
    EXPECT_EQ(ajuste("Usuarios", kGeneral), QStringLiteral("<ninguno>"));
    EXPECT_EQ(ajuste("Recordatorio"), QStringLiteral("1"));
    EXPECT_EQ(destino.llamadas.last(), QStringLiteral("FormatosMonedas"));
    EXPECT_FALSE(aplicarActivo());

    // With a program user it is written; cleared, "0" is written either way.
    guardar("ANA", "hash", QStringLiteral("Usuarios"));
    // The same dialog is still open; the earlier apply unticked the box, so this click ticks it.
    dlg->chkUsuarios->click();
    dlg->cmdApply->click();
    EXPECT_EQ(ajuste("Usuarios", kGeneral), QStringLiteral("1"));
    dlg->chkUsuarios->click();
    dlg->cmdApply->click();
    EXPECT_EQ(ajuste("Usuarios", kGeneral), QStringLiteral("0"));
    // With the user removed and the box already unticked, the next apply writes "0" again with no
    // new message. Only ticking with no user brings the message.
    SettingsStore::DeleteSetting(QStringLiteral("Velmora"), QStringLiteral("Usuarios"), QStringLiteral("ANA"));
    dlg->chkEjercicios->click();
    dlg->cmdApply->click();
    EXPECT_EQ(ajuste("Usuarios", kGeneral), QStringLiteral("0"));
    EXPECT_EQ(db.prompter.messageCount(), 1);
}

TEST_F(OpcionesTest, ChoosingTheDatabaseFile) {
    struct Case {
        const char* elegido;
        int respuesta;  // 0: no question expected
        bool cambia;
    } cases[] = {
        {"/datos/vmdb2.mdb", 0, true},      {"/otros/VMDB2.MDB", 0, true},      {"/x/Vmdb2.Mdb", 0, true},
        {"/datos/casa.mdb", Vb::No, false}, {"/datos/casa.mdb", Vb::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.elegido) + " " + std::to_string(c.respuesta));
        db.prompter.clear();
        abrir();
        const QString antes = dlg->txtBaseDeDatos->text();
        // answerText sets the path the file chooser returns; answer sets the reply to the yes/no
        // question that may follow.
        db.prompter.answerText(QLatin1String(c.elegido));
        if (c.respuesta) db.prompter.answer(c.respuesta);
        dlg->cmdExplorarBD->click();
        // The first call is the open-file chooser, with its filter written as description and
        // pattern pairs separated by bars.
        ASSERT_EQ(db.prompter.calls.first().kind, PromptCall::OpenFile);
        EXPECT_EQ(db.prompter.calls.first().prompt,
                  QStringLiteral("Archivos de Bases de Datos (*.mdb)|*.mdb|Todos los Archivos (*.*)|*.*"));
        ASSERT_EQ(db.prompter.messageCount(), c.respuesta ? 1 : 0);
        if (c.respuesta) {
            // calls[1] because the question comes after the chooser.
            EXPECT_EQ(db.prompter.calls[1].style, Vb::YesNo | Vb::Information);
            EXPECT_TRUE(
                db.prompter.messages()[0].startsWith(QStringLiteral("La base de datos por defecto de Velmora, se llama VMDB2.MDB.\r\n")));
        }
        EXPECT_EQ(dlg->txtBaseDeDatos->text(), c.cambia ? QString::fromLatin1(c.elegido) : antes);
        // An accepted file counts as a change; a declined one does not.
        EXPECT_EQ(aplicarActivo(), c.cambia);
        dlg.reset();
    }
}

TEST_F(OpcionesTest, CancellingEitherFileChoiceChangesNothing) {
    for (bool baseDeDatosPrimero : {true, false}) {
        SCOPED_TRACE(baseDeDatosPrimero);
        db.prompter.clear();
        abrir();
        const QString base = dlg->txtBaseDeDatos->text(), fondo = dlg->TxtMapaDeBits->text();
        // Swapping the order cancels each chooser both first and second, so cancelling one is
        // shown to leave the other's box alone too.
        QPushButton* botones[] = {dlg->cmdExplorarBD, dlg->CmdExplorarBmp};
        if (!baseDeDatosPrimero) std::swap(botones[0], botones[1]);
        for (QPushButton* b : botones) b->click();  // no file chosen: cancelled
        // Two choosers asked and no message shown.
        EXPECT_EQ(db.prompter.calls.size(), 2);
        EXPECT_EQ(dlg->txtBaseDeDatos->text(), base);
        EXPECT_EQ(dlg->TxtMapaDeBits->text(), fondo);
        EXPECT_FALSE(aplicarActivo());
        dlg.reset();
    }
    // A picture chosen goes into its box and enables "Aplicar".
    abrir();
    db.prompter.answerText(QStringLiteral("/fotos/mar.gif"));
    dlg->CmdExplorarBmp->click();
    EXPECT_EQ(db.prompter.calls.last().prompt,
              QStringLiteral("Archivos de Gráficos (*.bmp; *.jpg; *.gif)|*.bmp;*.jpg;*.gif|Todos los Archivos (*.*)|*.*"));
    EXPECT_EQ(dlg->TxtMapaDeBits->text(), QStringLiteral("/fotos/mar.gif"));
    EXPECT_TRUE(aplicarActivo());
}

TEST_F(OpcionesTest, AceptarAppliesOnlyWhatChanged) {
    abrir();
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Aceptar with nothing changed writes no key in either section, and the recorder gets no call.
    EXPECT_EQ(clavesGuardadas(), 0);
    EXPECT_TRUE(destino.llamadas.isEmpty());
    dlg.reset();

    abrir();
    ir(1);
    // With one change, Aceptar writes the key and the calls run through to FormatosMonedas.
    dlg->chkRightToLeft->click();
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(ajuste("RightToLeft"), QStringLiteral("1"));
    EXPECT_EQ(destino.llamadas.last(), QStringLiteral("FormatosMonedas"));
    dlg.reset();

    // Cancelar, Esc and Enter on Cancelar write nothing.
    destino.llamadas.clear();
    // Three ways of cancelling: the button, Esc, and Return on the focused Cancelar.
    for (int via : {0, 1, 2}) {
        abrir();
        ir(1);
        dlg->chkRightToLeft->click();
        if (via == 1) QTest::keyClick(dlg.get(), Qt::Key_Escape);
        else if (via == 2) {
            // Focus goes to Cancelar so that Return is delivered to that button itself.
            dlg->cmdCancel->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dlg->cmdCancel, Qt::Key_Return);
        } else dlg->cmdCancel->click();
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_FALSE(dlg->isVisible());
        // Still "1" from the Aceptar above; the cancelled click, which would have written "0", was
        // not saved.
        EXPECT_EQ(ajuste("RightToLeft"), QStringLiteral("1"));
        dlg.reset();
    }
    EXPECT_TRUE(destino.llamadas.isEmpty());
}

TEST_F(OpcionesTest, AFactorThatIsNoNumberKeepsTheFocus) {
    // The switch is stored as on so that the factor box is enabled and can take the focus.
    guardar("MonedaAlternativa", "1");
    abrir();
    dlg->tbsOptions->setCurrentIndex(2);
    QLineEdit* factor = dlg->txtFactorConversion;
    factor->setFocus(Qt::OtherFocusReason);
    factor->selectAll();
    QTest::keyClicks(factor, "abc");
    // Each Tab out of the box with "abc" in it brings one more message and keeps the focus in the
    // box, the second try as well as the first.
    for (int intento = 1; intento <= 2; ++intento) {
        QTest::keyClick(factor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(db.prompter.messageCount(), intento);
        EXPECT_TRUE(factor->hasFocus());
    }
    ASSERT_GE(db.prompter.messageCount(), 1);
    EXPECT_EQ(db.prompter.messages()[0], QStringLiteral("Ha de introducir un valor numérico como factor de conversión."));
    EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
    // Nor can it be applied: the click that takes the focus from the box is refused, and so is Enter.
    const int antes = db.prompter.messageCount();
    // A real mouse click, which tries to move the focus first; the check refuses it, and nothing
    // is written.
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(db.prompter.messageCount(), antes + 1);
    EXPECT_TRUE(factor->hasFocus());
    QTest::keyClick(factor, Qt::Key_Return);
    EXPECT_EQ(db.prompter.messageCount(), antes + 2);
    // The one key is the MonedaAlternativa stored at the start.
    EXPECT_EQ(clavesGuardadas(), 1);  // only the one stored before
    EXPECT_EQ(ajuste("FactorConversion"), QStringLiteral("<ninguno>"));
    EXPECT_TRUE(dlg->isVisible());
    // Both decimal marks are numbers; the text is saved as typed.
    for (const char* texto : {"166,386", "166.386"}) {
        factor->selectAll();
        QTest::keyClicks(factor, texto);
        QTest::keyClick(factor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(factor->hasFocus());
        dlg->cmdApply->click();
        EXPECT_EQ(ajuste("FactorConversion"), QLatin1String(texto));
        // The focus returns to the box, so the next selectAll and typing replace this value.
        factor->setFocus(Qt::OtherFocusReason);
    }
    // Valid values bring no new messages.
    EXPECT_EQ(db.prompter.messageCount(), antes + 2);
}

TEST_F(OpcionesTest, CtrlTabGoesToTheNextTab) {
    abrir();
    QWidget* foco = dlg->chkRecordatorio;
    foco->setFocus(Qt::OtherFocusReason);
    // Starting on page 0, Ctrl+Tab goes to 1, then 2, wraps to 0, then 1.
    const int esperadas[] = {1, 2, 0, 1};
    for (int esperada : esperadas) {
        // Sent to whichever widget has the focus, as a user's key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dlg->tbsOptions->currentIndex(), esperada);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(dlg->picOptions[size_t(p)]->x() >= 0, p == esperada) << p;
            EXPECT_EQ(dlg->picOptions[size_t(p)]->isEnabled(), p == esperada) << p;
        }
        // HelpContextID follows the page: 13, 14, 15.
        EXPECT_EQ(dlg->property("HelpContextID").toInt(), 13 + esperada);
    }
    // No other combination moves the tabs.
    for (Qt::KeyboardModifiers mods : {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier}) {
        // Form_KeyDown reports false for Tab and Backtab combined with Ctrl+Shift or Ctrl+Alt.
        EXPECT_FALSE(dlg->Form_KeyDown(Qt::Key_Tab, mods));
        EXPECT_FALSE(dlg->Form_KeyDown(Qt::Key_Backtab, mods));
    }
    // Sent to the dialog as a real key event, Ctrl+Shift+Backtab leaves the page at 1, where the
    // loop ended.
    QTest::keyClick(dlg.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg->tbsOptions->currentIndex(), 1);
    // Moving between tabs never lights Aplicar.
    EXPECT_FALSE(aplicarActivo());
}

TEST_F(OpcionesTest, AlternativeCurrencySwitch) {
    abrir();
    ir(2);
    dlg->chkMonedaAlt->click();
    for (QWidget* w :
         std::initializer_list<QWidget*>{dlg->txtSimboloMonedaALT, dlg->cmbDecimalesALT, dlg->txtFactorConversion, dlg->cmdExplicacion})
        EXPECT_TRUE(w->isEnabled());
    dlg->txtSimboloMonedaALT->setText(QStringLiteral("$"));
    // Unticking disables the four controls but keeps the symbol that was typed.
    dlg->chkMonedaAlt->click();
    for (QWidget* w :
         std::initializer_list<QWidget*>{dlg->txtSimboloMonedaALT, dlg->cmbDecimalesALT, dlg->txtFactorConversion, dlg->cmdExplicacion})
        EXPECT_FALSE(w->isEnabled());
    // Switched off, the values are still written.
    dlg->cmdApply->click();
    EXPECT_EQ(ajuste("MonedaAlternativa"), QStringLiteral("0"));
    EXPECT_EQ(ajuste("SimboloMonedaAlt"), QStringLiteral("$"));
    // The factor's default "1" is written even with the switch off.
    EXPECT_EQ(ajuste("FactorConversion"), QStringLiteral("1"));
}

TEST_F(OpcionesTest, FreeTextLayoutIsSavedAsTyped) {
    abrir();
    dlg->cmbPosicion->lineEdit()->selectAll();
    // "centrado" in lower case, typed over the shown "Centrado". It is stored and applied as
    // typed, not matched to the list item.
    QTest::keyClicks(dlg->cmbPosicion->lineEdit(), "centrado");
    // Typing in the layout box does not light Aplicar, so another change is made to enable it.
    dlg->chkEjercicios->click();
    dlg->cmdApply->click();
    EXPECT_EQ(ajuste("Posicion"), QStringLiteral("centrado"));
    EXPECT_TRUE(destino.llamadas.contains(QStringLiteral("PosicionarFondo centrado")));
}

// Passing through the page with Tab changes nothing, so "Aplicar" stays off; the first real
// change lights it.
TEST_F(OpcionesTest, TabbingThroughThePageLightsNothing) {
    // The empty string stands for no stored layout, in which case the box is expected to show the
    // default Centrado.
    for (const char* guardada : {"", "Centrado", "Mosaico", "Diagonal"}) {
        SCOPED_TRACE(guardada);
        if (*guardada) guardar("Posicion", guardada);
        abrir();
        dlg->txtBaseDeDatos->setFocus(Qt::TabFocusReason);
        // Twelve Tabs walk through the page's controls, starting from the database box.
        for (int i = 0; i < 12; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Ends with a Tab out of the layout box, where a typed or chosen value could otherwise be
        // taken as a change.
        dlg->cmbPosicion->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(aplicarActivo());
        EXPECT_EQ(dlg->cmbPosicion->currentText(), QString::fromLatin1(*guardada ? guardada : "Centrado"));
        // Only the activated signal, as from a list choice, lights Aplicar.
        emit dlg->cmbPosicion->activated(2);  // a layout chosen from the list
        EXPECT_TRUE(aplicarActivo());
        dlg.reset();
    }
}

// A disk that refuses the settings file at any point of "Aplicar": the file stays byte for byte as
// it was (never some options stored and others not), nothing reaches the running program, and the
// dialog keeps what the user chose, "Aplicar" lit, for another try once there is room.
TEST_F(OpcionesTest, ADiskThatRefusesAplicarLeavesTheSettingsAsTheyWere) {
    guardar("ForeColor", "12345");
    abrir();
    ir(1);
    dlg->OptSVerde->click();
    dlg->chkRightToLeft->click();
    // The file SettingsStore keeps Velmora's settings in. Its bytes before any attempt are what
    // every refused attempt must leave behind.
    const QString ini = SettingsStore::fileFor(QStringLiteral("Velmora"));
    const QByteArray antes = ReadWholeFile(ini);
    int rechazadas = 0;
    bool hecho = false;
    // The disk takes a few more bytes each time, until the options go through.
    for (long long bytes = 0; !hecho && bytes < 40 * antes.size(); bytes += 48) {
        SCOPED_TRACE(bytes);
        {
            // Set up on the folder that holds the file, with the byte budget and ENOSPC as the
            // failure. It lasts only for this one click.
            DiscoQueFalla disco(QFileInfo(ini).path(), bytes, ENOSPC);
            dlg->cmdApply->click();
            // The apply has gone through only if the disk refused nothing.
            hecho = disco.rechazos() == 0;
        }
        if (hecho) break;
        ++rechazadas;
        // After a refusal the file is byte for byte the same, the recorder got nothing, and the
        // dialog still holds the choice.
        ASSERT_EQ(ReadWholeFile(ini), antes);
        EXPECT_TRUE(destino.llamadas.isEmpty());
        EXPECT_TRUE(aplicarActivo());
        EXPECT_TRUE(dlg->OptSVerde->isChecked());
    }
    ASSERT_TRUE(hecho);
    // At least one attempt must have been refused, or the loop would not have exercised a failing
    // disk at all.
    EXPECT_GT(rechazadas, 0);
    EXPECT_EQ(ajuste("SelectColor"), QStringLiteral("65280"));
    EXPECT_EQ(ajuste("RightToLeft"), QStringLiteral("1"));
    // Once the options go through, all nine calls come in that single apply.
    EXPECT_EQ(destino.llamadas.size(), 9);
}
