#pragma once
// One INI text read as the Windows profile reader reads a file: sections "[name]" and lines
// "key=value"; section and key are found without regard to case and the first of a repeated name
// counts; a value comes back without its surrounding blanks and cut to 254 characters (what fits
// the reader's buffer); a missing section or key gives the caller's default.

#include <QString>

#include <optional>

class ProfileIni {
public:
    static constexpr int kMaxValue = 254;

    explicit ProfileIni(const QString& text) : m_text(text) {}

    QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue) const;
    // True when the section holds the key (with any value, an empty one included).
    bool HasKey(const QString& section, const QString& key) const;

private:
    std::optional<QString> find(const QString& section, const QString& key) const;

    QString m_text;
};
