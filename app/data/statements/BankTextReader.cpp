/*
 * Turns semicolon-separated bank text into a BankStatement: one choose-account step for the header
 * line, then one movement for each following line, stopping at the first line it cannot read.
 */
#include "BankTextReader.h"

#include "Regional.h"

namespace BankTextReader {

BankStatement read(const StatementLines::Result& text) {
    const QVector<StatementLines::Line>& lines = text.lines;
    BankStatement statement;
    statement.steps.reserve(lines.size());
    // Recorded first, at the header's line number or at 1 for an empty file, so the account is
    // picked before any movement.
    statement.chooseAccount(lines.isEmpty() ? 1 : lines.first().number);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int line = lines[i].number;
        // Split without quoting. A line with four fields, such as one missing its amount, ends the
        // reading with a problem that names 4.
        const QStringList fields = text.text(i).split(QLatin1Char(';'));
        if (fields.size() < 5) {
            statement.problem(line, QStringLiteral("La línea tiene ") + QString::number(fields.size()) +
                                        QStringLiteral(" campos separados por \";\" y necesita al menos 5."));
            break;
        }
        const auto date = Regional::parseDate(fields[1]);
        if (!date) {
            statement.problem(line, QStringLiteral("La fecha \"") + fields[1].trimmed() + QStringLiteral("\" no es válida."));
            break;
        }
        const auto amount = Regional::parseCurrency(fields[4]);
        if (!amount) {
            statement.problem(line, QStringLiteral("El importe \"") + fields[4].trimmed() + QStringLiteral("\" no es un número."));
            break;
        }
        statement.movement(line, *date, fields[3], *amount);
    }
    return statement;
}

}  // namespace BankTextReader
