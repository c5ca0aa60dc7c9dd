/*
 * Runs the schema comparison and publishes the running instance through the global DMUpdate.
 * AtualizarBanco needs DM's connection to be open. It asks ComparacaoEsquema for the upgrade
 * statements, collecting refused changes into m_recusas. It then appends the script to
 * DM->ScriptAtualizacao and saves a copy in the program folder.
 */
#include "TDMUpdate.h"
#include "ComparacaoEsquema.h"
#include "TDM.h"
#include "data/Cp1252.h"
#include "platform/ProgramFolder.h"
#include <QSaveFile>

TDMUpdate* DMUpdate = nullptr;

// The newest instance becomes the global; the destructor clears it only while it still points
// here, so destroying an older instance leaves a newer one registered.
TDMUpdate::TDMUpdate(QObject* parent) : QObject(parent) { DMUpdate = this; }

TDMUpdate::~TDMUpdate()
{
    if (DMUpdate == this)
        DMUpdate = nullptr;
}

void TDMUpdate::AtualizarBanco()
{
    if (!DM || !DM->Conexao->isOpen())
        throw DbError(QStringLiteral("Não há conexão com o banco de dados para compará-lo com o esquema do programa."));
    // Cleared first so recusas() reports only this comparison's refusals, even when the script
    // comes back empty.
    m_recusas.clear();
    const QString script =
        ComparacaoEsquema::textoScript(ComparacaoEsquema::comandosAtualizacao(*DM->Conexao, &m_recusas));
    if (!script.isEmpty())
        DM->ScriptAtualizacao->addSql(script);
    // What this start will try, kept for whoever looks after the installation; written even when empty.
    QString copiaTexto;
    // Refusals head the copy inside an SQL comment block, one per line, ahead of the statements
    // themselves.
    if (!m_recusas.isEmpty())
        copiaTexto = "/* Alterações recusadas para não perder dados (não executadas):\n   " + m_recusas.join("\n   ") +
                     "\n*/\n\n";
    copiaTexto += script;
    QSaveFile copia(ProgramFolder::file("Metadata-Correcao.sql"));
    QByteArray bytes;
    // Nothing is written when the text cannot be encoded in CP1252 or the file cannot be opened;
    // QSaveFile replaces the file only on commit, so the previous copy otherwise stays.
    if (Cp1252::encode(copiaTexto, bytes) && copia.open(QIODevice::WriteOnly)) {
        copia.write(bytes);
        copia.commit();
    }
}
