/*
 * Records every dialog request as a PromptCall in calls and answers it from a script, with message
 * boxes drawing on m_answers and the input box and both file choosers sharing m_texts in the order
 * they are asked, so texts must be queued in that same order.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {
// Every file dialog of the program takes its filter in one form; a filter in another one would
// reach the real dialog as no filter at all, listing every file.
void ExpectOneForm(const QString& title, const QString& filter) {
    if (Prompter::qtFilter(filter).isEmpty())
        ADD_FAILURE() << "the file dialog \"" << title.toStdString() << "\" was given a filter not in the form "
                      << "\"label|pattern|...\": \"" << filter.toStdString() << '"';
}
}  // namespace

// Rebuilt from calls on each use, keeping only Message entries.
QStringList ScriptedPrompter::messages() const {
    QStringList out;
    for (const PromptCall& c : calls)
        if (c.kind == PromptCall::Message) out << c.prompt;
    return out;
}

int ScriptedPrompter::MsgBox(const QString& prompt, int style, const QString& title) { return MsgBoxTema(prompt, style, title, 0); }

int ScriptedPrompter::MsgBoxTema(const QString& prompt, int style, const QString& title, int tema) {
    // An empty title is recorded as defaultTitle(); the help topic goes onto the stored entry
    // afterwards.
    calls.append({PromptCall::Message, prompt, style, title.isEmpty() ? defaultTitle() : title, QString()});
    calls.last().helpTopic = tema;
    // A nonzero answer from onMessage wins over the queue; it sees the entry already recorded.
    if (onMessage)
        if (int r = onMessage(calls.last())) return r;
    if (!m_answers.isEmpty()) return m_answers.dequeue();
    // Bits 8 and 9 of style pick the default button and the low three bits the button set: YesNo
    // with 0x100 gives def 1, so No.
    const int def = (style & 0x300) >> 8;
    switch (style & 0x7) {
        case Vb::OKCancel:
            return def == 1 ? Vb::Cancel : Vb::OK;
        case Vb::AbortRetryIgnore:
            return def == 2 ? Vb::Ignore : def == 1 ? Vb::Retry : Vb::Abort;
        case Vb::YesNoCancel:
            return def == 2 ? Vb::Cancel : def == 1 ? Vb::No : Vb::Yes;
        case Vb::YesNo:
            return def == 1 ? Vb::No : Vb::Yes;
        case Vb::RetryCancel:
            return def == 1 ? Vb::Cancel : Vb::Retry;
        default:
            return Vb::OK;
    }
}

QString ScriptedPrompter::InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    calls.append({PromptCall::Input, prompt, 0, title.isEmpty() ? defaultTitle() : title, defaultText});
    return m_texts.isEmpty() ? QString() : m_texts.dequeue();
}

QString ScriptedPrompter::GetOpenFileName(const QString& title, const QString& filter, const QString& initial) {
    ExpectOneForm(title, filter);
    calls.append({PromptCall::OpenFile, filter, 0, title, initial});
    return m_texts.isEmpty() ? QString() : m_texts.dequeue();
}

QString ScriptedPrompter::GetOpenFileNameIndex(const QString& title, const QString& filter, int filterIndex, const QString& initial) {
    // Goes through GetOpenFileName, so the filter is checked and one text dequeued, then marks the
    // entry just added.
    const QString chosen = GetOpenFileName(title, filter, initial);
    calls.last().filterIndex = filterIndex;
    return chosen;
}

QString ScriptedPrompter::GetSaveFileName(const QString& title, const QString& filter, const QString& initial) {
    ExpectOneForm(title, filter);
    calls.append({PromptCall::SaveFile, filter, 0, title, initial});
    return m_texts.isEmpty() ? QString() : m_texts.dequeue();
}
