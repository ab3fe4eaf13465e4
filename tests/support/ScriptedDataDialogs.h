#pragma once
// The data layer's dialogs for a test: each request for a database path records the reason it
// was given and the file it offered again, and answers with the next scripted path ("" when none is left); progress goes nowhere;
// the notices of a wait are recorded ("" for each withdrawal).
// Installed while it lives.

#include "data/base/DataDialogs.h"

#include <QQueue>
#include <QStringList>

#include <functional>

class ScriptedDataDialogs : public DataDialogs {
public:
    ScriptedDataDialogs() { DataDialogs::setInstance(this); }
    ~ScriptedDataDialogs() override { DataDialogs::setInstance(nullptr); }
    ScriptedDataDialogs(const ScriptedDataDialogs&) = delete;
    ScriptedDataDialogs& operator=(const ScriptedDataDialogs&) = delete;

    void answerPath(const QString& path) { m_paths.enqueue(path); }
    QStringList reasons;                          // why each path was asked for, in order
    QStringList refused;                          // the file offered again each time, in order
    QStringList avisos;                           // each notice of a wait, "" where it was withdrawn, in order
    std::function<void(const QString&)> onAviso;  // called after each is recorded

    QString AskDatabasePath(const QString& motivo, const QString& rechazado) override {
        reasons << motivo;
        refused << rechazado;
        return m_paths.isEmpty() ? QString() : m_paths.dequeue();
    }
    std::unique_ptr<ProgressWindow> NewProgressWindow() override { return std::make_unique<Silent>(); }
    ProgressWindow& SharedProgressWindow() override { return m_shared; }
    void AvisarEspera(const QString& texto) override {
        avisos << texto;
        if (onAviso) onAviso(texto);
    }

private:
    struct Silent : ProgressWindow {
        void SetText(const QString&) override {}
        void SetStep(int, int) override {}
        void Show() override {}
        void Hide() override {}
        void Refresh() override {}
    };
    QQueue<QString> m_paths;
    Silent m_shared;
};
