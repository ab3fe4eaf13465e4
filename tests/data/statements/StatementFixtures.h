#pragma once
// Builders for statement files in tests: Norma 43 records at their real widths, and files written
// with a chosen line end into a test's folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace fixtures {

inline QByteArray pad(QByteArray s, int width, char fill = ' ') {
    if (s.size() < width) s.append(QByteArray(width - s.size(), fill));
    return s.left(width);
}

// Account header: bank, branch, account number and period (YYMMDD), then balance and name.
inline QByteArray n43Header(const char* bank, const char* branch, const char* account, const char* from, const char* to) {
    return pad(QByteArray("11") + bank + branch + account + from + to + "2" + QByteArray(14, '0') + "978" + "3" + "HOGAR DE PRUEBA", 80);
}

// Movement: date (YYMMDD), key ('1' debit, '2' credit), fourteen digits of hundredths, references.
inline QByteArray n43Movement(const char* date, char key, const char* digits14, const char* references) {
    return pad(QByteArray("22") + "    " + "0418" + date + date + "12" + "034" + key + digits14 + "0000000000" + references, 80);
}

// The bank's text for the movement before it.
inline QByteArray n43Text(const char* text) { return pad(QByteArray("2301") + text, 80); }

inline QByteArray n43End(const char* bank, const char* branch, const char* account) {
    return pad(QByteArray("33") + bank + branch + account, 80, '0');
}

inline QByteArray n43Close() { return pad("88" + QByteArray(18, '9'), 80, '0'); }

inline QByteArray join(const QList<QByteArray>& lines, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (const QByteArray& l : lines) out += l + end;
    return out;
}

inline QByteArray latin(const QString& s) { return s.toLatin1(); }

inline void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write fixture");
    f.write(bytes);
}

// A small OFC statement as Microsoft Money writes it.
inline QList<QByteArray> ofcStatement(const char* bank, const char* branch, const char* acctid, const char* from, const char* to) {
    return {"<OFC>",
            "<DTSERVER>20050201",
            "<LANGUAGE>SPA",
            "<ACCTSTMT>",
            "<ACCTFROM>",
            QByteArray("<BANKID>") + bank,
            QByteArray("<BRANCHID>") + branch,
            QByteArray("<ACCTID>") + acctid,
            "<ACCTTYPE>0",
            "</ACCTFROM>",
            "<STMTRS>",
            "<CURDEF>EUR",
            "<BANKTRANLIST>",
            QByteArray("<DTSTART>") + from,
            QByteArray("<DTEND>") + to};
}

inline QList<QByteArray> ofcTransaction(const char* date, const char* amount, const char* name, const char* memo) {
    QList<QByteArray> t{"<STMTTRN>", "<TRNTYPE>1", QByteArray("<DTPOSTED>") + date, QByteArray("<TRNAMT>") + amount, "<FITID>0001"};
    if (name) t << QByteArray("<NAME>") + name;
    if (memo) t << QByteArray("<MEMO>") + memo;
    t << "</STMTTRN>";
    return t;
}

inline QList<QByteArray> ofcEnd() {
    return {"</BANKTRANLIST>", "<LEDGERBAL>", "<BALAMT>0.00", "</LEDGERBAL>", "</STMTRS>", "</ACCTSTMT>", "</OFC>"};
}

}  // namespace fixtures
