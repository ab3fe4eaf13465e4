#include "Norma43Reader.h"

#include "Prompter.h"
#include "Regional.h"
#include "VbError.h"
#include "data/ledger/ccc.h"
#include "data/program/Module1.h"

namespace Norma43Reader {

namespace {
constexpr qsizetype kRecordSize = 80;

// Vertical tabs left at the start of a record by some export tools are not part of it.
QStringView record(const QString& line) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char('\v')) ++i;
    return QStringView(line).mid(i);
}

QString shortRecord(QStringView rec, int needed) {
    return QStringLiteral("El registro \"") + rec.left(2).toString() + QStringLiteral("\" tiene ") + QString::number(rec.size()) +
           QStringLiteral(" caracteres y necesita al menos ") + QString::number(needed) + QStringLiteral(".");
}

// A record is eighty characters, and its fields are read at their places whatever follows them.
// Editors and some banks' exports pad the lines with blanks, which say nothing; anything else past
// the eightieth character is not part of the record, and the user is told which lines carry it.
bool moreThanARecord(QStringView rec) {
    for (QChar c : rec.mid(qMin(rec.size(), kRecordSize)))
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\v') && c != QLatin1Char('\f')) return true;
    return false;
}

QString beyondTheRecord(const QList<int>& lines) {
    constexpr qsizetype kNamed = 10;
    QStringList named;
    for (qsizetype i = 0; i < lines.size() && i < kNamed; ++i) named << QString::number(lines[i]);
    QString list;
    if (lines.size() > kNamed) {
        list = named.join(QStringLiteral(", ")) + QStringLiteral(" y otras ") + QString::number(lines.size() - kNamed);
    } else {
        const QString last = named.takeLast();
        list = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
    }
    const bool one = lines.size() == 1;
    return (one ? QStringLiteral("La línea ") : QStringLiteral("Las líneas ")) + list +
           (one ? QStringLiteral(" del fichero tiene") : QStringLiteral(" del fichero tienen")) +
           QStringLiteral(" texto después de la columna ") + QString::number(kRecordSize) +
           QStringLiteral(
               ", donde termina un registro Norma 43: ese texto no se ha leído. Compruebe la fecha y el importe de los "
               "movimientos al importarlos.");
}

bool allDigits(QStringView s) {
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return !s.isEmpty();
}

// A date of six digits (yymmdd) read in place; anything else, or a day that does not exist, goes
// to the bank-file rule, which says what is wrong with it.
QDate dateOf(QStringView rec, qsizetype at) {
    const QStringView f = rec.mid(at, 6);
    if (f.size() == 6 && allDigits(f)) {
        auto dos = [&](int i) { return (f[i].unicode() - '0') * 10 + (f[i + 1].unicode() - '0'); };
        const QDate d(Regional::expandYear(dos(0)), dos(2), dos(4));
        if (d.isValid()) return d;
    }
    return Module1::CambiarFecha(rec.mid(at, 6).toString());
}

// The amount field: the debit/credit key (1 a charge, 2 a credit) and fourteen digits of
// hundredths. Only digits are taken: letters in an amount are bad data, not a zero; another key
// is a field out of its place, whose sign cannot be known. For a field of digits with its key this
// is the bank-file amount rule (Module1::DevolverImporte), worked out in whole numbers.
Currency amountOf(QStringView field) {
    if (!allDigits(field))
        throw VbError(ErrNum::TypeMismatch, QStringLiteral("El importe \"") + field.toString() + QStringLiteral("\" no es un número."));
    if (field[0] != QLatin1Char('1') && field[0] != QLatin1Char('2'))
        throw VbError(ErrNum::TypeMismatch, QStringLiteral("El importe \"") + field.toString() + QStringLiteral("\" tiene la clave ") +
                                                field[0] + QStringLiteral(": se esperaba 1 (debe) o 2 (haber)."));
    qint64 hundredths = 0;
    for (qsizetype i = 1; i < field.size(); ++i) hundredths = hundredths * 10 + (field[i].unicode() - '0');
    const Currency amount = Currency::fromRaw(hundredths * (Currency::Scale / 100));
    return field[0] == QLatin1Char('1') ? -amount : amount;
}
}  // namespace

bool canRead(const QString& firstLine) { return record(firstLine).startsWith(QLatin1String("11")); }

BankStatement read(const StatementLines::Result& text) {
    const QVector<StatementLines::Line>& lines = text.lines;
    BankStatement statement;
    statement.steps.reserve(lines.size());
    // The lines whose records carry more than blanks past their end, told once, where the first of
    // them was read.
    QList<int> beyond;
    qsizetype noteAt = -1;
    auto noteWhatFollows = [&](QStringView rec, int number) {
        if (!moreThanARecord(rec)) return;
        if (beyond.isEmpty()) noteAt = statement.steps.size();
        beyond << number;
    };
    // Each record is decoded into the same two strings, one after another.
    QString line, nextLine;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = lines[i].number;
        text.text(lines[i], line);
        const QStringView rec = record(line);
        const QStringView code = rec.left(2);
        try {
            if (code == QLatin1String("11")) {
                if (rec.size() < 32) {
                    statement.problem(number, shortRecord(rec, 32));
                    break;
                }
                noteWhatFollows(rec, number);
                QString bank = rec.mid(2, 4).toString(), branch = rec.mid(6, 4).toString(), account = rec.mid(10, 10).toString();
                const QString digits = ccc::CalculaCCC(bank, branch, account);
                const QDate from = Module1::CambiarFecha(rec.mid(20, 6).toString());
                const QDate to = Module1::CambiarFecha(rec.mid(26, 6).toString());
                statement.account(number, bank + QLatin1Char('-') + branch + QLatin1Char('-') + digits + QLatin1Char('-') + account, from,
                                  to);
            } else if (code == QLatin1String("22")) {
                if (rec.size() < 42) {
                    statement.problem(number, shortRecord(rec, 42));
                    break;
                }
                const QDate date = dateOf(rec, 10);
                const Currency amount = amountOf(rec.mid(27, 15));
                noteWhatFollows(rec, number);
                const QStringView own = rec.mid(52, 28).trimmed();
                // The bank's text follows in a "23" record; any other record is read for itself.
                QStringView more;
                bool joined = false;
                if (i + 1 < lines.size()) {
                    text.text(lines[i + 1], nextLine);
                    const QStringView next = record(nextLine);
                    if (next.startsWith(QLatin1String("23"))) {
                        noteWhatFollows(next, lines[i + 1].number);
                        more = next.mid(4, 76).trimmed();
                        joined = true;
                        ++i;
                    }
                }
                // The notes are put together in place, in one piece.
                QString notes;
                if (joined) {
                    notes.reserve(own.size() + Vb::CrLf.size() + more.size());
                    notes.append(own).append(Vb::CrLf).append(more);
                } else {
                    notes = own.toString();
                }
                statement.movement(number, date, std::move(notes), amount);
            } else if (code == QLatin1String("33")) {
                if (rec.size() < 20) {
                    statement.problem(number, shortRecord(rec, 20));
                    break;
                }
                noteWhatFollows(rec, number);
                statement.notice(number, QStringLiteral("Leidos los datos de la cuenta: ") + rec.mid(2, 4).toString() + QLatin1Char('-') +
                                             rec.mid(6, 4).toString() + QStringLiteral("-DC-") + rec.mid(10, 10).toString());
            }
        } catch (const VbError& e) {
            statement.problem(number, e.description());
            break;
        }
    }
    if (noteAt >= 0) {
        StatementStep note;
        note.kind = StatementStep::Notice;
        note.line = beyond.first();
        note.text = beyondTheRecord(beyond);
        statement.steps.insert(noteAt, std::move(note));
    }
    return statement;
}

}  // namespace Norma43Reader
