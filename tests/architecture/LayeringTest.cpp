// The folders of the program depend one way: utillib <- app/data <- app/widgets <- app/charts <- the
// subsystems' windows <- the main window and start-up <- main.cpp, and inside the data library its
// own folders stand one above the other (kDataFloors). This test reads every source of app/,
// utillib/ and ticker/ and fails on an include that points up the layers or up the data library's
// floors, on a widget or GUI header in a widget-free folder, on SQL text or database work in a
// folder of windows (windows call the data library), on Qt's SQL classes anywhere (the program
// reaches its database through SQLite's own interface, in app/data/db), on a circle between the
// subsystems' folders or between the data library's folders of one floor, on a printer's or PDF
// writer's file named anywhere but behind the one guard that checks it (widgets/SalidaImpresora),
// and on a folder the tables below do not know (so a new one is placed on purpose).

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>

namespace {

const QStringList kSubsystems = {"app/masterdata", "app/journal", "app/periodic", "app/budget", "app/tools"};

// The data library's folders, bottom first. A folder includes its own files and those of the
// floors below it, never one above; folders of one floor may use each other one way only.
const QList<QStringList> kDataFloors = {
    // What the database layer needs of the program: its name, the dialogs it asks through, the
    // texts of its messages, the procedures' names on the error stack.
    {"app/data/base"},
    // The connection, the schema, the rules every writer keeps.
    {"app/data/db"},
    // The program-wide state and services over the open database (Module1, ModBD, the error
    // policy, the protected files); the reports' designs, models and listings.
    {"app/data/program", "app/data/reports"},
    // The household's books.
    {"app/data/ledger"},
    // What works on the books.
    {"app/data/periodic", "app/data/budget", "app/data/charts", "app/data/statements", "app/data/loans", "app/data/backup",
     "app/data/legacy"},
};

struct Layer {
    QString folder;
    QStringList mayInclude;  // besides itself
    bool widgetFree = false;
};

QList<Layer> Layers() {
    const QStringList utilCore = {"utillib"};
    const QStringList util = {"utillib", "utillib/widgets"};
    const QStringList data = utilCore + QStringList{"app/data"};
    const QStringList widgets = util + QStringList{"ticker", "app/data", "app/widgets"};
    const QStringList charts = widgets + QStringList{"app/charts"};
    const QStringList windows = charts + kSubsystems;
    QList<Layer> layers = {
        {"utillib", {}, true},    {"utillib/widgets", utilCore, false}, {"ticker", {}, false},
        {"app/data", data, true}, {"app/widgets", widgets, false},      {"app/charts", charts, false},
    };
    for (const QString& s : kSubsystems) layers.append({s, windows, false});
    layers.append({"app/mainwindow", windows, false});
    // The reader of first-generation files, a program of its own that shares only the protocol's
    // header with the data library.
    layers.append({"app/lectormdb", data, true});
    layers.append({"app", windows + QStringList{"app/mainwindow"}, false});
    return layers;
}

// The layer folder a source file belongs to: "app/data/readers/N43.cpp" -> "app/data".
QString FolderOf(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2) return QString();
    if (parts[0] == QLatin1String("utillib"))
        return parts.size() > 2 && parts[1] == QLatin1String("widgets") ? QStringLiteral("utillib/widgets") : QStringLiteral("utillib");
    if (parts[0] == QLatin1String("app")) return parts.size() == 2 ? QStringLiteral("app") : QStringLiteral("app/") + parts[1];
    return parts[0];
}

// The data library's folder a source belongs to: "app/data/ledger/BDreg.cpp" -> "app/data/ledger";
// a file directly in app/data -> "app/data"; empty outside the data library.
QString DataFolderOf(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3 || parts[0] != QLatin1String("app") || parts[1] != QLatin1String("data")) return QString();
    return parts.size() == 3 ? QStringLiteral("app/data") : QStringLiteral("app/data/") + parts[2];
}

// The floor of a data folder (0 the lowest), -1 for a folder kDataFloors does not know.
int DataFloorOf(const QString& folder) {
    for (qsizetype i = 0; i < kDataFloors.size(); ++i)
        if (kDataFloors[i].contains(folder)) return int(i);
    return -1;
}

// Every circle of `edges` (folder -> the folders it includes), each reported once as "what: a -> b -> a".
void Circles(const QMap<QString, QSet<QString>>& edges, const QString& what, QStringList& out) {
    QStringList path;
    QSet<QString> done;
    std::function<void(const QString&)> visit = [&](const QString& f) {
        if (const qsizetype at = path.indexOf(f); at >= 0) {
            out << what + QStringLiteral(": ") + (path.mid(at) + QStringList{f}).join(QStringLiteral(" -> "));
            return;
        }
        if (done.contains(f)) return;
        path << f;
        for (const QString& next : edges.value(f)) visit(next);
        path.removeLast();
        done.insert(f);
    };
    for (const QString& f : edges.keys()) visit(f);
}

struct Source {
    QString path;  // relative to the source root
    QString text;
};

// Where a quoted include leads: beside the including file, from app/ (the application's include
// root), or by bare name to the one file of that name (the utility library's folders are
// included by bare name). Empty when it leads to no file of the tree (Qt, gtest, generated).
QString Resolve(const QString& from, const QString& include, const QSet<QString>& files, const QMultiHash<QString, QString>& byName) {
    const QString beside = QDir::cleanPath(QFileInfo(from).path() + QLatin1Char('/') + include);
    if (files.contains(beside)) return beside;
    const QString fromApp = QDir::cleanPath(QStringLiteral("app/") + include);
    if (files.contains(fromApp)) return fromApp;
    if (!include.contains(QLatin1Char('/'))) {
        const QStringList named = byName.values(include);
        if (named.size() == 1) return named.first();
    }
    return QString();
}

// The string literals of a source (plain and raw) that hold SQL: a statement keyword in capitals,
// or a statement written in small letters ("delete from", "select ... from"). Character literals
// are skipped so that a quote character does not pair with the wrong one.
QStringList SqlTexts(const QString& text) {
    static const QRegularExpression literal(
        QStringLiteral(R"re(R"([^(\s]*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"|'(?:[^'\\\n]|\\.[^'\n]{0,8})')re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression capitals(
        QStringLiteral(R"re(\b(SELECT|INSERT|UPDATE|DELETE|REPLACE|CREATE|DROP|ALTER|PRAGMA|VACUUM|ATTACH)\b)re"));
    static const QRegularExpression statement(
        QStringLiteral(
            R"re(\b(select\b.*\bfrom|insert\s+into|update\s+\S+\s+set|delete\s+from|create\s+(temp\w*\s+)?(table|index|view|trigger)|)re"
            R"re(drop\s+(table|index|view|trigger)|alter\s+table|pragma\s+\w+)\b)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (auto m = literal.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        const QString body = found.capturedStart(2) >= 0 ? found.captured(2) : found.captured(3);
        if (body.isEmpty()) continue;
        if (capitals.match(body).hasMatch() || statement.match(body).hasMatch()) out << body;
    }
    return out;
}

QStringList Violations(const QList<Source>& sources, const QSet<QString>& widgetHeaders) {
    QHash<QString, Layer> layers;
    for (const Layer& l : Layers()) layers.insert(l.folder, l);
    QSet<QString> files;
    QMultiHash<QString, QString> byName;
    for (const Source& s : sources) {
        files.insert(s.path);
        byName.insert(QFileInfo(s.path).fileName(), s.path);
    }

    static const QRegularExpression quoted(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"), QRegularExpression::MultilineOption);
    static const QRegularExpression angled(QStringLiteral(R"re(^\s*#\s*include\s*<([^>]+)>)re"), QRegularExpression::MultilineOption);
    static const QRegularExpression qtModule(QStringLiteral("^Qt(Widgets|Gui|PrintSupport|Charts|OpenGL)/"));

    QStringList out;
    QMap<QString, QSet<QString>> subsystemEdges;
    QMap<QString, QSet<QString>> dataEdges;  // between the data library's folders of one floor
    for (const Source& s : sources) {
        // A printer or a PDF writer is given a file, and the print dialog is shown, only through
        // the one guard that checks the file and writes it whole (widgets/SalidaImpresora).
        static const QRegularExpression archivoImpreso(QStringLiteral(R"(\bsetOutputFileName\b|\bQPdfWriter\b|\bQPrintDialog\b)"));
        if (!s.path.startsWith(QLatin1String("app/widgets/SalidaImpresora.")))
            for (auto m = archivoImpreso.globalMatch(s.text); m.hasNext();)
                out << s.path + QStringLiteral(": a printer's file named outside SalidaImpresora: ") + m.next().captured(0);
        // Nor does any folder go round the one connection's units through Qt's own SQL classes (a
        // query, the connection, a table or query model, a record) or their module's headers,
        // which the build does not link: each class once per file.
        static const QRegularExpression qtSql(QStringLiteral(R"(\bQSql\w+|<QtSql\b)"));
        QStringList clases;
        for (auto m = qtSql.globalMatch(s.text); m.hasNext();) {
            const QString clase = m.next().captured(0);
            if (!clases.contains(clase)) clases << clase;
        }
        for (const QString& clase : clases) out << s.path + QStringLiteral(": Qt's SQL classes: ") + clase;
        const QString folder = FolderOf(s.path);
        if (!layers.contains(folder)) {
            out << s.path + QStringLiteral(": folder ") + folder + QStringLiteral(" has no place in the layers");
            continue;
        }
        const Layer& layer = layers[folder];
        const QString dataFolder = DataFolderOf(s.path);
        const int dataFloor = DataFloorOf(dataFolder);
        if (!dataFolder.isEmpty() && dataFloor < 0)
            out << s.path + QStringLiteral(": folder ") + dataFolder + QStringLiteral(" has no floor in the data library");
        for (auto m = quoted.globalMatch(s.text); m.hasNext();) {
            const QString include = m.next().captured(1);
            const QString target = Resolve(s.path, include, files, byName);
            if (target.isEmpty()) continue;
            // Inside the data library, down its floors only.
            const QString toData = DataFolderOf(target);
            if (dataFloor >= 0 && !toData.isEmpty() && toData != dataFolder) {
                const int toFloor = DataFloorOf(toData);
                if (toFloor > dataFloor)
                    out << s.path + QStringLiteral(" includes ") + include + QStringLiteral(" of ") + toData +
                               QStringLiteral(", a floor above");
                else if (toFloor == dataFloor) dataEdges[dataFolder].insert(toData);
            }
            const QString to = FolderOf(target);
            if (to == folder) continue;
            if (!layer.mayInclude.contains(to)) {
                out << s.path + QStringLiteral(" includes ") + include + QStringLiteral(" of ") + to;
                continue;
            }
            if (kSubsystems.contains(folder) && kSubsystems.contains(to)) subsystemEdges[folder].insert(to);
        }
        if (!layer.widgetFree) {
            // A folder of windows fills its widgets from the data library and writes through it.
            for (const QString& sql : SqlTexts(s.text))
                out << s.path + QStringLiteral(": SQL text in a folder of windows: \"") + sql + QLatin1Char('"');
            // Nor does it open a transaction or run a statement itself: a data procedure does.
            static const QRegularExpression trabajo(
                QStringLiteral(R"(\bDbTransaction\b|\bBeginTrans\s*\(|(?:\.|->)(?:Query|QueryCompact|Execute|Scalar)\s*\()"));
            for (auto m = trabajo.globalMatch(s.text); m.hasNext();)
                out << s.path + QStringLiteral(": database work in a folder of windows: ") + m.next().captured(0);
            continue;
        }
        for (auto m = angled.globalMatch(s.text); m.hasNext();) {
            const QString include = m.next().captured(1);
            if (qtModule.match(include).hasMatch() || widgetHeaders.contains(include))
                out << s.path + QStringLiteral(" includes <") + include + QStringLiteral("> in a widget-free folder");
        }
    }

    // Subsystems may use each other's windows, and the data library's folders of one floor each
    // other's units, one way only.
    Circles(subsystemEdges, QStringLiteral("circle between subsystems"), out);
    Circles(dataEdges, QStringLiteral("circle between the data library's folders"), out);
    return out;
}

QSet<QString> FileNamesIn(const QString& folders) {
    QSet<QString> names;
    for (const QString& folder : folders.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        for (const QString& name : QDir(folder).entryList(QDir::Files)) names.insert(name);
    return names;
}

TEST(LayeringTest, EachRuleCatchesWhatItForbids) {
    const QSet<QString> widgetHeaders = {"QWidget", "QComboBox", "QPixmap"};
    struct Case {
        const char* name;
        QList<Source> sources;
        QStringList expected;  // the start of each violation, in order
    };
    const QList<Case> cases = {
        {"widgets may use data", {{"app/data/db/Db.h", ""}, {"app/widgets/Grid.cpp", "#include \"data/db/Db.h\""}}, {}},
        {"data may not use widgets",
         {{"app/widgets/Grid.h", ""}, {"app/data/db/Db.cpp", "#include \"widgets/Grid.h\""}},
         {"app/data/db/Db.cpp includes widgets/Grid.h of app/widgets"}},
        {"a subfolder of data is data",
         {{"app/data/statements/N43.cpp", "#include \"mainwindow/frmMain.h\""}, {"app/mainwindow/frmMain.h", ""}},
         {"app/data/statements/N43.cpp includes mainwindow/frmMain.h of app/mainwindow"}},
        {"a subsystem may not use the main window",
         {{"app/mainwindow/frmMain.h", ""}, {"app/masterdata/Cuentas.cpp", "  #  include \"mainwindow/frmMain.h\""}},
         {"app/masterdata/Cuentas.cpp includes mainwindow/frmMain.h"}},
        {"the core utility half may not use its widget half by bare name",
         {{"utillib/widgets/Menu.h", ""}, {"utillib/Currency.cpp", "#include \"Menu.h\""}},
         {"utillib/Currency.cpp includes Menu.h of utillib/widgets"}},
        {"the widget utility half may use the core half by bare name",
         {{"utillib/Currency.h", ""}, {"utillib/widgets/Menu.cpp", "#include \"Currency.h\""}},
         {}},
        {"the ticker stands alone",
         {{"utillib/Currency.h", ""}, {"ticker/Ticker.cpp", "#include \"Currency.h\""}},
         {"ticker/Ticker.cpp includes Currency.h of utillib"}},
        {"widget headers stay out of data and the core utility half",
         {{"app/data/db/Db.cpp", "#include <QComboBox>\n#include <QtWidgets/QLabel>\n#include <QString>"},
          {"utillib/Pic.cpp", "#include <QPixmap>"},
          {"app/widgets/Grid.cpp", "#include <QWidget>"}},
         {"app/data/db/Db.cpp includes <QComboBox>", "app/data/db/Db.cpp includes <QtWidgets/QLabel>",
          "utillib/Pic.cpp includes <QPixmap>"}},
        {"one-way use between subsystems",
         {{"app/journal/A.h", ""}, {"app/masterdata/B.h", ""}, {"app/journal/A.cpp", "#include \"masterdata/B.h\""}},
         {}},
        {"a circle between subsystems",
         {{"app/journal/A.h", "#include \"masterdata/B.h\""}, {"app/masterdata/B.h", "#include \"journal/A.h\""}},
         {"circle between subsystems: app/journal -> app/masterdata -> app/journal"}},
        {"the subsystems use the chart windows, never the other way",
         {{"app/charts/Grafico.h", ""},
          {"app/journal/A.h", ""},
          {"app/journal/A.cpp", "#include \"charts/Grafico.h\""},
          {"app/charts/Grafico.cpp", "#include \"journal/A.h\""}},
         {"app/charts/Grafico.cpp includes journal/A.h of app/journal"}},
        {"an unknown folder", {{"app/reports/Listado.cpp", ""}}, {"app/reports/Listado.cpp: folder app/reports has no place"}},
        {"the data library's folders stand one above the other",
         {{"app/data/base/AppInfo.h", ""},
          {"app/data/db/DbConnection.h", ""},
          {"app/data/program/Module1.h", ""},
          {"app/data/db/ModBD.cpp", "#include \"data/program/Module1.h\"\n#include \"data/base/AppInfo.h\""},
          {"app/data/program/Module1.cpp", "#include \"data/db/DbConnection.h\"\n#include \"data/base/AppInfo.h\""},
          {"app/data/base/Texto.cpp", "#include \"data/db/DbConnection.h\""}},
         {"app/data/db/ModBD.cpp includes data/program/Module1.h of app/data/program, a floor above",
          "app/data/base/Texto.cpp includes data/db/DbConnection.h of app/data/db, a floor above"}},
        {"an upper floor may use every floor below it",
         {{"app/data/base/AppInfo.h", ""},
          {"app/data/ledger/BDreg.h", ""},
          {"app/data/reports/SumaInforme.h", ""},
          {"app/data/legacy/Importar.cpp", "#include \"data/base/AppInfo.h\"\n#include \"data/ledger/BDreg.h\""},
          {"app/data/ledger/Extracto.h", "#include \"data/reports/SumaInforme.h\""}},
         {}},
        {"folders of one floor use each other one way only",
         {{"app/data/program/Module1.h", ""}, {"app/data/reports/Listados.cpp", "#include \"data/program/Module1.h\""}},
         {}},
        {"a circle between folders of one floor",
         {{"app/data/program/Module1.h", "#include \"data/reports/Listados.h\""},
          {"app/data/reports/Listados.h", "#include \"data/program/Module1.h\""}},
         {"circle between the data library's folders: app/data/program -> app/data/reports -> app/data/program"}},
        {"a data folder without a floor",
         {{"app/data/db/DbConnection.h", ""},
          {"app/data/extras/Algo.cpp", "#include \"data/db/DbConnection.h\""},
          {"app/data/Suelto.cpp", ""}},
         {"app/data/extras/Algo.cpp: folder app/data/extras has no floor in the data library",
          "app/data/Suelto.cpp: folder app/data has no floor in the data library"}},
        {"windows hold no SQL, the data library does",
         {{"app/journal/Frm.cpp", R"(#include "x.h"
              const QString t = QStringLiteral("Seleccione la cuenta que quiere borrar"); const QChar q = '"';
              db.Query(QStringLiteral("SELECT NombreCUE FROM CUENTAS"), {codigo});
              db.Execute(QStringLiteral("UPDATE APUNTES SET x = ? ")
                         QStringLiteral("WHERE y = ?"));)"},
          {"app/widgets/Lista.cpp", "db.Query(QStringLiteral(\"select nombrecue from cuentas\"));"},
          {"app/mainwindow/Anio.cpp", "db.Execute(QStringLiteral(R\"SQL(\n  insert into EJERCICIOS VALUES (?)\n)SQL\"));"},
          {"utillib/widgets/Pic.cpp", "const char* t = \"delete from\";"},
          {"app/data/ledger/Cuentas.cpp", "db.Query(QStringLiteral(\"SELECT NombreCUE FROM CUENTAS\"));"}},
         {"app/journal/Frm.cpp: SQL text in a folder of windows: \"SELECT NombreCUE",
          "app/journal/Frm.cpp: SQL text in a folder of windows: \"UPDATE APUNTES",
          "app/journal/Frm.cpp: database work in a folder of windows: .Query(",
          "app/journal/Frm.cpp: database work in a folder of windows: .Execute(",
          "app/widgets/Lista.cpp: SQL text in a folder of windows: \"select nombrecue",
          "app/widgets/Lista.cpp: database work in a folder of windows: .Query(",
          "app/mainwindow/Anio.cpp: SQL text in a folder of windows: \"\n  insert into",
          "app/mainwindow/Anio.cpp: database work in a folder of windows: .Execute(",
          "utillib/widgets/Pic.cpp: SQL text in a folder of windows: \"delete from"}},
        {"windows open no transaction and run no statement, the data library does",
         {{"app/journal/Traspaso.cpp", "DbTransaction t(Conexion()); Conexion().BeginTrans();"},
          {"app/periodic/Lista.cpp", "MostrarFilas(Conexion().QueryCompact(consulta.sql, consulta.params));"},
          {"app/widgets/Total.cpp", "const auto n = db.Scalar(consulta);"},
          {"app/tools/Puntero.cpp", "m_db->Execute(sql);"},
          {"app/data/ledger/Traspasos.cpp", "DbTransaction t(db); db.Execute(sql);"}},
         {"app/journal/Traspaso.cpp: database work in a folder of windows: DbTransaction",
          "app/journal/Traspaso.cpp: database work in a folder of windows: BeginTrans(",
          "app/periodic/Lista.cpp: database work in a folder of windows: .QueryCompact(",
          "app/widgets/Total.cpp: database work in a folder of windows: .Scalar(",
          "app/tools/Puntero.cpp: database work in a folder of windows: ->Execute("}},
        {"a printer's or a writer's file is named behind the guard only",
         {{"app/widgets/SalidaImpresora.cpp", "QPrintDialog d(&p); QPdfWriter w(&f); p.setOutputFileName(r);"},
          {"app/widgets/ReportPainter.cpp", "printer.setOutputFileName(path);"},
          {"app/charts/FrmGrafico2.cpp", "QPdfWriter pdf(path);"},
          {"app/journal/Imprimir.cpp", "QPrintDialog dialogo(&printer, this);"},
          {"app/data/program/Algo.cpp", "x->setOutputFileName(p);"}},
         {"app/widgets/ReportPainter.cpp: a printer's file named outside SalidaImpresora: setOutputFileName",
          "app/charts/FrmGrafico2.cpp: a printer's file named outside SalidaImpresora: QPdfWriter",
          "app/journal/Imprimir.cpp: a printer's file named outside SalidaImpresora: QPrintDialog",
          "app/data/program/Algo.cpp: a printer's file named outside SalidaImpresora: setOutputFileName"}},
        {"main.cpp may use everything",
         {{"app/mainwindow/Module1Main.h", ""}, {"app/main.cpp", "#include \"mainwindow/Module1Main.h\""}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList found = Violations(c.sources, widgetHeaders);
        ASSERT_EQ(found.size(), c.expected.size()) << found.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < found.size(); ++i) EXPECT_TRUE(found[i].startsWith(c.expected[i])) << found[i].toStdString();
    }
}

// Qt's SQL classes would run statements past the program's one connection: each of them, however
// it is reached, is refused in every folder, the data library's included.
TEST(LayeringTest, NoFolderUsesQtsSqlClasses) {
    struct Case {
        const char* name;
        Source source;
        QStringList classes;  // what is named, once each, in order
    };
    const QList<Case> cases = {
        {"a query", {"app/journal/Frm.cpp", "#include <QSqlQuery>\nQSqlQuery q; q.prepare(texto); q.exec();"}, {"QSqlQuery"}},
        {"the connection", {"app/mainwindow/Anio.cpp", "const QSqlDatabase db = QSqlDatabase::database(nombre);"}, {"QSqlDatabase"}},
        {"a table model",
         {"app/masterdata/Cuentas.cpp", "auto* modelo = new QSqlTableModel(this); modelo->setTable(tabla); modelo->select();"},
         {"QSqlTableModel"}},
        {"a query model", {"app/periodic/Lista.cpp", "QSqlQueryModel modelo; modelo.setQuery(consulta);"}, {"QSqlQueryModel"}},
        {"a record", {"app/budget/Fila.cpp", "const QSqlRecord fila = modelo.record(0);"}, {"QSqlRecord"}},
        {"the whole module", {"app/tools/Herramienta.cpp", "#include <QtSql>"}, {"<QtSql"}},
        {"a class through its module's folder", {"app/charts/Grafico.cpp", "#include <QtSql/QSqlQuery>"}, {"<QtSql", "QSqlQuery"}},
        {"any other class of the module",
         {"app/widgets/Grid.cpp", "QSqlRelationalTableModel m; QSqlField campo;"},
         {"QSqlRelationalTableModel", "QSqlField"}},
        {"the widget utility half", {"utillib/widgets/Pic.cpp", "QSqlError e;"}, {"QSqlError"}},
        {"the ticker", {"ticker/Ticker.cpp", "QSqlQuery q;"}, {"QSqlQuery"}},
        {"the entry point", {"app/main.cpp", "QSqlDatabase::addDatabase(driver);"}, {"QSqlDatabase"}},
        {"the data library",
         {"app/data/db/DbConnection.cpp", "#include <QSqlQuery>\nQSqlDatabase db; QSqlRecord r;"},
         {"QSqlQuery", "QSqlDatabase", "QSqlRecord"}},
        {"names that only contain it", {"app/journal/Frm.cpp", "int nQSql = 0; const auto t = MiQSqlQuery();"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const QString& clase : c.classes) expected << c.source.path + QStringLiteral(": Qt's SQL classes: ") + clase;
        EXPECT_EQ(Violations({c.source}, {}).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

TEST(LayeringTest, NoFolderOfTheProgramIncludesOneAboveIt) {
    const QDir root(QStringLiteral(VELMORA_SOURCE_DIR));
    const QSet<QString> widgetHeaders = FileNamesIn(QStringLiteral(QT_WIDGETS_HEADERS)) | FileNamesIn(QStringLiteral(QT_GUI_HEADERS));
    ASSERT_TRUE(widgetHeaders.contains(QStringLiteral("QWidget")));
    ASSERT_TRUE(widgetHeaders.contains(QStringLiteral("QPixmap")));
    QList<Source> sources;
    for (const char* top : {"app", "utillib", "ticker"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(top)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            sources.append({root.relativeFilePath(path), QString::fromUtf8(f.readAll())});
        }
    }
    ASSERT_GT(sources.size(), 50);  // the tree was found
    // The data library's table names the folders that are there.
    for (const QStringList& floor : kDataFloors)
        for (const QString& folder : floor) EXPECT_TRUE(root.exists(folder)) << folder.toStdString();
    const QStringList found = Violations(sources, widgetHeaders);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
