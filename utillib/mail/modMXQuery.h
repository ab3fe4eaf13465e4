#pragma once
// The mail exchanger of a domain, asked straight from a DNS server over UDP, so that mail can be
// sent without a configured SMTP host. The servers and the computer's own domain come from the
// resolver configuration (/etc/resolv.conf unless a test names another file); they are learned on
// the first lookup.
//
// A lookup asks the first server; a server that does not answer within the time-out, answers with
// a failure code or sends something that is not a well-formed answer to this very question (its
// ID, the answer flag, the echoed question) is passed over for the next one. Every read of the
// answer is bounded by the packet and every compressed name by a hop limit; a name holding a
// control character makes the answer a broken one. Records other than MX
// are skipped by their length. Addresses the server adds for the exchangers (A records of the
// additional section) are kept, so the exchanger can be reached without asking another resolver.
//
// Errors are VbError 20000 with the descriptions "No DNS entries found, MX Query cannot contine.",
// "No Valid Domain Specified", "Problem sending MX query", "Problem receiving MX query".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace modMXQuery {

constexpr qint32 MXQueryError = 20000;

struct MXRecord {
    QString host;
    quint16 preference = 0;  // 0 to 65535, lower preferred
};

// The best mail exchanger (lowest preference, the first listed on a tie) of the domain, or "".
// An empty domain means the computer's own domain. A domain without MX answers is asked again
// without its first label while the rest still lies under the computer's base domain.
QString QueryMX(const QString& domain);

// Results of the last lookup: count, best host, records sorted by preference (stable).
int MXCount();
QString BestMX();
QList<MXRecord> MXList();
// The address the last answer gave for a host (additional section), "" when none.
QString AddressOf(const QString& host);

// The servers and domains in use (learned on first use).
QStringList Servers();
QString LocalDomain();
QString BaseDomain();

// Where the resolver configuration is read from ("" for /etc/resolv.conf); forgets what was learned.
void SetResolverConfiguration(const QString& path);
// The UDP port of the servers (53) and the time each server is given to answer (3000 ms).
void SetPort(quint16 port);
void SetTimeout(int milliseconds);
// Back to the defaults, forgetting the learned servers.
void Reset();

// ---- The packet, for the lookup and its tests
// The question: header (ID, recursion desired, one question), the name as labels, type MX, class IN.
QByteArray BuildQuery(quint16 id, const QString& domain);

struct Answer {
    int rcode = 0;
    int answerCount = 0;
    QList<MXRecord> records;                   // in the order of the packet
    QList<QPair<QString, QString>> addresses;  // host, dotted address (A records)
};
// Reads an answer to the question (id, domain). False with a reason when the packet is not one.
bool ParseAnswer(const QByteArray& packet, quint16 id, const QString& domain, Answer* answer, QString* reason);
// Reads a possibly compressed name at *pos; false when it runs out of the packet, loops, is too
// long or holds a control character (a name is later written into mail commands). *pos moves past
// the name.
bool ReadName(const QByteArray& packet, int* pos, QString* name);

}  // namespace modMXQuery
