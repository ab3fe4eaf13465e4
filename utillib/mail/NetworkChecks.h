#pragma once
// The small network operations of the mail client, which its host rule checks a server's name
// with: the IPv4 address a name resolves to, this computer's name, and one ICMP echo request.

#include <QString>

namespace NetworkChecks {

// The first IPv4 address of the trimmed name as four numbers joined by "." (a dotted address is
// its own); this computer's for an empty name; "" when the name does not resolve.
QString AddressOf(const QString& hostName);
// This computer's host name.
QString LocalHostName();
// One echo request of 32 random bytes to `host` (a name is resolved first), answered within 255
// ms. On an answer: `host` becomes the address that answered, `echoTime` the round trip in
// milliseconds, `size` the echoed data's size + " bytes", `dataOk` whether it came back as sent
// (ignoring case). True when the address pinged answered. An unprivileged ICMP socket is used
// where the system allows it, else a raw one.
bool Ping(QString& host, QString& echoTime, QString& size, bool& dataOk);

}  // namespace NetworkChecks
