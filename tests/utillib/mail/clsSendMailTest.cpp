// The mail client: its property rules and settings, and its dialogue with scripted SMTP and POP3
// servers on 127.0.0.1 (split and multi-line replies, refusals, silence, closed ports, STARTTLS and
// AUTH LOGIN, injection attempts).

#include "FakeMailServer.h"
#include "FloodPeer.h"
#include "MailPeers.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "clsSendMail.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTimeZone>
#include <QTimer>

namespace {

// What a send reported through the signals.
struct Outcome {
    // Each Status text in the order it was emitted, so a whole sequence can be compared at once.
    QStringList statuses;
    // One entry per SendFailed signal; the tests count these to check that a send reports failure
    // exactly once.
    QStringList failures;
    int successes = 0;
    // Every Progress value received; the plain send checks only that the last one is 100.
    QList<int> progress;
};

// Connects the four signals to lambdas that hold o by reference, so o must stay alive for as long
// as mail can emit.
void record(clsSendMail& mail, Outcome& o) {
    QObject::connect(&mail, &clsSendMail::Status, [&o](const QString& s) { o.statuses.append(s); });
    QObject::connect(&mail, &clsSendMail::SendFailed, [&o](const QString& s) { o.failures.append(s); });
    QObject::connect(&mail, &clsSendMail::SendSuccesful, [&o] { ++o.successes; });
    QObject::connect(&mail, &clsSendMail::Progress, [&o](int p) { o.progress.append(p); });
}

QString setting(const QString& key) {
    return SettingsStore::GetSetting(QStringLiteral("CorreoSMTP"), QStringLiteral("Settings"), key, QStringLiteral("<none>"));
}

// Each line is upper-cased before the comparison, so the match ignores case, but the prefix passed
// in must itself be upper case, as "MAIL" and "AUTH" are.
bool anyStartsWith(const QList<QByteArray>& lines, const QByteArray& prefix) {
    for (const QByteArray& l : lines)
        if (l.toUpper().startsWith(prefix)) return true;
    return false;
}

}  // namespace

class SendMailTest : public ::testing::Test {
protected:
    // A client aimed at the scripted server with short time-outs.
    void aim(clsSendMail& mail, const FakeMailServer& server) {
        // The scripted servers listen on loopback, so the host is given as a literal loopback
        // address and the port is the server's own.
        mail.setSMTPHost(QStringLiteral("127.0.0.1"));
        mail.setSMTPPort(server.port());
        mail.setConnectTimeout(2);
        mail.setMessageTimeout(2);
        // A single connect attempt and two-second time-outs let a failing script report at once
        // instead of retrying.
        mail.setConnectRetry(1);
        mail.setFrom(QStringLiteral("ana@ejemplo.com"));
        mail.setFromDisplayName(QStringLiteral("Ana Ruiz"));
        mail.setRecipient(QStringLiteral("informes@velmora.es"));
        mail.setSubject(QStringLiteral("Prueba"));
        // The body holds a line made of a lone point between CRLFs, which the plain send expects
        // to find unchanged in the delivered data.
        mail.setMessage(QStringLiteral("Hola.\r\n.\r\nAdiós."));
    }
    // A fixed clock at an offset of 3600 seconds from UTC; the plain send's Date header depends on
    // it and shows that offset as +0100.
    TestEnvironment env{QDateTime(QDate(2024, 3, 9), QTime(17, 4, 5), QTimeZone(3600))};
};

TEST_F(SendMailTest, PropertyRules) {
    clsSendMail mail;
    // A valid port first, so the refused values below can be seen leaving it unchanged.
    mail.setSMTPPort(2525);
    // 0 and 65536 lie just outside the 16-bit port range on either side; each is refused, 2525 is
    // kept, and the error text is recorded.
    for (int bad : {0, 65536}) {
        SCOPED_TRACE(bad);
        mail.setSMTPPort(bad);
        EXPECT_EQ(mail.SMTPPort(), 2525);
        EXPECT_TRUE(mail.Errors().contains(QStringLiteral("Invalid Remote Port")));
    }
    // A valid port removes the port error again, so the error list follows the latest value set.
    mail.setSMTPPort(25);
    EXPECT_FALSE(mail.Errors().contains(QStringLiteral("Invalid Remote Port")));

    // Out-of-range values are not refused here but replaced: 121 for the connect time-out reads
    // back as 30, and a retry count of 0 reads back as 4.
    mail.setConnectTimeout(121);
    mail.setConnectRetry(0);
    EXPECT_EQ(mail.ConnectTimeout(), 30);
    EXPECT_EQ(mail.ConnectRetry(), 4);

    // The blank after the comma is dropped, leaving a one-character delimiter.
    mail.setDelimiter(QStringLiteral(", "));
    EXPECT_EQ(mail.Delimiter(), QStringLiteral(","));
    mail.setDelimiter(QStringLiteral(";"));
    mail.setRecipient(QStringLiteral("a@ejemplo.com; b@ejemplo.es"));
    EXPECT_EQ(mail.Recipient(), QStringLiteral("a@ejemplo.com;b@ejemplo.es"));
    EXPECT_TRUE(mail.Errors().isEmpty());
    // One bad address among good ones is enough to raise the recipient error, and setting a valid
    // list afterwards clears it.
    mail.setRecipient(QStringLiteral("a@ejemplo.com;mal@@ejemplo.com"));
    EXPECT_TRUE(mail.Errors().contains(QStringLiteral("Missing or Invalid Recipient E-mail Address")));
    mail.setRecipient(QStringLiteral("a@ejemplo.com"));
    EXPECT_TRUE(mail.Errors().isEmpty());

    mail.setContentBase(QStringLiteral("C:\\web\\sitio"));
    EXPECT_EQ(mail.ContentBase(), QStringLiteral("http://C:/web/sitio/"));
    // The later value wins; priority 2 reads back as the text "High".
    mail.setPriority(1);
    mail.setPriority(2);
    EXPECT_EQ(mail.Priority(), 2);
    EXPECT_EQ(mail.PriorityText(), QStringLiteral("High"));
    // A negative time-out is taken by its magnitude: -45 becomes 45.
    mail.setMessageTimeout(-45);
    EXPECT_EQ(mail.MessageTimeout(), 45);

    // With the default host validation an empty host raises no error; once validation is on, a
    // refused name is not stored at all, so SMTPHost reads empty, while an accepted name is stored
    // and clears the error.
    mail.setSMTPHost(QString());
    EXPECT_TRUE(mail.Errors().isEmpty());
    mail.setSMTPHostValidation(1);
    mail.setSMTPHost(QStringLiteral("smtp.ejemplo.z"));
    EXPECT_TRUE(mail.Errors().contains(QStringLiteral("Invalid or Missing SMTP Host Name")));
    EXPECT_TRUE(mail.SMTPHost().isEmpty());
    mail.setSMTPHost(QStringLiteral("smtp.ejemplo.es"));
    EXPECT_EQ(mail.SMTPHost(), QStringLiteral("smtp.ejemplo.es"));
    EXPECT_TRUE(mail.Errors().isEmpty());

    // A path in the test's own directory that is never created, so the attachment check fails; an
    // empty attachment then clears that error.
    mail.setAttachment(env.path("no-existe.txt"));
    EXPECT_TRUE(mail.Errors().contains(QStringLiteral("The file you tried to attach does not exist")));
    mail.setAttachment(QString());
    EXPECT_TRUE(mail.Errors().isEmpty());
}

TEST_F(SendMailTest, AddressesWithControlCharactersAreRefusedWhateverTheValidation) {
    clsSendMail mail;
    // Validation 0 switches off the address format check, yet the rows expect line breaks, angle
    // brackets and inner blanks to be refused while plain text without an @ passes.
    mail.setEmailAddressValidation(0);
    struct Row {
        const char* name;
        QString address;
        bool refused;
    } rows[] = {
        {"unchecked text passes", "cualquier-cosa", false},
        {"line break", "a@b.com\nRCPT TO:<x@y.com>", true},
        {"angle bracket", "a@b.com> NOTIFY=NEVER", true},
        {"inner blank", "a b@c.com", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mail.setBccRecipient(r.address);
        EXPECT_EQ(mail.Errors().contains(QStringLiteral("Invalid Bcc: Recipient E-mail Address")), r.refused);
    }
}

TEST_F(SendMailTest, SettingsAreKeptOnlyWhilePersistenceIsOn) {
    {
        // The first object lives only inside this block, so everything read below comes from the
        // store, not from a live object.
        clsSendMail mail;
        mail.setSMTPPort(2525);
        EXPECT_EQ(setting(QStringLiteral("RemotePort")), QStringLiteral("<none>"));
        // From here on each property set is expected in the store.
        mail.setPersistentSettings(true);
        mail.setSMTPHostValidation(0);
        mail.setSMTPHost(QStringLiteral("smtp.ejemplo.es"));
        mail.setSMTPPort(587);
        mail.setConnectTimeout(121);  // ignored, but remembered as given
        mail.setFrom(QStringLiteral("  ana@ejemplo.com "));
        mail.setUsername(QStringLiteral("ana"));
        mail.setPassword(QStringLiteral("secreto"));
        mail.setUseAuthentication(true);
    }
    // Booleans are stored as "-1" for true.
    EXPECT_EQ(setting(QStringLiteral("PersistentSettings")), QStringLiteral("-1"));
    EXPECT_EQ(setting(QStringLiteral("RemoteHost")), QStringLiteral("smtp.ejemplo.es"));
    EXPECT_EQ(setting(QStringLiteral("RemotePort")), QStringLiteral("587"));
    EXPECT_EQ(setting(QStringLiteral("ConnectTimeout")), QStringLiteral("121"));
    // From is stored exactly as given, blanks included, while a fresh object loading it returns it
    // trimmed.
    EXPECT_EQ(setting(QStringLiteral("From")), QStringLiteral("  ana@ejemplo.com "));
    EXPECT_EQ(setting(QStringLiteral("UseAuthentication")), QStringLiteral("-1"));
    // The password is never written anywhere.
    QFile ini(SettingsStore::fileFor(QStringLiteral("CorreoSMTP")));
    // The whole settings file is scanned, not just its keys, so the password cannot appear under
    // any name.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("secreto"));

    // A new object whose stored persistence is on loads its properties from the store when it is
    // constructed.
    clsSendMail again;
    EXPECT_TRUE(again.PersistentSettings());
    EXPECT_EQ(again.SMTPHost(), QStringLiteral("smtp.ejemplo.es"));
    EXPECT_EQ(again.SMTPPort(), 587);
    EXPECT_EQ(again.ConnectTimeout(), 121);  // read straight into the field
    EXPECT_EQ(again.from(), QStringLiteral("ana@ejemplo.com"));
    EXPECT_TRUE(again.UseAuthentication());
    // Because the password was never stored, the loaded object has none and must be given one
    // before any login.
    EXPECT_TRUE(again.Password().isEmpty());

    // Once persistence is off, later changes stay in memory: the stored port is still 587.
    again.setPersistentSettings(false);
    again.setSMTPPort(25);
    EXPECT_EQ(setting(QStringLiteral("RemotePort")), QStringLiteral("587"));
}

TEST_F(SendMailTest, APlainSendFromGreetingToQuit) {
    FakeMailServer server;
    // Extra EHLO keywords the server advertises; none of them changes the command sequence
    // expected below.
    server.extensions = {"SIZE 10240000", "8BITMIME"};
    clsSendMail mail;
    aim(mail, server);
    Outcome o;
    record(mail, o);
    mail.Send();

    EXPECT_EQ(o.successes, 1);
    EXPECT_TRUE(o.failures.isEmpty()) << o.failures.join(QString()).toStdString();
    // The EHLO argument is the domain of the sender address set by aim, and both envelope commands
    // carry a blank after the colon.
    EXPECT_EQ(server.commands,
              (QList<QByteArray>{"EHLO ejemplo.com", "MAIL FROM: <ana@ejemplo.com>", "RCPT TO: <informes@velmora.es>", "DATA", "QUIT"}));
    // One status per stage of the dialogue, from connecting to closing, with none repeated or
    // skipped.
    EXPECT_EQ(o.statuses,
              (QStringList{"Connecting to SMTP Server (127.0.0.1)...", "Initializing Communications...", "Sending Sender Information...",
                           "Sending Recipient Information...", "Sending Message...", "Transmission Complete...", "Closing Connection..."}));
    ASSERT_FALSE(o.progress.isEmpty());
    EXPECT_EQ(o.progress.last(), 100);
    ASSERT_EQ(server.messages.size(), 1);
    const QByteArray data = server.messages[0];
    // The headers come first in this order; with no recipient display name the address stands as
    // its own quoted name, and the fixed clock gives the Date value.
    EXPECT_TRUE(
        data.startsWith("From: \"Ana Ruiz\" <ana@ejemplo.com>\r\nTo: \"informes@velmora.es\" <informes@velmora.es>\r\n"
                        "Subject: Prueba\r\nDate: Sat, 9 Mar 2024 17:04:05 +0100\r\nMIME-Version: 1.0\r\n"));
    // The body is sent as 8bit in Latin-1, so the ó arrives as the single byte 0xF3, and the
    // lone-point line survives as written.
    EXPECT_TRUE(data.contains("Content-Transfer-Encoding: 8bit\r\n\r\nHola.\r\n.\r\nAdi\xF3s.\r\n"));
}

TEST_F(SendMailTest, DialogueScripts) {
    struct Row {
        const char* name;
        // Sets up the server's behaviour before the client connects.
        std::function<void(FakeMailServer&)> script;
        bool delivered;
        QString explanation;  // part of the failure's explanation
        QByteArray absent;    // a command the server must not have seen
    } rows[] = {
        {"a reply split over two arrivals",
         [](FakeMailServer& s) {
             // Handles only the MAIL line and returns false for every other one; the reply is cut
             // after "25" and the rest follows 150 ms later, so the client sees "250 2.1.0 Ok"
             // only if it joins both arrivals into one reply.
             s.onLine = [](FakeMailServer& srv, const QByteArray& line) {
                 if (!line.startsWith("MAIL")) return false;
                 srv.reply("25");
                 QTimer::singleShot(150, &srv, [&srv] { srv.reply("0 2.1.0 Ok\r\n"); });
                 return true;
             };
         },
         true, QString(), QByteArray()},
        {"550 to RCPT", [](FakeMailServer& s) { s.rcptReply = "550 5.1.1 <informes@velmora.es>: Recipient address rejected\r\n"; }, false,
         "550 5.1.1 <informes@velmora.es>: Recipient address rejected", "DATA"},
        {"a temporary refusal of the sender",
         [](FakeMailServer& s) {
             // A 4xx refusal of the sender still counts as a failure, and the client must not go
             // on to RCPT.
             s.onLine = [](FakeMailServer& srv, const QByteArray& line) {
                 if (!line.startsWith("MAIL")) return false;
                 srv.reply("451 4.3.0 Try again later\r\n");
                 return true;
             };
         },
         false, "451 4.3.0 Try again later", "RCPT"},
        {"no greeting", [](FakeMailServer& s) { s.greeting.clear(); }, false,
         "Timeout occurred: The SMTP Host did not respond to the request", "MAIL"},
        {"a server that refuses the greeting", [](FakeMailServer& s) { s.greeting = "554 5.3.2 Not now\r\n"; }, false, "554 5.3.2 Not now",
         "EHLO"},
        {"an old server that only knows HELO", [](FakeMailServer& s) { s.refuseEhlo = true; }, true, QString(), QByteArray()},
        {"the final point refused",
         [](FakeMailServer& s) {
             // After DATA's 354 the handler replaces itself, so every later line goes to the inner
             // handler, which takes in the message text and answers only the terminating point,
             // with 552.
             s.onLine = [](FakeMailServer& srv, const QByteArray& line) {
                 if (line != "DATA") return false;
                 srv.reply("354 go\r\n");
                 srv.onLine = [](FakeMailServer& srv2, const QByteArray& l) {
                     if (l != ".") return true;  // swallow the data
                     srv2.reply("552 5.3.4 Message too big\r\n");
                     return true;
                 };
                 return true;
             };
         },
         false, "552 5.3.4 Message too big", QByteArray()},
    };
    // Each row builds a fresh server and client, so no row's state reaches the next.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeMailServer server;
        r.script(server);
        clsSendMail mail;
        aim(mail, server);
        Outcome o;
        record(mail, o);
        mail.Send();
        // Exactly one of the two signals fires per send: one success or one failure.
        EXPECT_EQ(o.successes, r.delivered ? 1 : 0);
        EXPECT_EQ(o.failures.size(), r.delivered ? 0 : 1) << o.failures.join(QStringLiteral("|")).toStdString();
        // Delivering rows carry no explanation, and the guard also keeps a missing failure from
        // indexing an empty list.
        if (!r.explanation.isEmpty() && !o.failures.isEmpty()) {
            EXPECT_TRUE(o.failures[0].contains(r.explanation)) << o.failures[0].toStdString();
        }
        // Shows the client stopped where the refusal came: after a 550 to RCPT, for example, the
        // server never sees DATA.
        if (!r.absent.isEmpty()) {
            EXPECT_FALSE(anyStartsWith(server.commands, r.absent));
        }
        if (r.delivered) {
            EXPECT_EQ(server.messages.size(), 1);
        }
        // Whatever the outcome, a send leaves no property errors behind.
        EXPECT_TRUE(mail.Errors().isEmpty());
    }
}

TEST_F(SendMailTest, AClosedPortIsTriedAgainBeforeTheFailureIsReported) {
    quint16 port;
    {
        // Listening on port 0 lets the system pick a free port; the probe closes when its block
        // ends, leaving a port nothing listens on.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    // dummy serves only so that aim can fill in the other settings; the port is replaced right
    // after.
    FakeMailServer dummy;
    clsSendMail mail;
    aim(mail, dummy);
    mail.setSMTPPort(port);
    // Three attempts against the closed port, so the send has to wait out two pauses before it
    // reports.
    mail.setConnectRetry(3);
    Outcome o;
    record(mail, o);
    QElapsedTimer timer;
    timer.start();
    mail.Send();
    EXPECT_GE(timer.elapsed(), 1900);  // two pauses between three attempts
    ASSERT_EQ(o.failures.size(), 1);
    EXPECT_TRUE(o.failures[0].contains(QStringLiteral("Could not connect to the host 127.0.0.1:") + QString::number(port)))
        << o.failures[0].toStdString();
    EXPECT_EQ(o.successes, 0);

    // A server that comes up between two attempts is reached.
    QTcpServer placeholder;
    FakeMailServer* late = nullptr;
    clsSendMail retry;
    aim(retry, dummy);
    retry.setSMTPPort(port);
    retry.setConnectRetry(3);
    Outcome o2;
    record(retry, o2);
    // A "Connecting to SMTP" status schedules a server to appear 300 ms later on the same port, so
    // the first attempt fails and a later one finds it listening.
    QObject::connect(&retry, &clsSendMail::Status, [&](const QString& s) {
        if (!s.startsWith(QStringLiteral("Connecting to SMTP"))) return;
        QTimer::singleShot(300, [&] {
            late = new FakeMailServer;
            // The new server is closed first so that it can listen again on the port the client is
            // aimed at.
            late->close();
            late->listen(QHostAddress::LocalHost, port);
        });
    });
    retry.Send();
    EXPECT_EQ(o2.successes, 1) << o2.failures.join(QString()).toStdString();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->messages.size(), 1);
    // late is created with new inside the timer, so the test deletes it itself.
    delete late;
}

// Without an SMTP host the message goes to the exchanger the MX answer names, at the address the
// answer gives. A host set afterwards is the one reached: the exchanger's address goes with its
// choice. Both servers listen on the same port, at 127.0.0.2 and 127.0.0.1.
TEST_F(SendMailTest, AHostSetAfterTheExchangerWasChosenIsTheOneReached) {
    FakeMailServer exchanger, other;
    bool paired = false;  // a port free at both addresses
    for (int attempt = 0; attempt < 5 && !paired; ++attempt) {
        exchanger.close();
        other.close();
        paired = exchanger.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0) && other.listen(QHostAddress::LocalHost, exchanger.port());
    }
    ASSERT_TRUE(paired);
    DnsmasqPeer dns({"mx-host=velmora.es,mx.velmora.es,10", "host-record=mx.velmora.es,127.0.0.2"});
    ASSERT_TRUE(dns.running()) << dns.log().toStdString();
    dns.AnswerTheMailClient();

    clsSendMail mail;
    aim(mail, exchanger);
    // An empty host makes the client look up the exchanger for the recipient's domain.
    mail.setSMTPHost(QString());
    Outcome o;
    record(mail, o);
    mail.Send();
    ASSERT_EQ(o.successes, 1) << o.failures.join(QString()).toStdString();
    // After the lookup, the chosen exchanger's name is left in SMTPHost.
    EXPECT_EQ(mail.SMTPHost(), QStringLiteral("mx.velmora.es"));
    EXPECT_EQ(exchanger.messages.size(), 1);

    mail.setSMTPHost(QStringLiteral("127.0.0.1"));
    mail.Send();
    EXPECT_EQ(o.successes, 2) << o.failures.join(QString()).toStdString();
    EXPECT_EQ(other.messages.size(), 1);
    EXPECT_EQ(exchanger.messages.size(), 1);
}

TEST_F(SendMailTest, LoginOnlyOverATrustedEncryptedConnection) {
    // Trust in the test certificate is on for this test and switched off again at its end.
    TrustTestCertificate(true);
    struct Row {
        const char* name;
        bool startTls;
        QByteArray password;  // the server's
        bool delivered;
        QString explanation;
    } rows[] = {
        {"STARTTLS, then the login", true, "secreto", true, QString()},
        {"the login refused", true, "otra", false, "535 5.7.8 Authentication credentials invalid"},
        {"no STARTTLS: the password is not sent", false, "secreto", false, "the connection to the host is not encrypted"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeMailServer server;
        // The server offers AUTH, but whether the client uses it depends on STARTTLS in each row.
        server.extensions = {"SIZE 1000000", "AUTH PLAIN LOGIN"};
        server.offerStartTls = r.startTls;
        server.authUser = "ana";
        // The client always sends "secreto"; the row with another server password makes the login
        // fail with 535.
        server.authPassword = r.password;
        clsSendMail mail;
        aim(mail, server);
        mail.setSMTPHost(QStringLiteral("localhost"));
        mail.setUseAuthentication(true);
        mail.setUsername(QStringLiteral("ana"));
        mail.setPassword(QStringLiteral("secreto"));
        Outcome o;
        record(mail, o);
        mail.Send();
        EXPECT_EQ(o.successes, r.delivered ? 1 : 0);
        ASSERT_EQ(o.failures.size(), r.delivered ? 0 : 1);
        if (!r.delivered) {
            EXPECT_TRUE(o.failures[0].contains(r.explanation)) << o.failures[0].toStdString();
            // A failed or withheld login stops the send before MAIL FROM.
            EXPECT_FALSE(anyStartsWith(server.commands, "MAIL"));
        }
        if (r.startTls) {
            EXPECT_TRUE(server.encrypted);
            // The server is greeted again after the upgrade, and only then asked to log in.
            const qsizetype tls = server.commands.indexOf("STARTTLS");
            ASSERT_GE(tls, 0);
            // value() returns an empty QByteArray past the end, so a short command list fails
            // these comparisons instead of reading out of range.
            EXPECT_EQ(server.commands.value(tls + 1), QByteArray("EHLO ejemplo.com"));
            EXPECT_EQ(server.commands.value(tls + 2), QByteArray("AUTH LOGIN"));
        } else {
            EXPECT_FALSE(anyStartsWith(server.commands, "AUTH"));
            // Looks for the base64 form of the password, the form AUTH LOGIN would carry it in.
            EXPECT_FALSE(server.commands.contains(QByteArray("secreto").toBase64()));
        }
        if (r.delivered) {
            EXPECT_TRUE(o.statuses.contains(QStringLiteral("Host Login OK!")));
        }
    }
    TrustTestCertificate(false);
}

TEST_F(SendMailTest, AnUntrustedCertificateStopsALoginButNotAPlainSend) {
    // The same server with and without a login; trust in the test certificate is not turned on
    // here.
    for (bool login : {false, true}) {
        SCOPED_TRACE(login ? "with login" : "without login");
        FakeMailServer server;
        server.extensions = {"AUTH LOGIN"};
        server.offerStartTls = true;
        server.authUser = "ana";
        server.authPassword = "secreto";
        clsSendMail mail;
        aim(mail, server);
        // Only this flag differs between the two passes.
        mail.setUseAuthentication(login);
        mail.setUsername(QStringLiteral("ana"));
        mail.setPassword(QStringLiteral("secreto"));
        Outcome o;
        record(mail, o);
        mail.Send();
        EXPECT_EQ(o.successes, login ? 0 : 1);
        // The name and password never reach a server whose certificate is not trusted; a send
        // without login goes on over the encrypted link, a login stops before any message.
        EXPECT_FALSE(anyStartsWith(server.commands, "AUTH"));
        EXPECT_FALSE(server.commands.contains(QByteArray("secreto").toBase64()));
        EXPECT_FALSE(server.commands.contains(QByteArray("ana").toBase64()));
        // Without a login, the envelope and DATA go through; with one, neither is sent.
        EXPECT_EQ(anyStartsWith(server.commands, "MAIL FROM"), !login);
        EXPECT_EQ(anyStartsWith(server.commands, "DATA"), !login);
        if (!login) {
            EXPECT_TRUE(server.encrypted);
        }
    }
}

TEST_F(SendMailTest, WithoutAnyRecipientOrWithTooManyNothingIsSent) {
    // One server shared by all rows; it ends with no connection, so every row must fail before
    // connecting.
    FakeMailServer server;
    struct Row {
        const char* name;
        QString to, cc, bcc;
        QString explanation;
    } rows[] = {
        {"no recipient", "", "", "", "No Recipient E-mail Address Specified"},
        {"101 recipients", "", "", "", "Too many recipients"},
        {"an address with a line break", "informes@velmora.es\r\nRCPT TO:<espia@otro.com>", "", "",
         "Missing or Invalid Recipient E-mail Address"},
    };
    // 34 addresses in To, 34 in Cc and 33 in Bcc make 101 recipients in total, which the row
    // expects to be refused as too many.
    QStringList many;
    for (int i = 0; i < 34; ++i) many << QStringLiteral("r%1@ejemplo.com").arg(i);
    rows[1].to = many.join(QLatin1Char(';'));
    rows[1].cc = many.join(QLatin1Char(';'));
    rows[1].bcc = many.mid(0, 33).join(QLatin1Char(';'));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clsSendMail mail;
        aim(mail, server);
        mail.setRecipient(r.to);
        mail.setCcRecipient(r.cc);
        mail.setBccRecipient(r.bcc);
        Outcome o;
        record(mail, o);
        mail.Send();
        // Each row fails once, with its own explanation.
        ASSERT_EQ(o.failures.size(), 1);
        EXPECT_TRUE(o.failures[0].contains(r.explanation)) << o.failures[0].toStdString();
    }
    // No row got as far as opening a connection.
    EXPECT_EQ(server.connections, 0);
}

TEST_F(SendMailTest, InjectedTextReachesNeitherHeadersNorCommands) {
    FakeMailServer server;
    clsSendMail mail;
    aim(mail, server);
    // Subject and display names carry CRLFs followed by header or command text; the send must
    // still succeed, with that text kept out of the header block and the envelope.
    mail.setSubject(QStringLiteral("Error\r\nBcc: espia@otro.com\r\n\r\n.\r\nRCPT TO:<espia@otro.com>"));
    mail.setFromDisplayName(QStringLiteral("Ana\r\nX-Inyectado: si"));
    mail.setRecipientDisplayName(QStringLiteral("Informes\"\r\nCc: espia@otro.com"));
    // The body uses bare LFs and a lone-point line followed by a forged RCPT.
    mail.setMessage(QStringLiteral("texto\n.\nRCPT TO:<espia@otro.com>\n"));
    Outcome o;
    record(mail, o);
    mail.Send();
    ASSERT_EQ(o.successes, 1);
    // The recipient appears once in the envelope, and no command carries the injected address.
    EXPECT_EQ(server.commands.count("RCPT TO: <informes@velmora.es>"), 1);
    for (const QByteArray& c : server.commands) EXPECT_FALSE(c.contains("espia")) << c.constData();
    ASSERT_EQ(server.messages.size(), 1);
    const QByteArray data = server.messages[0];
    // The header block ends at the first blank line; each of its lines is checked for a forged
    // header at its start.
    const QByteArray headers = data.left(data.indexOf("\r\n\r\n"));
    for (const QByteArray& line : headers.split('\n')) {
        EXPECT_FALSE(line.startsWith("Bcc")) << line.constData();
        EXPECT_FALSE(line.startsWith("Cc")) << line.constData();
        EXPECT_FALSE(line.startsWith("X-Inyectado")) << line.constData();
    }
    // The body arrives whole, its lone point included.
    EXPECT_TRUE(data.contains("\r\n\r\ntexto\r\n.\r\nRCPT TO:<espia@otro.com>\r\n"));
}

TEST_F(SendMailTest, AttachmentsArriveByteForByte) {
    QByteArray bytes;
    // 22805 bytes; since 31 is odd, i*31 mod 256 runs through every byte value once in each 256
    // steps, so every value, zero included, appears in the file.
    for (int i = 0; i < 11400 * 2 + 5; ++i) bytes += char((i * 31) & 0xFF);
    const QString path = env.path("datos.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Type 0 is checked by base64 decoding of the MIME part, type 1 by decoding uuencoded lines.
    for (int encodeType : {0, 1}) {
        SCOPED_TRACE(encodeType);
        FakeMailServer server;
        clsSendMail mail;
        aim(mail, server);
        mail.setEncodeType(encodeType);
        mail.setAttachment(path);
        Outcome o;
        record(mail, o);
        mail.Send();
        ASSERT_EQ(o.successes, 1) << o.failures.join(QString()).toStdString();
        // The attachment gets its own status naming the file.
        EXPECT_TRUE(o.statuses.contains(QStringLiteral("Sending Attachment, datos.bin...")));
        const QByteArray data = server.messages.value(0);
        QByteArray decoded;
        if (encodeType == 0) {
            // The base64 text starts right after the header line and the blank line:
            // filename="datos.bin" plus two CRLFs is 24 bytes.
            const qsizetype start = data.indexOf("filename=\"datos.bin\"\r\n\r\n") + 24;
            // It ends at the blank line before the next boundary.
            const qsizetype end = data.indexOf("\r\n\r\n--", start);
            decoded = QByteArray::fromBase64(data.mid(start, end - start));
            EXPECT_TRUE(data.contains("Content-Type: multipart/mixed;"));
            // The closing boundary ends with "--".
            EXPECT_TRUE(data.trimmed().endsWith("--"));
        } else {
            // "begin 600 datos.bin\r\n" is 21 bytes, so start points at the first encoded line;
            // the end marker is the line holding only a backtick, before "end".
            const qsizetype start = data.indexOf("begin 600 datos.bin\r\n") + 21;
            const qsizetype end = data.indexOf("`\r\nend\r\n", start);
            ASSERT_GT(end, start);
            for (const QByteArray& raw : data.mid(start, end - start).split('\n')) {
                const QByteArray line = raw.trimmed();
                if (line.isEmpty()) continue;
                // A line's first character gives its byte count after subtracting 32 and keeping
                // six bits: "M" gives 45, and the backtick gives 0.
                const int n = (line[0] - 32) & 0x3F;
                QByteArray group;
                for (qsizetype i = 1; i + 3 < line.size() + 1 && i < line.size(); i += 4) {
                    int v[4];
                    // Each group of four characters carries 24 bits, split back into three bytes
                    // below.
                    for (int k = 0; k < 4; ++k) v[k] = (line.at(i + k) - 32) & 0x3F;
                    group += char((v[0] << 2) | (v[1] >> 4));
                    group += char(((v[1] & 0xF) << 4) | (v[2] >> 2));
                    group += char(((v[2] & 0x3) << 6) | v[3]);
                }
                // A line's last group can hold padding; left(n) keeps only the counted bytes.
                decoded += group.left(n);
            }
        }
        // Size and content must both match the written file exactly.
        EXPECT_EQ(decoded.size(), bytes.size());
        EXPECT_TRUE(decoded == bytes);
    }
}

TEST_F(SendMailTest, POP3LoginBeforeSending) {
    // Trust in the test certificate is on for this test and switched off again at its end.
    TrustTestCertificate(true);
    struct Row {
        const char* name;
        QString host;
        bool stls;
        bool silent;
        bool delivered;
        QString explanation;
    } rows[] = {
        {"no POP3 host", "", true, false, false, "Invalid or Missing POP3 Host Name"},
        {"STLS, then user and password", "localhost", true, false, true, QString()},
        {"no STLS: the password is not sent", "localhost", false, false, false, "is not encrypted"},
        {"a POP3 server that never answers", "localhost", true, true, false,
         "Timeout occurred: The POP3 Host did not respond to the request"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeMailServer pop3(FakeMailServer::Kind::Pop3);
        pop3.offerStartTls = r.stls;
        pop3.authUser = "ana";
        pop3.authPassword = "secreto";
        // With no greeting the POP3 server stays silent, so the client times out.
        if (r.silent) pop3.greeting.clear();
        FakeMailServer smtp;
        clsSendMail mail;
        aim(mail, smtp);
        mail.setUsePopAuthentication(true);
        // The POP3 login runs before the SMTP send; an empty host fails at once.
        mail.setPOP3Host(r.host);
        mail.setPop3Port(pop3.port());
        mail.setUsername(QStringLiteral("ana"));
        mail.setPassword(QStringLiteral("secreto"));
        Outcome o;
        record(mail, o);
        mail.Send();
        EXPECT_EQ(o.successes, r.delivered ? 1 : 0);
        ASSERT_EQ(o.failures.size(), r.delivered ? 0 : 1);
        if (!r.delivered) {
            EXPECT_TRUE(o.failures[0].contains(r.explanation)) << o.failures[0].toStdString();
        }
        // When the POP3 step fails, no message reaches the SMTP server.
        EXPECT_EQ(smtp.messages.size(), r.delivered ? 1 : 0);
        if (!r.stls) {
            // Without STLS the password is withheld.
            EXPECT_FALSE(anyStartsWith(pop3.commands, "PASS"));
        }
        if (r.delivered) {
            // On success the POP3 dialogue is exactly STLS, USER, PASS and QUIT; the password goes
            // out in clear only after the upgrade.
            EXPECT_EQ(pop3.commands, (QList<QByteArray>{"STLS", "USER ana", "PASS secreto", "QUIT"}));
            EXPECT_TRUE(o.statuses.contains(QStringLiteral("POP3 Authentication Successful...")));
        }
    }
    TrustTestCertificate(false);
}

// A missing file among the attachments: every send refuses it (the first failure report empties the
// error list, the second send must not go on), and once the file is there the same object sends
// every attachment under its own name.
TEST_F(SendMailTest, AMissingAttachmentIsRefusedAtEverySend) {
    const QString present = env.path("presente.txt"), missing = env.path("falta.txt");
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("presente");
    f.close();
    FakeMailServer server;
    clsSendMail mail;
    aim(mail, server);
    // Two paths joined with ';', the missing one first.
    mail.setAttachment(missing + QLatin1Char(';') + present);
    // Only the file names are kept, in the order given.
    EXPECT_EQ(mail.AttachmentNames(), (QStringList{"falta.txt", "presente.txt"}));
    Outcome o;
    record(mail, o);
    // Two sends in a row; each must fail with the attachment error and add exactly one failure.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        mail.Send();
        ASSERT_EQ(o.failures.size(), attempt);
        EXPECT_TRUE(o.failures.last().contains(QStringLiteral("The file you tried to attach does not exist")));
    }
    // Neither refused send opened a connection.
    EXPECT_EQ(server.connections, 0);

    // Creating the file afterwards lets the same object send without anything being reset.
    QFile later(missing);
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write("ahora sí");
    later.close();
    mail.Send();
    ASSERT_EQ(o.successes, 1) << o.failures.join(QString()).toStdString();
    const QByteArray data = server.messages.value(0);
    // Each attachment carries its own name in its filename parameter.
    EXPECT_TRUE(data.contains("filename=\"falta.txt\"")) << data.constData();
    EXPECT_TRUE(data.contains("filename=\"presente.txt\"")) << data.constData();
}

// Servers that never end a reply, sending as fast as the loopback takes it: continuation lines
// without end at the greeting or after EHLO, one line without end that starts like a greeting, one
// whole greeting line a byte over 64 KB written at once (unless a read cuts off just its last two
// bytes, its end arrives before the buffer passes the bound, so the bound on a whole line is what
// stops it) before lines without end, and a refusal followed by endless lines while the client says goodbye. A reply is bounded in lines
// and bytes as a line is, and one past the bound is a failed reply, never a positive one; the
// goodbye after a failure waits outside the socket's read handler, so what arrives meanwhile is
// read and dropped. The send fails once, at once (the time-outs are 10 s), the server finds its
// connection closed, nothing goes on reading, and the process's memory stays bounded.
TEST_F(SendMailTest, EndlessRepliesAreBoundedInTimeMemoryAndProcessor) {
    // Each flood line carries 70 filler characters.
    const QByteArray relleno(70, 'x');
    struct Case {
        const char* name;
        QList<FloodPeer::Step> script;
        QString explanation;  // the start of the failure's explanation
        bool greeted;         // the client got as far as EHLO
    } cases[] = {
        {"a greeting of continuation lines without end",
         {FloodPeer::Flood("220-" + relleno + "\r\n")},
         "Reply too long (over 64 KB or 1000 lines), not accepted: 220-xxx",
         false},
        {"an EHLO reply of continuation lines without end",
         {FloodPeer::Send("220 flood.velmora.es ESMTP\r\n"), FloodPeer::AwaitLine(), FloodPeer::Flood("250-" + relleno + "\r\n")},
         "Reply too long (over 64 KB or 1000 lines), not accepted: 250-xxx",
         true},
        {"one line without end that starts as a greeting",
         {FloodPeer::Flood("220" + relleno)},
         "Reply too long (over 64 KB or 1000 lines), not accepted: 220xxx",
         false},
        {"one whole line over 64 KB that starts as a greeting",
         {FloodPeer::Send("220 " + QByteArray(64 * 1024 - 3, 'x') + "\r\n"), FloodPeer::Flood("220-" + relleno + "\r\n")},
         "Reply too long (over 64 KB or 1000 lines), not accepted: 220 xxx",
         false},
        {"a refusal, then lines without end during the goodbye",
         {FloodPeer::Send("554 5.3.2 Not now\r\n"), FloodPeer::Flood("220-" + relleno + "\r\n")},
         "554 5.3.2 Not now",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own peer running its script, which must have started before the send.
        FloodPeer peer(c.script, 64LL * 1024 * 1024);
        ASSERT_TRUE(peer.started()) << peer.log().toStdString();
        clsSendMail mail;
        // unused gives aim a port only; the client is then aimed at the peer.
        FakeMailServer unused;
        aim(mail, unused);
        mail.setSMTPPort(peer.port());
        // Ten-second time-outs, so a send that ends within five seconds shows that the bound
        // stopped it, not a time-out.
        mail.setConnectTimeout(10);
        mail.setMessageTimeout(10);
        Outcome o;
        record(mail, o);
        ProcessMeter meter;
        QElapsedTimer clock;
        clock.start();
        mail.Send();
        const qint64 took = clock.elapsed();
        EXPECT_EQ(o.successes, 0);
        ASSERT_EQ(o.failures.size(), 1) << o.failures.join(QStringLiteral("|")).toStdString();
        // For the whole long line, "220 " plus 65533 filler bytes is 65537 bytes before its CRLF,
        // one past 64 KB, and the explanation quotes its start.
        EXPECT_TRUE(o.failures[0].startsWith(c.explanation)) << o.failures[0].left(300).toStdString();
        // Only the EHLO case gets as far as "Initializing Communications...", and no case reaches
        // MAIL FROM.
        EXPECT_EQ(o.statuses.contains(QStringLiteral("Initializing Communications...")), c.greeted) << o.statuses.join('|').toStdString();
        EXPECT_FALSE(o.statuses.contains(QStringLiteral("Sending Sender Information...")));
        // At once, and a goodbye of at most 2 s.
        EXPECT_LT(took, 5000);
        ExpectTheFloodLeftNothing(c.name, "the send", took, peer, meter, "something goes on reading");
    }
}
