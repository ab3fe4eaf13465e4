#include "Prompter.h"

#include <QStringList>

#include <cstdio>

namespace {
Prompter*& current() {
    static Prompter* p = nullptr;
    return p;
}
Prompter*& installedDefault() {
    static Prompter* p = nullptr;
    return p;
}
QString& titleText() {
    static QString t = QStringLiteral("Velmora");
    return t;
}

// A program without windows has nobody to ask: the message goes to the error output and the
// answer is the one a user pressing Enter would give.
class NobodyPrompter : public Prompter {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title.isEmpty() ? defaultTitle() : title), qUtf8Printable(prompt));
        static const int answers[][3] = {{Vb::OK, Vb::OK, Vb::OK},           {Vb::OK, Vb::Cancel, Vb::Cancel},
                                         {Vb::Abort, Vb::Retry, Vb::Ignore}, {Vb::Yes, Vb::No, Vb::Cancel},
                                         {Vb::Yes, Vb::No, Vb::No},          {Vb::Retry, Vb::Cancel, Vb::Cancel}};
        const int buttons = style & 0x7, def = (style & 0x300) >> 8;
        return buttons < 6 && def < 3 ? answers[buttons][def] : Vb::OK;
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return QString(); }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return QString(); }
};
}  // namespace

Prompter& Prompter::instance() {
    static NobodyPrompter nobody;
    if (current()) return *current();
    return installedDefault() ? *installedDefault() : nobody;
}

void Prompter::setInstance(Prompter* prompter) { current() = prompter; }
void Prompter::setDefault(Prompter* prompter) { installedDefault() = prompter; }
QString Prompter::defaultTitle() { return titleText(); }
void Prompter::setDefaultTitle(const QString& title) { titleText() = title; }

QString Prompter::qtFilter(const QString& vbFilter) {
    // Pairs of a label and its patterns and nothing else: a text in any other form gives no
    // filter at all rather than a guess, and the tests' prompter fails on it.
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    if (parts.size() % 2 != 0) return QString();
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // The dialog shows the patterns it applies, whatever the label said in its parentheses.
        const QString label = parts[i].left(parts[i].indexOf(QLatin1Char('('))).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'))) {
            const QString pattern = p.trimmed();
            // "*.*" meant every file, with or without a dot in its name.
            if (!pattern.isEmpty()) patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (label.isEmpty() || patterns.isEmpty()) return QString();
        out << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}
