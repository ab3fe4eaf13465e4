#include "SettingsStore.h"

#include "RegularFile.h"
#include "VbError.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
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

// What a save the disk refused says it came from: the file it was for was there before (and holds
// the settings saved last), or there was none yet.
const QString kSaveSource = QStringLiteral("utilQRZ.SettingsStore");
const QString kSaveSourceNoFile = QStringLiteral("utilQRZ.SettingsStore.SinArchivo");

// What a settings file may hold: a household's settings take a few kilobytes.
constexpr qint64 kMaxBytes = SettingsStore::MaxFileBytes;

QString refusalText(const QString& path, const QString& reason) {
    return QStringLiteral("No se puede leer la configuración del archivo ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
           reason + QLatin1Char('.');
}

// A save refused (`comienzo`: whether it was tried or found impossible beforehand), naming the file
// and the reason. A refused save leaves the file as it was: whatever was there before is there still.
VbError saveError(const QString& comienzo, const QString& path, const QString& reason) {
    return VbError(ErrNum::PathFileAccess, comienzo + QStringLiteral(" guardar la configuración en el archivo ") +
                                               QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason + QLatin1Char('.'))
        .setSource(QFileInfo::exists(path) ? kSaveSource : kSaveSourceNoFile);
}

VbError saveRefusal(const QString& path, const QString& reason) { return saveError(QStringLiteral("No se puede"), path, reason); }

class IniFile {
public:
    // A file that is not a regular one, or is larger than a settings file can be, is refused
    // (error 75, with the reason): neither read nor, since nothing of it was read, overwritten.
    explicit IniFile(const QString& path) : m_path(path) { load(); }

    QList<Section> sections;

    Section* find(const QString& name) {
        const auto it = m_index.constFind(fold(normalise(name)));
        return it == m_index.constEnd() ? nullptr : &sections[*it];
    }

    Section& findOrAdd(const QString& name) {
        if (Section* s = find(name)) return *s;
        // A nested section keeps the case of the parents already written.
        const QStringList parts = normalise(name).split(QLatin1Char('\\'));
        QString prefix;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            const QString candidate = prefix.isEmpty() ? parts[i] : prefix + QLatin1Char('\\') + parts[i];
            prefix = m_prefixes.value(fold(candidate), candidate);
        }
        sections.append(Section{prefix.isEmpty() ? parts.last() : prefix + QLatin1Char('\\') + parts.last(), {}});
        note(sections.size() - 1);
        return sections.last();
    }

    // After sections were taken out.
    void reindex() {
        m_index.clear();
        m_prefixes.clear();
        for (qsizetype i = 0; i < sections.size(); ++i) note(i);
    }

    // The file holds the users' password hashes: it is readable and writable by its owner only.
    // It is written whole or not at all: a disk that refuses any part of it leaves the older file
    // as it was, and the error names the file and the reason.
    void save() {
        WholeFile f(m_path);
        abrir(f, true);
        QByteArray out;
        for (const Section& s : sections) {
            if (s.values.isEmpty() && hasChildren(s.name)) continue;
            out += '[' + escape(s.name, false).toUtf8() + "]\n";
            for (const auto& kv : s.values) out += escape(kv.first, true).toUtf8() + '=' + escape(kv.second, false).toUtf8() + '\n';
            out += '\n';
        }
        if (f.write(out) != out.size() || !f.commit()) throw SettingsStore::SaveFailure(m_path, f.reason());
    }

    // Whether a save could be made now: the temporary file it would write is made, and goes.
    void check() {
        WholeFile f(m_path);
        abrir(f, false);
    }

    bool hasChildren(const QString& name) const { return m_parents.contains(fold(normalise(name))); }

private:
    // Names compare without regard to case.
    static QString fold(const QString& name) { return name.toCaseFolded(); }

    // Opens the file's new content beside it, in a folder made when missing; `guardando` says
    // whether the save is being made or only checked, for the words of a refusal.
    void abrir(WholeFile& f, bool guardando) {
        const auto rechazo = [&](const QString& motivo) {
            return guardando ? SettingsStore::SaveFailure(m_path, motivo) : saveRefusal(m_path, motivo);
        };
        const QString carpeta = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(carpeta)) throw rechazo(QStringLiteral("no se puede crear la carpeta ") + QDir::toNativeSeparators(carpeta));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!f.open(QIODevice::WriteOnly)) throw rechazo(f.reason());
    }

    // Indexes section i by its name, and each of its parents by the case it is first written in.
    void note(qsizetype i) {
        const QString& name = sections[i].name;
        m_index.insert(fold(name), i);
        for (qsizetype at = name.indexOf(QLatin1Char('\\')); at >= 0; at = name.indexOf(QLatin1Char('\\'), at + 1)) {
            const QString parent = fold(name.left(at));
            if (!m_prefixes.contains(parent)) m_prefixes.insert(parent, name.left(at));
            m_parents.insert(parent);
        }
        if (!m_prefixes.contains(fold(name))) m_prefixes.insert(fold(name), name);
    }

    void load() {
        const RegularFile::Contents file = RegularFile::read(m_path, kMaxBytes);
        if (file.status == RegularFile::Status::Missing) return;
        if (file.status != RegularFile::Status::Ok) throw VbError(ErrNum::PathFileAccess, refusalText(m_path, file.reason));
        Section* cur = nullptr;
        const QList<QByteArray> lines = file.bytes.split('\n');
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
    QHash<QString, qsizetype> m_index;   // folded name -> its section
    QHash<QString, QString> m_prefixes;  // folded name of a section or parent -> as first written
    QSet<QString> m_parents;             // folded names that have sections nested under them
};

qsizetype keyIndex(const Section& s, const QString& key) {
    for (qsizetype i = 0; i < s.values.size(); ++i)
        if (s.values[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

VbError SettingsStore::SaveFailure(const QString& path, const QString& reason) {
    return saveError(QStringLiteral("No se ha podido"), path, reason);
}

void SettingsStore::CheckSave(const QString& app) { IniFile(fileFor(app)).check(); }

bool SettingsStore::IsSaveFailure(const VbError& error) { return error.source() == kSaveSource || error.source() == kSaveSourceNoFile; }

bool SettingsStore::KeptEarlierFile(const VbError& error) { return error.source() == kSaveSource; }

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

QString SettingsStore::Refusal(const QString& app) {
    const QString path = fileFor(app);
    const RegularFile::Contents file = RegularFile::read(path, kMaxBytes);
    if (file.status == RegularFile::Status::Ok || file.status == RegularFile::Status::Missing) return QString();
    return refusalText(path, file.reason);
}

struct SettingsStore::Edit::Impl {
    explicit Impl(const QString& app) : ini(fileFor(app)) {}
    IniFile ini;
};

SettingsStore::Edit::Edit(const QString& app) : m(std::make_unique<Impl>(app)) {}

SettingsStore::Edit::~Edit() = default;

QString SettingsStore::Edit::GetSetting(const QString& section, const QString& key, const QString& defaultValue) const {
    const Section* s = m->ini.find(section);
    if (!s) return defaultValue;
    const qsizetype i = keyIndex(*s, key);
    return i < 0 ? defaultValue : s->values[i].second;
}

QList<QPair<QString, QString>> SettingsStore::Edit::GetAllSettings(const QString& section) const {
    const Section* s = m->ini.find(section);
    return s ? s->values : QList<QPair<QString, QString>>();
}

void SettingsStore::Edit::SaveSetting(const QString& section, const QString& key, const QString& value) {
    if (normalise(section).isEmpty() || key.isEmpty()) throw VbError(ErrNum::InvalidCall);
    Section& s = m->ini.findOrAdd(section);
    const qsizetype i = keyIndex(s, key);
    if (i < 0) s.values.append({key, value});
    else s.values[i].second = value;
}

void SettingsStore::Edit::DeleteSetting(const QString& section, const QString& key) {
    Section* s = m->ini.find(section);
    if (!s) throw VbError(ErrNum::InvalidCall);
    const qsizetype i = keyIndex(*s, key);
    if (i < 0) throw VbError(ErrNum::InvalidCall);
    s->values.removeAt(i);
}

void SettingsStore::Edit::DeleteSection(const QString& section) {
    IniFile& ini = m->ini;
    const QString n = normalise(section);
    const QString prefix = n + QLatin1Char('\\');
    const qsizetype before = ini.sections.size();
    ini.sections.removeIf([&](const Section& s) { return samePath(s.name, n) || s.name.startsWith(prefix, Qt::CaseInsensitive); });
    if (ini.sections.size() == before) throw VbError(ErrNum::InvalidCall);
    ini.reindex();
}

void SettingsStore::Edit::Save() { m->ini.save(); }

QString SettingsStore::GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
    return Edit(app).GetSetting(section, key, defaultValue);
}

void SettingsStore::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    if (normalise(section).isEmpty() || key.isEmpty()) throw VbError(ErrNum::InvalidCall);
    Edit cambio(app);
    cambio.SaveSetting(section, key, value);
    cambio.Save();
}

void SettingsStore::DeleteSetting(const QString& app, const QString& section, const QString& key) {
    Edit cambio(app);
    cambio.DeleteSetting(section, key);
    cambio.Save();
}

void SettingsStore::DeleteSection(const QString& app, const QString& section) {
    Edit cambio(app);
    cambio.DeleteSection(section);
    cambio.Save();
}

QList<QPair<QString, QString>> SettingsStore::GetAllSettings(const QString& app, const QString& section) {
    return Edit(app).GetAllSettings(section);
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
