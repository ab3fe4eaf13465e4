#pragma once
// Another program that takes the database at one chosen moment: the nth time, counted from
// Armar(), that a connection of this process takes a lock on the file (to read, to begin a write,
// to commit it), the engine finds the lock taken, as it finds another program's, and keeps finding
// it so until Soltar(). Only the moments at which the engine takes a lock count: a statement that
// holds what it needs already (one inside a transaction, a rollback) meets no other program, and a
// lock refused here is one that another program could really hold then. The engine then waits and
// asks through the program's busy handler (EsperaBloqueo) as for any other program's lock: the
// test answers the question, and the program goes the way a real lock sends it, error 3218 and
// its words included.
//
// It is the engine's own file layer (a VFS) with a stand-in in front of it, made the default for
// the connections opened while this object lives: every call goes on to the real layer, but for
// those locks. It also keeps, while Grabar() is on, the file as each transaction left it once it
// ended (Estados), so that a test can tell a file left whole from one left halfway.
//
// One at a time; the program's connection must be opened after it is made.

#include <QByteArray>
#include <QList>
#include <QString>

class BloqueoEnLaToma {
public:
    explicit BloqueoEnLaToma(const QString& ruta);
    ~BloqueoEnLaToma();
    BloqueoEnLaToma(const BloqueoEnLaToma&) = delete;
    BloqueoEnLaToma& operator=(const BloqueoEnLaToma&) = delete;

    // Counts the takings of a lock from now on; the nth is refused (0: none is).
    void Armar(int n);
    // Counts no more, and refuses nothing.
    void Desarmar();
    // The takings counted since Armar.
    int Tomas() const;
    // The file's bytes now, read without dropping a lock the process holds on it.
    QByteArray Ahora() const;
    // Whether the nth taking has come.
    bool Llegado() const;
    // The other program lets go: the takings go through again.
    void Soltar();

    // Keeps, from now on, the file's bytes each time a transaction that wrote it has ended.
    void Grabar(bool grabar);
    QList<QByteArray> Estados() const;
};
