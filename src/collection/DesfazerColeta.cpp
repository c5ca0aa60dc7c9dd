#include "DesfazerColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"

namespace DesfazerColeta {

QStringList lotesComAnimais(FbConnection& conexao, const ColetaGravacao::LotesDaColeta& lotes)
{
    struct Lote {
        const QVariant& chave;
        const char* sql;
        const char* nome;
    };
    const Lote todos[] = {
        {lotes.cadastro, "select count(*) from CADASTROS_ANIMAIS where CADASTRO_ID = :ID", "cadastros"},
        {lotes.alteracao, "select count(*) from ALTERACOES_ANIMAIS where ID_ALTERACAO = :ID", "alterações"},
        {lotes.reidentificacao, "select count(*) from REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID = :ID",
         "reidentificações"},
    };
    QStringList r;
    for (const Lote& l : todos)
        if (!l.chave.isNull() && l.chave.toLongLong() > 0 &&
            conexao.scalar(QString::fromLatin1(l.sql), {{"ID", l.chave}}).toLongLong() > 0)
            r << QStringLiteral("%1 nº %2").arg(QString::fromUtf8(l.nome)).arg(l.chave.toLongLong());
    return r;
}

void desfazerLotes(FbConnection& conexao, int idColeta, const ColetaGravacao::LotesDaColeta& lotes)
{
    const QStringList comAnimais = lotesComAnimais(conexao, lotes);
    if (!comAnimais.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 tem lotes de %2. Desfazê-los junto com a coleta ainda não é "
                                     "possível nesta versão: nada foi cancelado.")
                          .arg(idColeta)
                          .arg(comAnimais.join(", ")));
}

} // namespace DesfazerColeta
