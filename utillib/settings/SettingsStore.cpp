#include "SettingsStore.h"

#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString& folderOverride() {
    static QString f;
    return f;
}

struct Section {
    QString name;  // as first written
    QList<QPair<QString, QString>> values;
};

QString escape(const QString& s, bool key) {
    QString out;
    for (QChar c : s) {
        if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
        else if (key && c == QLatin1Char('=')) out += QStringLiteral("\\e");
        else if (key && c == QLatin1Char('[') && out.isEmpty()) out += QStringLiteral("\\b");
        else out += c;
    }
    return out;
}

QString unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            if (n == QLatin1Char('n')) out += QLatin1Char('\n');
            else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
            else if (n == QLatin1Char('e')) out += QLatin1Char('=');
            else if (n == QLatin1Char('b')) out += QLatin1Char('[');
            else out += n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Sections are kept by their full path; "\" separated parts, blanks around each part ignored.
QString normalise(const QString& section) {
    QStringList parts = section.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString& p : parts) p = p.trimmed();
    return parts.join(QLatin1Char('\\'));
}

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

class IniFile {
public:
    explicit IniFile(const QString& path) : m_path(path) { load(); }

    QList<Section> sections;

    Section* find(const QString& name) {
        const QString n = normalise(name);
        for (Section& s : sections)
            if (samePath(s.name, n)) return &s;
        return nullptr;
    }

    Section& findOrAdd(const QString& name) {
        if (Section* s = find(name)) return *s;
        // A nested section keeps the case of the parents already written.
        QStringList parts = normalise(name).split(QLatin1Char('\\'));
        QString prefix;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            const QString candidate = prefix.isEmpty() ? parts[i] : prefix + QLatin1Char('\\') + parts[i];
            QString existing;
            for (const Section& s : sections) {
                const QStringList sp = s.name.split(QLatin1Char('\\'));
                if (sp.size() > i && samePath(sp.mid(0, i + 1).join(QLatin1Char('\\')), candidate)) {
                    existing = sp.mid(0, i + 1).join(QLatin1Char('\\'));
                    break;
                }
            }
            prefix = existing.isEmpty() ? candidate : existing;
        }
        sections.append(Section{prefix.isEmpty() ? parts.last() : prefix + QLatin1Char('\\') + parts.last(), {}});
        return sections.last();
    }

    // The file holds the users' password hashes: it is readable and writable by its owner only.
    // A folder or file that cannot be written is reported with the file's name.
    void save() {
        const QString carpeta = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(carpeta))
            throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede grabar la configuración en el archivo ") +
                                                      QDir::toNativeSeparators(m_path) + QStringLiteral(": no se puede crear la carpeta ") +
                                                      QDir::toNativeSeparators(carpeta) + QLatin1Char('.'));
        QSaveFile f(m_path);
        if (!f.open(QIODevice::WriteOnly)) throw cannotWrite(f);
        if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) throw cannotWrite(f);
        QByteArray out;
        for (const Section& s : sections) {
            if (s.values.isEmpty() && hasChildren(s.name)) continue;
            out += '[' + escape(s.name, false).toUtf8() + "]\n";
            for (const auto& kv : s.values) out += escape(kv.first, true).toUtf8() + '=' + escape(kv.second, false).toUtf8() + '\n';
            out += '\n';
        }
        if (f.write(out) != out.size()) throw cannotWrite(f);
        if (!f.commit()) throw cannotWrite(f);
    }

    bool hasChildren(const QString& name) const {
        const QString prefix = name + QLatin1Char('\\');
        for (const Section& s : sections)
            if (s.name.startsWith(prefix, Qt::CaseInsensitive)) return true;
        return false;
    }

private:
    VbError cannotWrite(const QSaveFile& f) const {
        return VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede grabar la configuración en el archivo ") +
                                                   QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + f.errorString());
    }

    void load() {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) return;
        Section* cur = nullptr;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (QByteArray raw : lines) {
            if (raw.endsWith('\r')) raw.chop(1);
            const QString line = QString::fromUtf8(raw);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
            if (line.startsWith(QLatin1Char('[')) && line.trimmed().endsWith(QLatin1Char(']'))) {
                const QString t = line.trimmed();
                cur = &findOrAdd(unescape(t.mid(1, t.size() - 2)));
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!cur || eq < 0) continue;
            cur->values.append({unescape(line.left(eq)), unescape(line.mid(eq + 1))});
        }
    }

    QString m_path;
};

qsizetype keyIndex(const Section& s, const QString& key) {
    for (qsizetype i = 0; i < s.values.size(); ++i)
        if (s.values[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

QString SettingsStore::folder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmora");
}

void SettingsStore::setFolder(const QString& folder) { folderOverride() = folder; }

QString SettingsStore::fileFor(const QString& app) {
    QString name = app.trimmed();
    // The application name becomes a file name: keep it to plain characters.
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(' '))) c = QLatin1Char('_');
    if (name.isEmpty()) name = QStringLiteral("_");
    return folder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

QString SettingsStore::GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
    IniFile ini(fileFor(app));
    const Section* s = ini.find(section);
    if (!s) return defaultValue;
    const qsizetype i = keyIndex(*s, key);
    return i < 0 ? defaultValue : s->values[i].second;
}

void SettingsStore::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    if (normalise(section).isEmpty() || key.isEmpty()) throw VbError(ErrNum::InvalidCall);
    IniFile ini(fileFor(app));
    Section& s = ini.findOrAdd(section);
    const qsizetype i = keyIndex(s, key);
    if (i < 0) s.values.append({key, value});
    else s.values[i].second = value;
    ini.save();
}

void SettingsStore::DeleteSetting(const QString& app, const QString& section, const QString& key) {
    IniFile ini(fileFor(app));
    Section* s = ini.find(section);
    if (!s) throw VbError(ErrNum::InvalidCall);
    const qsizetype i = keyIndex(*s, key);
    if (i < 0) throw VbError(ErrNum::InvalidCall);
    s->values.removeAt(i);
    ini.save();
}

void SettingsStore::DeleteSection(const QString& app, const QString& section) {
    IniFile ini(fileFor(app));
    const QString n = normalise(section);
    const QString prefix = n + QLatin1Char('\\');
    const qsizetype before = ini.sections.size();
    ini.sections.removeIf([&](const Section& s) { return samePath(s.name, n) || s.name.startsWith(prefix, Qt::CaseInsensitive); });
    if (ini.sections.size() == before) throw VbError(ErrNum::InvalidCall);
    ini.save();
}

QList<QPair<QString, QString>> SettingsStore::GetAllSettings(const QString& app, const QString& section) {
    IniFile ini(fileFor(app));
    const Section* s = ini.find(section);
    return s ? s->values : QList<QPair<QString, QString>>();
}

bool SettingsStore::SectionExists(const QString& app, const QString& section) {
    IniFile ini(fileFor(app));
    const QString n = normalise(section);
    return ini.find(n) || ini.hasChildren(n);
}

QStringList SettingsStore::ChildSections(const QString& app, const QString& parent) {
    IniFile ini(fileFor(app));
    const QString p = normalise(parent);
    const int depth = p.isEmpty() ? 0 : int(p.count(QLatin1Char('\\'))) + 1;
    QStringList out;
    for (const Section& s : ini.sections) {
        const QStringList parts = s.name.split(QLatin1Char('\\'));
        if (parts.size() <= depth) continue;
        if (depth > 0 && !samePath(parts.mid(0, depth).join(QLatin1Char('\\')), p)) continue;
        const QString child = parts[depth];
        bool seen = false;
        for (const QString& c : out) seen = seen || samePath(c, child);
        if (!seen) out << child;
    }
    return out;
}
