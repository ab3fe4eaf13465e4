/*
 * Resolves host names to IPv4 addresses with Qt's host lookup and sends one ICMP echo request
 * through the POSIX socket calls, timing the answer with a QElapsedTimer. Ping calls AddressOf
 * when its host is not already a dotted address, and AddressOf falls back to LocalHostName for an
 * empty name.
 */
#include "NetworkChecks.h"

#include "MailComposition.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NetworkChecks {

QString AddressOf(const QString& hostName) {
    QString name = hostName.trimmed();
    if (name.isEmpty()) name = LocalHostName();
    QHostAddress direct;
    // A literal IPv6 address gives "" without a lookup; for a name the lookup blocks and the first
    // IPv4 entry wins, so a host with only IPv6 addresses also gives "".
    if (direct.setAddress(name)) return direct.protocol() == QAbstractSocket::IPv4Protocol ? direct.toString() : QString();
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    return QString();
}

QString LocalHostName() { return QHostInfo::localHostName(); }

bool Ping(QString& host, QString& echoTime, QString& size, bool& dataOk) {
    QString address = host.trimmed();
    if (!MailComposition::IsDottedAddress(address)) address = AddressOf(address);
    if (address.isEmpty()) return false;
    // An unprivileged ICMP socket where the system allows it, else a raw one.
    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr) != 1) {
        ::close(fd);
        return false;
    }
    QByteArray data(32, '\0');
    for (char& c : data) c = char(QRandomGenerator::global()->bounded(1, 256));
    // The request: type at byte 0, code and checksum zero, the random identifier in bytes 4 and 5,
    // sequence 1 in bytes 6 and 7, then the 32 payload bytes, each from 1 to 255.
    QByteArray packet(8, '\0');
    packet[0] = char(ICMP_ECHO);
    const quint16 ident = quint16(QRandomGenerator::global()->bounded(65536));
    packet[4] = char(ident >> 8);
    packet[5] = char(ident & 0xFF);
    packet[7] = 1;
    packet += data;
    // Internet checksum over the 40 bytes as big-endian 16-bit words while the checksum field is
    // still zero; carries are folded back, e.g. 0x2A3F1 becomes 0xA3F1 + 0x2 = 0xA3F3, and the
    // complement is stored.
    quint32 sum = 0;
    for (int i = 0; i < packet.size(); i += 2) sum += (quint8(packet[i]) << 8) | quint8(packet[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    const quint16 checksum = quint16(~sum);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xFF);
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (::sendto(fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == packet.size()) {
        pollfd p{fd, POLLIN, 0};
        // Replies are read until a matching one comes or 255 ms after sending; each poll waits
        // only for the time left.
        while (!ok && clock.elapsed() < 255 && ::poll(&p, 1, int(255 - clock.elapsed())) > 0) {
            char reply[278 + 60];
            sockaddr_in fromAddr{};
            socklen_t len = sizeof fromAddr;
            const ssize_t n = ::recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&fromAddr), &len);
            if (n <= 0) break;
            // A raw socket hands over the IP header too, whose length is the low nibble of its
            // first byte times four (5 gives 20); replies that are not echo replies are skipped.
            int offset = raw ? (reply[0] & 0x0F) * 4 : 0;
            if (n < offset + 8 || quint8(reply[offset]) != ICMP_ECHOREPLY) continue;
            const QByteArray echoed(reply + offset + 8, int(n - offset - 8));
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &fromAddr.sin_addr, text, sizeof text);
            host = QString::fromLatin1(text);
            echoTime = QString::number(clock.elapsed());
            size = QString::number(echoed.size()) + QStringLiteral(" bytes");
            dataOk = echoed.toLower() == data.toLower();
            // The out-parameters keep the last echo reply read, and success needs it to come from
            // the address pinged.
            ok = host == address;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace NetworkChecks
