// The MX lookup: the question packet, the reading of answers (well-formed and hostile), the choice
// of servers from the resolver configuration, the walk up to the base domain, and a real dnsmasq.

#include "MailPeers.h"
#include "VbError.h"
#include "modMXQuery.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <functional>

using namespace modMXQuery;

namespace {

// Builds a name as it appears in a packet: each label preceded by its length byte, then a zero
// byte, so "a.io" gives 01 61 02 69 6f 00. Empty labels are dropped.
QByteArray name(const QString& domain) {
    QByteArray out;
    for (const QString& label : domain.split(QLatin1Char('.'), Qt::SkipEmptyParts)) out += char(label.size()) + label.toLatin1();
    return out + '\0';
}
// Two bytes, high byte first: 0x4242 gives 42 42.
QByteArray u16(int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); }

// One record to append: its type, and its data as raw bytes.
struct Rec {
    int type;
    QByteArray rdata;
};
// MX record data: the preference as two bytes, then the exchanger's name.
QByteArray mx(int preference, const QString& host) { return u16(preference) + name(host); }

// An answer packet to (id, domain) with the given answer and additional records.
QByteArray answer(quint16 id, const QString& domain, const QList<Rec>& answers, const QList<Rec>& additional = {}, int rcode = 0) {
    // The header: the ID, two flag bytes with rcode in the low bits of the second, then the counts
    // of questions (one), answers, authority records (none) and additional records.
    QByteArray p = u16(id) + char(0x81) + char(0x80 | rcode) + u16(1) + u16(int(answers.size())) + u16(0) + u16(int(additional.size()));
    // The question repeats the domain with type 15 and class 1.
    p += name(domain) + u16(15) + u16(1);
    for (const Rec& r : answers)
        p += QByteArray("\xC0\x0C", 2) + u16(r.type) + u16(1) + QByteArray(4, '\0') + u16(int(r.rdata.size())) + r.rdata;
    // Additional records are appended exactly as given, so the caller supplies each whole record.
    for (const Rec& r : additional) p += r.rdata;
    return p;
}

// A question's name starts right after its 12-byte header.
QString domainOf(const QByteArray& query) {
    int pos = 12;
    QString d;
    ReadName(query, &pos, &d);
    return d;
}
// The ID is the first two bytes, high byte first.
quint16 idOf(const QByteArray& query) { return quint16((quint8(query[0]) << 8) | quint8(query[1])); }

// A UDP server on a loopback address answering each question through a function (empty: silence).
class Responder {
public:
    // Binding fixes the address and port the module will query; several responders can share one
    // port on different loopback addresses.
    Responder(const QString& address, quint16 port, std::function<QByteArray(const QByteArray&)> answer) : m_answer(std::move(answer)) {
        m_socket.bind(QHostAddress(address), port);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            // Drains every waiting datagram, since one readyRead can cover several.
            while (m_socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 fromPort = 0;
                QByteArray q(2048, '\0');
                // The 2048-byte buffer is cut down to the size actually read.
                q.truncate(m_socket.readDatagram(q.data(), q.size(), &from, &fromPort));
                // Each question's domain is recorded, answered or not, so tests can check which
                // server was asked what.
                questions.append(domainOf(q));
                const QByteArray a = m_answer(q);
                // An empty answer means silence, which leaves the module to its time-out.
                if (!a.isEmpty()) m_socket.writeDatagram(a, from, fromPort);
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }
    QStringList questions;

private:
    QUdpSocket m_socket;
    std::function<QByteArray(const QByteArray&)> m_answer;
};

class MXQueryTest : public ::testing::Test {
protected:
    // Reset runs on both sides of every test, since the module's functions are called without an
    // object and keep settings and results between calls.
    void SetUp() override {
        Reset();
        SetTimeout(400);
    }
    void TearDown() override { Reset(); }
    // Writes the text to one file in the test's temporary directory, overwriting any earlier
    // content, and points the module at it.
    void resolver(const QByteArray& text) {
        const QString path = m_dir.filePath(QStringLiteral("resolv.conf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        SetResolverConfiguration(path);
    }
    // Returns the description of the error QueryMX throws, checking that it carries number 20000,
    // or an empty string when nothing is thrown.
    QString errorOf(const QString& domain) {
        try {
            QueryMX(domain);
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 20000);
            return e.description();
        }
        return QString();
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(MXQueryTest, TheQuestionPacket) {
    // The expected bytes are the whole packet for ID 0x11DF: header, the name "a.io" as labels,
    // then the query's type 15 and class 1.
    EXPECT_EQ(BuildQuery(0x11DF, QStringLiteral("a.io")).toHex(), QByteArray("11df01000001000000000000"
                                                                             "0161"
                                                                             "02696f"
                                                                             "00"
                                                                             "000f0001"));
}

TEST_F(MXQueryTest, ReadingAnswers) {
    const quint16 id = 0x4242;
    const QString d = QStringLiteral("velmora.es");
    // The exchange's name is the packet's last two bytes, a pointer; it is aimed once the packet's
    // size is known, so that it lands inside the packet.
    const auto pointer = [](int to) { return QByteArray(1, char(0xC0 | (to >> 8))) + char(to & 0xFF); };
    // A one-record answer whose data is a preference and two zero bytes held for a pointer.
    QByteArray loop = answer(id, d, {{15, u16(10) + QByteArray(2, '\0')}});
    // exchange is the offset of those two bytes, the packet's last.
    const qsizetype exchange = loop.size() - 2;
    loop.replace(exchange, 2, pointer(int(exchange)));  // points at itself
    // A chain of pointers that ends at the question's name, far longer than any real name needs:
    // only the count of hops refuses it.
    QByteArray chain = answer(id, d, {{15, u16(10) + QByteArray(2, '\0')}});
    // The first pointer aims at offset 12, the question's name; each later one aims at the pointer
    // before it, so the last one added starts a chain of 20 hops.
    int previous = 12;
    for (int i = 0; i < 20; ++i) {
        const int at = int(chain.size());
        chain += pointer(previous);
        previous = at;
    }
    // The exchanger's name becomes one more pointer, to the chain's last link, making 21 hops in
    // all.
    chain.replace(exchange, 2, pointer(previous));
    struct Row {
        const char* name;
        QByteArray packet;
        bool ok;
        QList<QPair<QString, int>> records;
    } rows[] = {
        {"two exchangers",
         answer(id, d, {{15, mx(20, "b.velmora.es")}, {15, mx(10, "a.velmora.es")}}),
         true,
         {{"b.velmora.es", 20}, {"a.velmora.es", 10}}},
        {"a CNAME before the MX is skipped by its length",
         answer(id, d, {{5, name("alias.velmora.es")}, {15, mx(5, "mx.velmora.es")}}),
         true,
         {{"mx.velmora.es", 5}}},
        {"compressed exchange name", answer(id, d, {{15, u16(10) + QByteArray("\x02mx\xC0\x0C", 5)}}), true, {{"mx.velmora.es", 10}}},
        {"wrong ID", answer(id + 1, d, {{15, mx(10, "a.velmora.es")}}), false, {}},
        {"an answer to another question", answer(id, QStringLiteral("otro.es"), {{15, mx(10, "a.otro.es")}}), false, {}},
        {"a question, not an answer", answer(id, d, {}).replace(2, 1, "\x01"), false, {}},
        {"truncated inside a record", answer(id, d, {{15, mx(10, "a.velmora.es")}}).left(40), false, {}},
        {"truncated header", QByteArray("\x42\x42\x81", 3), false, {}},
        {"a chain of pointers", chain, false, {}},
        {"a pointer loop", loop, false, {}},
        {"a record longer than the packet", answer(id, d, {{15, mx(10, "a.velmora.es")}}).replace(38, 2, u16(500)), false, {}},
        {"preferences are unsigned",
         answer(id, d, {{15, mx(65535, "b.velmora.es")}, {15, mx(32768, "a.velmora.es")}}),
         true,
         {{"b.velmora.es", 65535}, {"a.velmora.es", 32768}}},
        {"an exchanger name with a line end", answer(id, d, {{15, mx(10, "a.velmora.es\r\nRCPT TO:<x@y.z>")}}), false, {}},
        {"an exchanger name with a NUL",
         answer(id, d, {{15, mx(10, QStringLiteral("a.velm") + QChar(0) + QStringLiteral("ora.es"))}}),
         false,
         {}},
        {"an exchanger name with DEL", answer(id, d, {{15, mx(10, "a\x7f.velmora.es")}}), false, {}},
    };
    // In the truncation and length rows, offset 38 is the first answer's data length (12 header
    // bytes, 12 for the question's name, 4 for type and class, then 2 pointer, 2 type, 2 class and
    // 4 TTL), so left(40) stops where that data begins.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Answer a;
        QString reason;
        // The reason text is printed only to help when a row's outcome differs.
        EXPECT_EQ(ParseAnswer(r.packet, id, d, &a, &reason), r.ok) << reason.toStdString();
        QList<QPair<QString, int>> got;
        // Records come back in packet order, not sorted: b at 20 precedes a at 10.
        for (const MXRecord& m : a.records) got.append({m.host, m.preference});
        // Records are compared only for accepted packets.
        if (r.ok) {
            EXPECT_EQ(got, r.records);
        }
    }
    // A name whose labels add up to more than 255 characters is refused.
    QByteArray longName;
    // Five labels of 63 characters make 315 characters even before the dots, past 255.
    for (int i = 0; i < 5; ++i) longName += char(63) + QByteArray(63, 'a');
    // pos starts at 0 because the name opens the buffer.
    int pos = 0;
    QString n;
    EXPECT_FALSE(ReadName(longName + '\0', &pos, &n));
}

TEST_F(MXQueryTest, ServersAndDomainsFromTheResolverConfiguration) {
    // Comment and options lines are ignored, and one nameserver line may list more than one
    // server, separated by a comma and a blank.
    resolver("# comment\nsearch oficina.velmora.es otra.es\nnameserver 127.0.0.1\nnameserver 127.0.0.2, 127.0.0.3\noptions edns0\n");
    EXPECT_EQ(Servers(), (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
    // The first search domain is the local one, and the base domain drops its first label.
    EXPECT_EQ(LocalDomain(), QStringLiteral("oficina.velmora.es"));
    EXPECT_EQ(BaseDomain(), QStringLiteral("velmora.es"));
    // With no nameserver the query fails before anything is sent.
    resolver("");
    EXPECT_EQ(errorOf(QStringLiteral("velmora.es")), QStringLiteral("No DNS entries found, MX Query cannot contine."));
    resolver("nameserver 127.0.0.1\n");
    // Each form is refused: one label only ("abc", "velmora"), an empty label, or an inner blank.
    for (const char* bad : {"abc", "velmora", "a..es", "con blanco.es"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf(QString::fromLatin1(bad)), QStringLiteral("No Valid Domain Specified"));
    }
}

TEST_F(MXQueryTest, TheBestExchangerAndTheNextServerAfterAFailure) {
    // One port for every responder; each server in the resolver file is a different loopback
    // address.
    const quint16 port = FreeUdpPort();
    SetPort(port);
    // Three exchangers, two tied at preference 10, plus an additional address record giving c.a.io
    // the address 127.0.0.9.
    std::function<QByteArray(const QByteArray&)> good = [](const QByteArray& q) {
        return answer(idOf(q), domainOf(q), {{15, mx(20, "b.a.io")}, {15, mx(10, "c.a.io")}, {15, mx(10, "d.a.io")}},
                      {{1, name("c.a.io") + u16(1) + u16(1) + QByteArray(4, '\0') + u16(4) + QByteArray("\x7F\x00\x00\x09", 4)}});
    };
    struct Row {
        const char* name;
        std::function<QByteArray(const QByteArray&)> first;  // the first server's behaviour
    } rows[] = {
        {"a silent first server", [](const QByteArray&) { return QByteArray(); }},
        {"a first server that fails", [](const QByteArray& q) { return answer(idOf(q), domainOf(q), {}, {}, 2); }},
        {"a first server with a wrong ID",
         [](const QByteArray& q) {
             return answer(idOf(q) ^ 1, domainOf(q), {{15, mx(1, "falso.a.io")}});
         }},
        {"a first server with a broken answer",
         [](const QByteArray& q) {
             return answer(idOf(q), domainOf(q), {{15, mx(1, "falso.a.io")}}).left(35);
         }},
        {"a first server whose exchanger name holds a control character",
         [](const QByteArray& q) {
             return answer(idOf(q), domainOf(q), {{15, mx(1, "fal\nso.a.io")}});
         }},
        {"a good first server", good},
    };
    resolver("nameserver 127.0.0.2\nnameserver 127.0.0.1\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The responders are built inside the loop, so each row binds the port afresh after the
        // previous pair is destroyed.
        Responder first(QStringLiteral("127.0.0.2"), port, r.first);
        Responder second(QStringLiteral("127.0.0.1"), port, good);
        // The tie at 10 goes to c.a.io, listed before d.a.io, and b.a.io at 20 comes last.
        EXPECT_EQ(QueryMX(QStringLiteral("a.io")), QStringLiteral("c.a.io"));
        EXPECT_EQ(MXCount(), 3);
        EXPECT_EQ(MXList().first().host, QStringLiteral("c.a.io"));
        EXPECT_EQ(MXList().last().host, QStringLiteral("b.a.io"));
        // The address lookup matches the name regardless of case.
        EXPECT_EQ(AddressOf(QStringLiteral("C.a.io")), QStringLiteral("127.0.0.9"));
        // The first server is asked exactly once per row, even when its answer is refused.
        EXPECT_EQ(first.questions, QStringList{"a.io"});
    }
    // A preference of 65535 is the least preferred, not the most.
    {
        // Only the first server is up here, and it answers.
        Responder first(QStringLiteral("127.0.0.2"), port, [](const QByteArray& q) {
            return answer(idOf(q), domainOf(q),
                          {{15, mx(65535, "ultimo.a.io")}, {15, mx(40000, "medio.a.io")}, {15, mx(1, "primero.a.io")}});
        });
        // Preferences compare as unsigned: 1 beats 40000, which beats 65535.
        EXPECT_EQ(QueryMX(QStringLiteral("a.io")), QStringLiteral("primero.a.io"));
        ASSERT_EQ(MXList().size(), 3);
        EXPECT_EQ(MXList()[1].host, QStringLiteral("medio.a.io"));
        EXPECT_EQ(MXList()[2].host, QStringLiteral("ultimo.a.io"));
        EXPECT_EQ(MXList()[2].preference, 65535);
    }
    // Nobody answers.
    Responder silent(QStringLiteral("127.0.0.1"), port, [](const QByteArray&) { return QByteArray(); });
    Responder silent2(QStringLiteral("127.0.0.2"), port, [](const QByteArray&) { return QByteArray(); });
    EXPECT_EQ(errorOf(QStringLiteral("a.io")), QStringLiteral("Problem receiving MX query"));
}

TEST_F(MXQueryTest, ADomainWithoutExchangerIsAskedUpToTheBaseDomain) {
    const quint16 port = FreeUdpPort();
    SetPort(port);
    // The domain line sets the local domain, which an empty query uses.
    resolver("domain oficina.velmora.es\nnameserver 127.0.0.1\n");
    // Only velmora.es has an exchanger; every other name gets an empty answer.
    Responder dns(QStringLiteral("127.0.0.1"), port, [](const QByteArray& q) {
        const QString d = domainOf(q);
        if (d == QLatin1String("velmora.es")) return answer(idOf(q), d, {{15, mx(10, "mx.velmora.es")}});
        if (d == QLatin1String("otro.com")) return answer(idOf(q), d, {}, {}, 3);  // no such name
        return answer(idOf(q), d, {});
    });
    EXPECT_EQ(QueryMX(QStringLiteral("pc.oficina.velmora.es")), QStringLiteral("mx.velmora.es"));
    // Each empty answer moves the question up one label, until velmora.es answers.
    EXPECT_EQ(dns.questions, (QStringList{"pc.oficina.velmora.es", "oficina.velmora.es", "velmora.es"}));
    dns.questions.clear();
    // sub.otro.com gets an empty answer, yet only that name is asked: the walk does not climb to
    // otro.com.
    EXPECT_EQ(QueryMX(QStringLiteral("sub.otro.com")), QString());
    EXPECT_EQ(dns.questions, QStringList{"sub.otro.com"});
    // A lookup that finds nothing leaves no records behind.
    EXPECT_EQ(MXCount(), 0);
    // An empty domain is the computer's own.
    dns.questions.clear();
    EXPECT_EQ(QueryMX(QString()), QStringLiteral("mx.velmora.es"));
    EXPECT_EQ(dns.questions.first(), QStringLiteral("oficina.velmora.es"));
    // An answer with only other records gives no exchanger and no walk.
    Responder other(QStringLiteral("127.0.0.3"), port, [](const QByteArray& q) {
        return answer(idOf(q), domainOf(q), {{5, name("alias.velmora.es")}});
    });
    // Switches to the third server; an answer holding only other records ends the lookup at the
    // first question.
    resolver("domain oficina.velmora.es\nnameserver 127.0.0.3\n");
    EXPECT_EQ(QueryMX(QStringLiteral("pc.oficina.velmora.es")), QString());
    EXPECT_EQ(other.questions, QStringList{"pc.oficina.velmora.es"});
}

TEST_F(MXQueryTest, ARealDnsmasqAnswers) {
    // A real dnsmasq with two exchangers given in reverse preference order, and an address for mx1
    // only.
    DnsmasqPeer dns(
        {"mx-host=velmora.es,mx2.velmora.es,20", "mx-host=velmora.es,mx1.velmora.es,10", "host-record=mx1.velmora.es,127.0.0.1"});
    ASSERT_TRUE(dns.running()) << dns.log().toStdString();
    // The module queries dnsmasq's port instead of its own default.
    SetPort(dns.port());
    resolver("nameserver 127.0.0.1\n");
    // mx1 at preference 10 is chosen over mx2 at 20, and its address is known afterwards.
    EXPECT_EQ(QueryMX(QStringLiteral("velmora.es")), QStringLiteral("mx1.velmora.es"));
    EXPECT_EQ(MXCount(), 2);
    EXPECT_EQ(AddressOf(QStringLiteral("mx1.velmora.es")), QStringLiteral("127.0.0.1"));
}
