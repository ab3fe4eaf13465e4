#include "OfcReader.h"

#include "Prompter.h"
#include "Regional.h"

namespace OfcReader {

namespace {
struct Tagged {
    QString tag;    // "<BANKID>", "</OFC>", or "" when the line has no ">"
    QString value;  // what follows the tag, up to a closing tag
};

Tagged split(const QString& line) {
    qsizetype start = 0;
    while (start < line.size() && (line[start] == QLatin1Char(' ') || line[start] == QLatin1Char('\t'))) ++start;
    const qsizetype close = line.indexOf(QLatin1Char('>'), start);
    if (close < 0) return {};
    Tagged t;
    t.tag = line.mid(start, close + 1 - start);
    t.value = line.mid(close + 1);
    const qsizetype end = t.value.indexOf(QLatin1String("</"));
    if (end >= 0) t.value.truncate(end);
    return t;
}

QString notADate(const QString& tag, const QString& value) {
    return QStringLiteral("La fecha \"") + value.trimmed() + QStringLiteral("\" de ") + tag + QStringLiteral(" no es válida.");
}
}  // namespace

bool canRead(const QString& firstLine) { return firstLine == QLatin1String("<OFC>"); }

std::optional<QDate> dateOf(const QString& value) {
    const QString v = value.trimmed();
    qsizetype n = 0;
    while (n < v.size() && v[n].unicode() >= '0' && v[n].unicode() <= '9') ++n;
    int year, month, day;
    if (n == 6) {
        year = Regional::expandYear(v.left(2).toInt());
        month = v.mid(2, 2).toInt();
        day = v.mid(4, 2).toInt();
    } else if (n >= 8) {
        // YYYYMMDD, perhaps with the time after it (YYYYMMDDHHMMSS).
        year = v.left(4).toInt();
        month = v.mid(4, 2).toInt();
        day = v.mid(6, 2).toInt();
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1) return std::nullopt;
    return date;
}

std::optional<Currency> amountOf(const QString& value) {
    const QString v = value.trimmed();
    const bool point = v.contains(QLatin1Char('.')), comma = v.contains(QLatin1Char(','));
    if (point && !comma) return Currency::parseInvariant(v);
    return Currency::parse(v);  // only commas, or Spanish grouping with a decimal comma
}

BankStatement read(const StatementLines::Result& text) {
    const QVector<StatementLines::Line>& lines = text.lines;
    BankStatement statement;
    statement.steps.reserve(lines.size());
    QString number;
    QDate from, to, date;
    std::optional<Currency> amount;
    QString notes;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int line = lines[i].number;
        const Tagged t = split(text.text(i));
        if (t.tag == QLatin1String("<BANKID>")) {
            number = t.value.trimmed();
            from = QDate();  // a new statement starts its period afresh
        } else if (t.tag == QLatin1String("<BRANCHID>")) {
            number += QLatin1Char('-') + t.value.trimmed();
        } else if (t.tag == QLatin1String("<ACCTID>")) {
            const QString id = t.value.trimmed();
            number += QLatin1Char('-') + id.left(2) + QLatin1Char('-') + id.mid(2);
        } else if (t.tag == QLatin1String("<DTSTART>") || t.tag == QLatin1String("<DTEND>") || t.tag == QLatin1String("<DTPOSTED>")) {
            const auto d = dateOf(t.value);
            if (!d) {
                statement.problem(line, notADate(t.tag, t.value));
                break;
            }
            if (t.tag == QLatin1String("<DTSTART>")) {
                from = *d;
            } else if (t.tag == QLatin1String("<DTEND>")) {
                to = *d;
                statement.account(line, number, from, to);
            } else {
                date = *d;
            }
        } else if (t.tag == QLatin1String("<TRNAMT>")) {
            amount = amountOf(t.value);
            if (!amount) {
                statement.problem(line, QStringLiteral("El importe \"") + t.value.trimmed() + QStringLiteral("\" no es un número."));
                break;
            }
        } else if (t.tag == QLatin1String("<STMTTRN>")) {
            // A transaction's date, amount and notes are its own: one that lacks its date or its
            // amount is refused, never posted with those of the transaction before it.
            date = QDate();
            amount.reset();
            notes.clear();
        } else if (t.tag == QLatin1String("<NAME>")) {
            notes = t.value;
        } else if (t.tag == QLatin1String("<MEMO>")) {
            if (!date.isValid()) {
                statement.problem(line, QStringLiteral("El movimiento no tiene fecha (<DTPOSTED>)."));
                break;
            }
            if (!amount) {
                statement.problem(line, QStringLiteral("El movimiento no tiene importe (<TRNAMT>)."));
                break;
            }
            // Banks that send only MEMO get the memo alone, not below an empty line.
            const QString name = notes.trimmed(), memo = t.value.trimmed();
            statement.movement(line, date, name.isEmpty() ? memo : name + Vb::CrLf + memo, *amount);
            // Files that leave out <STMTTRN> start the next movement here.
            date = QDate();
            amount.reset();
            notes.clear();
        } else if (t.tag == QLatin1String("</OFC>")) {
            statement.notice(line, QStringLiteral("Se han importado los datos de la cuenta: ") + number);
        }
    }
    return statement;
}

}  // namespace OfcReader
