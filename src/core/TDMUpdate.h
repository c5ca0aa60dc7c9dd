#pragma once
#include <QObject>

// The schema upgrade module: lives from start-up to the first connection and compares the program's
// target schema with the database's, leaving the difference in TDM::ScriptAtualizacao.
class TDMUpdate : public QObject {
    Q_OBJECT
public:
    explicit TDMUpdate(QObject* parent = nullptr);
    ~TDMUpdate() override;
    // Fills the upgrade script; a database created from the current schema needs no statement.
    void AtualizarBanco();
};

extern TDMUpdate* DMUpdate;
