#pragma once
#include <QObject>

// The schema upgrade module: lives from start-up to the first connection and compares the database's
// schema with the program's, leaving what is missing in TDM::ScriptAtualizacao.
class TDMUpdate : public QObject {
    Q_OBJECT
public:
    explicit TDMUpdate(QObject* parent = nullptr);
    ~TDMUpdate() override;
    // Reads the connected database's system tables and those of a scratch database built from the
    // program's schema script, and appends to the upgrade script the statements that create what the
    // database lacks (a copy goes to Metadata-Correcao.sql in the program folder). The start-up runs
    // that script and reports every statement that fails. Throws DbError when the comparison cannot be
    // made (no connection, scratch database not made).
    void AtualizarBanco();
};

extern TDMUpdate* DMUpdate;
