/*
 * Answers a lookup by scanning the stored text from the start on every call, without a parsed
 * cache; GetPrivateProfileString and HasKey both go through find and differ only in what a miss
 * gives.
 */
#include "ProfileIni.h"

#include <QList>
#include <QStringView>

// The default stands in only for a missing key: "Clave=" gives an empty text.
QString ProfileIni::GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue) const {
    return find(section, key).value_or(defaultValue);
}

bool ProfileIni::HasKey(const QString& section, const QString& key) const { return find(section, key).has_value(); }

std::optional<QString> ProfileIni::find(const QString& section, const QString& key) const {
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    bool inSection = false;
    // Lines end in CR LF, LF or a lone CR.
    QString text = m_text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (inSection) break;  // only the first section of that name is read
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // A header without "]" takes the rest of the line, and text after "]" is dropped:
            // "[Opciones" and "[Opciones] x" both name Opciones.
            const QStringView name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            inSection = name.compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(wantedKey, Qt::CaseInsensitive) != 0) continue;
        // The split is at the first "=", so "a = b=c" gives "b=c"; a 300-character value comes
        // back as its first 254.
        return line.mid(eq + 1).trimmed().left(kMaxValue).toString();
    }
    return std::nullopt;
}
