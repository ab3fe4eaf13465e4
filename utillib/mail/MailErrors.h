#pragma once
// The mail client's error list: the texts that will explain its next failure, each once, in the
// order they came. The property rules add their text when a value is refused and take it back
// when a good one comes; the dialogue with the server, the logins and the encryption add the
// reasons of a failure; the failure report takes them all as its explanation, every text followed
// by CR LF, and the list starts empty again. The client owns the list and lends it to its dialogue
// (SmtpDialogue). The texts that more than one unit adds are kept here.

#include <QString>
#include <QStringList>

class MailErrors {
public:
    // Added by the property rule of the POP3 host and by the POP3 login.
    static inline const QString kBadPop3Host = QStringLiteral("Invalid or Missing POP3 Host Name");
    // Added by the dialogue and the logins when a server does not answer in time.
    static inline const QString kTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");

    // Adds a text not already waiting.
    void Add(const QString& text) {
        if (!m_texts.contains(text)) m_texts.append(text);
    }
    void Remove(const QString& text) { m_texts.removeAll(text); }
    bool IsEmpty() const { return m_texts.isEmpty(); }
    QStringList Texts() const { return m_texts; }
    // The explanation of a failure: every text followed by CR LF. The list is left empty.
    QString Take() {
        QString explanation;
        for (const QString& text : m_texts) explanation += text + QStringLiteral("\r\n");
        m_texts.clear();
        return explanation;
    }

private:
    QStringList m_texts;
};
