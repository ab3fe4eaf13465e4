/*
 * Finds the mail exchangers of a domain by sending a hand-built MX question over UDP to each
 * resolver named in a resolv.conf-style file, in turn, and keeps the outcome in per-thread state
 * for the accessors. QueryMX clears the previous results, learns the servers on first use, checks
 * the domain and passes it to lookup. lookup asks servers through ask until one gives a
 * well-formed answer. ask waits with EventWait::Until and hands each packet to ParseAnswer, which
 * reads names through ReadName. The port, time-out and configuration path stay in that same state
 * until Reset.
 */
#include "modMXQuery.h"

#include "EventWait.h"
#include "VbError.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUdpSocket>

#include <algorithm>

namespace modMXQuery {

namespace {

// Size of the buffer each datagram is read into; bytes of a larger datagram past this size are not
// read.
constexpr int kMaxPacket = 2048;
// Compression pointers followed within one name before ReadName gives up, so a pointer loop ends.
constexpr int kMaxPointerHops = 16;
// Limit on the summed label lengths of one name, each counted with its length byte.
constexpr int kMaxNameLength = 255;

const QString kNoServers = QStringLiteral("No DNS entries found, MX Query cannot contine.");
const QString kNoDomain = QStringLiteral("No Valid Domain Specified");
const QString kSendProblem = QStringLiteral("Problem sending MX query");
const QString kReceiveProblem = QStringLiteral("Problem receiving MX query");

// Module state, one set per thread.
struct State {
    // Empty means not yet learned: the accessors then call learnServers, so a file with no
    // nameserver line is read again on each call.
    QStringList servers;
    QString localDomain;
    QString baseDomain;
    QString currentDomain;
    QString configuration;  // "" = /etc/resolv.conf
    quint16 port = 53;
    int timeout = 3000;
    // Count of non-blank MX records kept; lookup only adds to it, so QueryMX zeroes it first.
    int count = 0;
    QString best;
    QList<MXRecord> list;
    QList<QPair<QString, QString>> addresses;
};
// One State per thread, created on the first call in that thread, so lookups on different threads
// share neither servers nor results.
State& state() {
    static thread_local State s;
    return s;
}

// Big-endian 16-bit value at pos; every caller first checks that pos + 1 lies inside the packet.
quint16 read16(const QByteArray& p, int pos) { return quint16((quint8(p[pos]) << 8) | quint8(p[pos + 1])); }

// The servers and the computer's domain from a resolv.conf-style file.
void learnServers() {
    State& s = state();
    s.servers.clear();
    s.localDomain.clear();
    QFile file(s.configuration.isEmpty() ? QStringLiteral("/etc/resolv.conf") : s.configuration);
    QString search;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : file.readAll().split('\n')) {
            // Text after '#' or ';' is dropped as a comment; words split at blanks and commas, so
            // "nameserver a, b" gives two servers.
            const QString line = QString::fromLatin1(raw).section(QLatin1Char('#'), 0, 0).section(QLatin1Char(';'), 0, 0);
            const QStringList words = line.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
            // A line of fewer than two words, such as a bare keyword, carries nothing.
            if (words.size() < 2) continue;
            if (words[0] == QLatin1String("nameserver")) {
                // Every word after nameserver is a server, in file order, which is the order
                // lookup asks them in.
                for (qsizetype i = 1; i < words.size(); ++i) s.servers.append(words[i]);
            } else if (words[0] == QLatin1String("domain")) {
                // A later domain line replaces an earlier one.
                s.localDomain = words[1];
            } else if (words[0] == QLatin1String("search") && search.isEmpty()) {
                // Only the first word of the first search line is kept, and only as a fallback
                // when no domain line is found.
                search = words[1];
            }
        }
    }
    if (s.localDomain.isEmpty()) s.localDomain = search;
    if (s.localDomain.isEmpty()) {
        // The host's own name, when it is a full one.
        const QString host = QHostInfo::localHostName();
        // Everything after the first label: a host named "pc.office.example.org" gives
        // "office.example.org".
        if (host.contains(QLatin1Char('.'))) s.localDomain = host.section(QLatin1Char('.'), 1);
    }
    while (s.localDomain.endsWith(QLatin1Char('.'))) s.localDomain.chop(1);
    const QStringList labels = s.localDomain.split(QLatin1Char('.'));
    // The base domain is the last two labels, so "office.example.org" gives "example.org"; a
    // one-label or empty domain is its own base.
    s.baseDomain = labels.size() >= 2 ? labels.mid(labels.size() - 2).join(QLatin1Char('.')) : s.localDomain;
}

// Needs at most 253 characters, at least two labels, and labels of 1 to 63 printable non-blank
// ASCII characters, so "localhost" and "a..b" are refused.
bool validDomain(const QString& domain) {
    if (domain.size() > 253) return false;
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2) return false;
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63) return false;
        for (QChar c : label)
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
    }
    return true;
}

// A literal address is used as it is, after dropping a "%interface" suffix. Other text goes
// through the system resolver and takes its first address; a null result means the server cannot
// be asked.
QHostAddress serverAddress(const QString& server) {
    QString text = server;
    text = text.section(QLatin1Char('%'), 0, 0);  // an interface suffix of a link-local address
    QHostAddress address;
    if (address.setAddress(text)) return address;
    const QHostInfo info = QHostInfo::fromName(server);
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

// SendFailed means the server was not reached. NoAnswer covers silence, a refusal and a closed
// socket; lookup tells these apart only for its error text.
enum class Outcome { Answered, SendFailed, NoAnswer };

// One question to one server: waits for a well-formed answer to it until the time-out.
Outcome ask(const QString& server, const QString& domain, Answer* answer) {
    const QHostAddress address = serverAddress(server);
    if (address.isNull()) return Outcome::SendFailed;
    // A random ID, so only a reply that carries the same ID is taken as the answer.
    const quint16 id = quint16(QRandomGenerator::system()->bounded(65536));
    const QByteArray query = BuildQuery(id, domain);
    QUdpSocket socket;
    // A connected socket only hears from the server it asked.
    socket.connectToHost(address, state().port);
    // A failed connect here, like a failed or short write, counts as SendFailed: lookup then
    // reports a sending problem if no other server is reached.
    if (!socket.waitForConnected(1000)) return Outcome::SendFailed;
    if (socket.write(query) != query.size()) return Outcome::SendFailed;
    bool answered = false;
    bool refused = false;
    // The predicate runs while events are processed, until it returns true or the time-out passes.
    // It drains every waiting datagram and stops at the first accepted answer or refusal.
    EventWait::Until(
        [&] {
            while (!answered && !refused && socket.hasPendingDatagrams()) {
                QByteArray packet(kMaxPacket, Qt::Uninitialized);
                const qint64 n = socket.readDatagram(packet.data(), kMaxPacket);
                // An empty or failed read is skipped; hasPendingDatagrams decides whether the loop
                // goes on.
                if (n <= 0) continue;
                packet.truncate(n);
                QString reason;
                Answer a;
                if (!ParseAnswer(packet, id, domain, &a, &reason)) {
                    // A packet with another ID is not the answer: wait on. A broken answer to
                    // this question leaves this server out.
                    if (packet.size() >= 2 && read16(packet, 0) == id) refused = true;
                    continue;
                }
                // Codes 0 and 3 are accepted as answers; with any nonzero code ParseAnswer reads
                // no records. Any other code makes this server refused.
                if (a.rcode != 0 && a.rcode != 3) {
                    refused = true;  // the server failed: the next one is asked
                    break;
                }
                *answer = a;
                answered = true;
            }
            // The wait also ends once the socket leaves the connected state.
            return answered || refused || socket.state() != QAbstractSocket::ConnectedState;
        },
        state().timeout);
    // A refusal ends the wait early but is reported as NoAnswer, so lookup moves on to the next
    // server.
    return answered ? Outcome::Answered : Outcome::NoAnswer;
}

// Asks the servers in order and stops at the first one that answers. The thrown error speaks of
// sending only when no server could be asked at all.
QString lookup(const QString& domain) {
    State& s = state();
    s.currentDomain = domain;
    Answer answer;
    bool answered = false;
    bool anySent = false;
    for (const QString& server : s.servers) {
        const Outcome outcome = ask(server, domain, &answer);
        if (outcome != Outcome::SendFailed) anySent = true;
        if (outcome == Outcome::Answered) {
            answered = true;
            break;
        }
    }
    if (!answered) throw VbError(MXQueryError, anySent ? kReceiveProblem : kSendProblem);

    if (answer.answerCount > 0) {
        quint16 bestPreference = 0;
        for (const MXRecord& r : answer.records) {
            if (r.host.trimmed().isEmpty()) continue;
            s.list.append(r);
            ++s.count;
            // The strict comparison keeps the earlier record on a tie: preferences 10, 5, 5 make
            // the second record the best.
            if (s.best.isEmpty() || r.preference < bestPreference) {
                s.best = r.host;
                bestPreference = r.preference;
            }
        }
        // Stable, so records of equal preference keep their packet order.
        std::stable_sort(s.list.begin(), s.list.end(), [](const MXRecord& a, const MXRecord& b) { return a.preference < b.preference; });
        s.addresses = answer.addresses;
        // "" when no MX record with a non-blank host was kept, even though the answer count was
        // above zero.
        return s.best;
    }
    // No answer for this name: its parent, while that still lies under the computer's base domain.
    const qsizetype at = s.baseDomain.isEmpty() ? -1 : s.currentDomain.indexOf(s.baseDomain, 0, Qt::CaseInsensitive);
    // With base domain "example.org", "mail.example.org" finds the base at 5, so "example.org" is
    // asked next. There the base is found at 0, which stops the climb and returns "".
    if (at >= 1 && s.currentDomain.contains(QLatin1Char('.'))) {
        const QString parent = s.currentDomain.section(QLatin1Char('.'), 1);
        // Each recursion drops one label, so the climb ends.
        if (parent.size() < s.currentDomain.size()) return lookup(parent);
    }
    return QString();
}

}  // namespace

QString QueryMX(const QString& domain) {
    State& s = state();
    // Previous results are cleared even when this call then throws, so the accessors never show an
    // older domain's records.
    s.count = 0;
    s.best.clear();
    s.list.clear();
    s.addresses.clear();
    // Servers are learned once per thread; a configuration without nameserver lines is read again
    // before this failure.
    if (s.servers.isEmpty()) learnServers();
    if (s.servers.isEmpty()) throw VbError(MXQueryError, kNoServers);
    QString d = domain.trimmed();
    // A blank domain means the computer's own domain; if that is empty too, the check below
    // throws.
    if (d.isEmpty()) d = s.localDomain;
    while (d.endsWith(QLatin1Char('.'))) d.chop(1);
    if (!validDomain(d)) throw VbError(MXQueryError, kNoDomain);
    return lookup(d);
}

int MXCount() { return state().count; }
QString BestMX() { return state().best; }
QList<MXRecord> MXList() { return state().list; }
// Matches the owners of the last answer's A records without regard to case; the first match wins.
QString AddressOf(const QString& host) {
    for (const auto& [name, address] : state().addresses)
        if (name.compare(host, Qt::CaseInsensitive) == 0) return address;
    return QString();
}

QStringList Servers() {
    if (state().servers.isEmpty()) learnServers();
    return state().servers;
}
QString LocalDomain() {
    if (state().servers.isEmpty()) learnServers();
    return state().localDomain;
}
QString BaseDomain() {
    if (state().servers.isEmpty()) learnServers();
    return state().baseDomain;
}

// Clearing the servers makes the next use read the given file; the last lookup's results are kept.
void SetResolverConfiguration(const QString& path) {
    state().configuration = path;
    state().servers.clear();
}
void SetPort(quint16 port) { state().port = port; }
void SetTimeout(int milliseconds) { state().timeout = milliseconds; }
// Also restores the configuration path, port and time-out, and forgets the last results.
void Reset() { state() = State(); }

// Each label goes out as its Latin-1 bytes, cut to 63, after a length byte. Empty labels from
// doubled dots are skipped, and a zero byte ends the name: "example.org" becomes 7 "example" 3
// "org" 0.
QByteArray BuildQuery(quint16 id, const QString& domain) {
    QByteArray p;
    p += char(id >> 8);
    p += char(id & 0xFF);
    p += char(1);  // recursion desired
    p += char(0);
    p += QByteArray::fromHex("0001000000000000");
    for (const QString& label : domain.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toLatin1().left(63);
        p += char(bytes.size());
        p += bytes;
    }
    p += char(0);
    p += QByteArray::fromHex("000F0001");
    return p;
}

bool ReadName(const QByteArray& packet, int* pos, QString* name) {
    QStringList labels;
    int at = *pos;
    int hops = 0;
    int length = 0;
    int after = -1;  // where the caller goes on once a pointer was followed
    for (;;) {
        if (at >= packet.size()) return false;
        const quint8 len = quint8(packet[at]);
        if (len == 0) {
            ++at;
            break;
        }
        // A compression pointer; its low 14 bits give the offset to read on. Only the first
        // pointer sets where the caller continues, two bytes past it, and the hop count ends
        // loops.
        if ((len & 0xC0) == 0xC0) {
            if (at + 1 >= packet.size() || ++hops > kMaxPointerHops) return false;
            if (after < 0) after = at + 2;
            at = ((len & 0x3F) << 8) | quint8(packet[at + 1]);
            continue;
        }
        if ((len & 0xC0) != 0) return false;  // reserved label types
        // The whole label must lie inside the packet.
        if (at + 1 + len > packet.size()) return false;
        // Each label counts with its length byte toward the 255 limit.
        length += len + 1;
        if (length > kMaxNameLength) return false;
        const QByteArray label = packet.mid(at + 1, len);
        // Bytes below 0x20 and 0x7F refuse the name; bytes from 0x80 up are kept as Latin-1
        // characters.
        for (char c : label)
            if (quint8(c) < 0x20 || quint8(c) == 0x7F) return false;
        labels.append(QString::fromLatin1(label));
        at += 1 + len;
    }
    *pos = after >= 0 ? after : at;
    *name = labels.join(QLatin1Char('.'));
    return true;
}

bool ParseAnswer(const QByteArray& packet, quint16 id, const QString& domain, Answer* answer, QString* reason) {
    auto fail = [reason](const char* why) {
        if (reason) *reason = QString::fromLatin1(why);
        return false;
    };
    if (packet.size() < 12) return fail("short header");
    if (read16(packet, 0) != id) return fail("wrong ID");
    // The top bit of the third byte marks a response, so a query echoed back is refused.
    if (!(quint8(packet[2]) & 0x80)) return fail("not an answer");
    // The response code is the low four bits of the fourth byte.
    const int rcode = quint8(packet[3]) & 0x0F;
    const int qdcount = read16(packet, 4);
    const int ancount = read16(packet, 6);
    const int nscount = read16(packet, 8);
    const int arcount = read16(packet, 10);
    // Exactly one question must come back, and it must be the one asked; anything else is not an
    // answer to this query.
    if (qdcount != 1) return fail("question count");
    int pos = 12;
    QString question;
    if (!ReadName(packet, &pos, &question)) return fail("question name");
    if (pos + 4 > packet.size()) return fail("question truncated");
    QString asked = domain;
    while (asked.endsWith(QLatin1Char('.'))) asked.chop(1);
    // The name is compared without case after trailing dots are dropped from the asked domain;
    // type and class must be the ones BuildQuery asks for.
    if (question.compare(asked, Qt::CaseInsensitive) != 0 || read16(packet, pos) != 15 || read16(packet, pos + 2) != 1)
        return fail("other question");
    pos += 4;

    Answer a;
    a.rcode = rcode;
    a.answerCount = ancount;
    // With a failure code the answer returns at once with no records; ask then judges the code.
    if (rcode != 0) {
        *answer = a;
        return true;
    }
    // Reads an owner name and the ten fixed bytes after it: the type from the first two and the
    // data length from the last two. pos moves past the data only when the data fits the packet.
    auto readRecord = [&](QString* owner, int* type, int* rdStart, int* rdLength) {
        if (!ReadName(packet, &pos, owner)) return false;
        if (pos + 10 > packet.size()) return false;
        *type = read16(packet, pos);
        *rdLength = read16(packet, pos + 8);
        *rdStart = pos + 10;
        if (*rdStart + *rdLength > packet.size()) return false;
        pos = *rdStart + *rdLength;
        return true;
    };
    for (int i = 0; i < ancount; ++i) {
        QString owner;
        int type = 0, start = 0, length = 0;
        if (!readRecord(&owner, &type, &start, &length)) return fail("answer truncated");
        if (type != 15) continue;  // skipped by its length
        // MX data is a two-byte preference followed by a name, so it needs at least three bytes.
        if (length < 3) return fail("short MX record");
        int at = start + 2;
        QString host;
        // The exchanger name may point elsewhere in the packet, but its own bytes must not end
        // past this record's data.
        if (!ReadName(packet, &at, &host) || at > start + length) return fail("MX name");
        a.records.append({host, read16(packet, start)});
    }
    // Addresses of the exchangers, when the server adds them; a broken tail only loses them.
    bool ok = true;
    // Authority records are read only to skip them. A broken record here or in the additional
    // section just stops the reading, and the MX records found are kept.
    for (int i = 0; ok && i < nscount; ++i) {
        QString owner;
        int type = 0, start = 0, length = 0;
        ok = readRecord(&owner, &type, &start, &length);
    }
    for (int i = 0; ok && i < arcount; ++i) {
        QString owner;
        int type = 0, start = 0, length = 0;
        ok = readRecord(&owner, &type, &start, &length);
        // Only four-byte records of type 1 become addresses, read big-endian and turned into
        // dotted text.
        if (ok && type == 1 && length == 4)
            a.addresses.append({owner, QHostAddress(quint32((quint8(packet[start]) << 24) | (quint8(packet[start + 1]) << 16) |
                                                            (quint8(packet[start + 2]) << 8) | quint8(packet[start + 3])))
                                           .toString()});
    }
    *answer = a;
    return true;
}

}  // namespace modMXQuery
