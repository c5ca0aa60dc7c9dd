#pragma once
#include <QObject>
#include <QStringList>

// The schema upgrade module: lives from start-up to the first connection and compares the database's
// schema with the program's, leaving what is missing in TDM::ScriptAtualizacao.
class TDMUpdate : public QObject {
    Q_OBJECT
public:
    explicit TDMUpdate(QObject* parent = nullptr);
    ~TDMUpdate() override;
    // Reads the connected database's system tables and those of a scratch database built from the
    // program's schema script, and appends to the upgrade script the statements that create what the
    // database lacks, widen columns and replace procedures and triggers that differ (a copy goes to
    // Metadata-Correcao.sql in the program folder, headed by the refused changes). The start-up runs
    // that script and reports every statement that fails, and the refused changes. Throws DbError when
    // the comparison cannot be made (no connection, scratch database not made).
    void AtualizarBanco();

    // The changes the last comparison refused because they could lose data, one sentence each.
    const QStringList& recusas() const { return m_recusas; }

private:
    QStringList m_recusas;
};

extern TDMUpdate* DMUpdate;
