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
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!label.contains(QLatin1Char('('))) label += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else label = label.left(label.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}
