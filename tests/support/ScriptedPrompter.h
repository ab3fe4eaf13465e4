#pragma once
// A prompter that answers from a script and records every question, so tests never block on a
// modal window. A file dialog records its filter as the prompt and its `initial` as the default
// text, and fails the test when the filter is not in the one form the program's dialogs take.

#include "Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

struct PromptCall {
    enum Kind { Message, Input, OpenFile, SaveFile } kind;
    QString prompt;
    int style = 0;
    QString title;
    QString defaultText;
    int filterIndex = 0;  // an open-file chooser's first choice (0: not given)
    int helpTopic = 0;    // the topic a message box's "Ayuda" opens (0: its window's)
};

class ScriptedPrompter : public Prompter {
public:
    // Answers given in order. Without a queued answer a message box answers with its default
    // button, and an input box or file chooser as cancelled ("").
    void answer(int vbAnswer) { m_answers.enqueue(vbAnswer); }
    void answerText(const QString& text) { m_texts.enqueue(text); }
    // Called for every message box before the queue; return 0 to fall back to the queue.
    std::function<int(const PromptCall&)> onMessage;

    QList<PromptCall> calls;
    QStringList messages() const;  // prompt texts of the message boxes, in order
    int messageCount() const { return int(messages().size()); }
    void clear() {
        calls.clear();
        m_answers.clear();
        m_texts.clear();
    }
    int pendingAnswers() const { return int(m_answers.size() + m_texts.size()); }

    int MsgBox(const QString& prompt, int style = 0, const QString& title = QString()) override;
    int MsgBoxTema(const QString& prompt, int style, const QString& title, int tema) override;
    QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString()) override;
    QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial = QString()) override;
    QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial = QString()) override;
    QString GetOpenFileNameIndex(const QString& title, const QString& filter, int filterIndex, const QString& initial = QString()) override;

private:
    QQueue<int> m_answers;
    QQueue<QString> m_texts;
};
