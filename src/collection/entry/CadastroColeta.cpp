/*
 * Writes a collection's registrations, changes and lot moves, each inside TravaColeta::gravar,
 * whose callback receives the collection row read with kColunas. Registrations and changes first
 * get the collection's batch through loteDaColeta, which creates the batch and points COLETA at it
 * on first use. They then write the animal and its batch row, updating first and inserting only
 * when no row was edited. A missing animal throws DbError from inside the callback.
 */
#include "CadastroColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"

namespace CadastroColeta {

namespace {

// One collection row in the order of kColunas; cadastro and alteracao are the batch ids, null or 0
// while no batch has been made.
struct Coleta {
    int propriedade = 0, proprietario = 0;
    QDate data;
    QVariant cadastro, alteracao;
};

const QString kColunas = QStringLiteral("COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, CADASTRO_ID, ALTERACAO_ID");

Coleta daLinha(const QVariantList& v)
{
    // A missing column comes back as a null QVariant, which reads as 0 or as an invalid date.
    return {v.value(0).toInt(), v.value(1).toInt(), v.value(2).toDate(), v.value(3), v.value(4)};
}

// The collection's registration or change batch, made on first use and pointed to by the collection.
QVariant loteDaColeta(FbConnection& c, const Coleta& col, int idColeta, const QVariant& atual, const QString& tabela,
                      const QString& chave, const QString& colunaNaColeta)
{
    // Null and 0 both mean there is no batch yet; any other id is returned as it is.
    if (!atual.isNull() && atual.toInt() != 0)
        return atual;
    // Table and key names come only from the callers' literals. The new batch copies the
    // collection's property, owner and date, and the statement returns its generated key.
    const QVariant novo = c.scalar(QStringLiteral("insert into %1 (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, ID_COLETA) "
                                                  "values (:P, :T, :D, :C) returning %2")
                                       .arg(tabela, chave),
                                   {{"P", col.propriedade}, {"T", col.proprietario}, {"D", col.data}, {"C", idColeta}});
    // Points the collection at the new batch, so later calls find it through col.cadastro or
    // col.alteracao.
    c.execute(QStringLiteral("update COLETA set %1 = :L where ID_COLETA = :C").arg(colunaNaColeta),
              {{"L", novo}, {"C", idColeta}});
    return novo;
}

QVariant loteAtual(FbConnection& c, qint64 nro)
{
    // No row means the number no longer exists. A NULL ID_LOTE is passed on as it is.
    const QList<QVariantList> l = c.rows("select ID_LOTE from ANIMAIS where NRO_SISBOV = :N", {{"N", nro}});
    if (l.isEmpty())
        throw DbError(QStringLiteral("O animal %1 não existe mais: outro usuário pode tê-lo excluído.").arg(nro));
    return l.first().value(0);
}

// Writes the history row before changing the animal's lot, because its origin must be the lot the
// animal is still in.
void moverLote(FbConnection& c, const Coleta& col, int idColeta, qint64 nro, const QVariant& destino)
{
    c.execute("insert into LOTE_ANIMAIS (ID_LOTE_ORIGEM, ID_LOTE_DESTINO, NRO_SISBOV, DATA, ID_COLETA) "
              "values (:O, :D, :N, :DT, :C)",
              {{"O", loteAtual(c, nro)}, {"D", destino}, {"N", nro}, {"DT", col.data}, {"C", idColeta}});
    c.execute("update ANIMAIS set ID_LOTE = :D where NRO_SISBOV = :N", {{"D", destino}, {"N", nro}});
}

} // namespace

void registrar(FbConnection& conexao, const TravaColeta::Coleta& coleta, const Registro& r)
{
    TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, kColunas, [&](const QVariantList& linha) {
        const int idColeta = coleta.id;
        const Coleta col = daLinha(linha);
        // The batch is made before the lot move and the animal update, inside the same callback
        // even when those throw.
        const QVariant lote = loteDaColeta(conexao, col, idColeta, col.cadastro, "CADASTROS", "ID", "CADASTRO_ID");
        if (!r.lote.isNull())
            moverLote(conexao, col, idColeta, r.nroSisbov, r.lote);
        // DATA_LIBERACAO is the identification date plus kDiasLiberacao days: identified on
        // 01/03/2024 gives 30/05/2024. A count of zero means no animal has the number.
        const qint64 n = conexao.execute(
            "update ANIMAIS set RACA = :R, SEXO = :S, ORIGEM = 'S', STATUS = 1, DATA_NASC = :NASC, DATA_INCLUSAO = :I, "
            "DATA_IDENTIFICACAO = :I, DATA_LIBERACAO = :LIB, UTILIZADO = 'USO', ID_TIPO_ENTRADA = :T where NRO_SISBOV = :N",
            {{"R", r.raca},
             {"S", r.sexo},
             {"NASC", r.nascimento},
             {"I", r.identificacao},
             {"LIB", r.identificacao.addDays(kDiasLiberacao)},
             {"T", r.tipoEntrada},
             {"N", r.nroSisbov}});
        if (n == 0)
            throw DbError(QStringLiteral("O animal %1 não existe mais: outro usuário pode tê-lo excluído.").arg(r.nroSisbov));
        // One map serves both the update and the insert, which bind the same names.
        const QVariantMap valores{{"L", lote},        {"N", r.nroSisbov}, {"T", r.tipoEntrada}, {"I", r.identificacao},
                                  {"D", col.data},   {"NASC", r.nascimento}, {"R", r.raca},      {"S", r.sexo}};
        const qint64 editadas = conexao.execute(
            "update CADASTROS_ANIMAIS set TIPO_ENTRADA_ID = :T, DATA_IDENTIFICACAO = :I, DATA_INCLUSAO = :D, "
            "DATA_NASC = :NASC, RACA = :R, SEXO = :S where CADASTRO_ID = :L and NRO_SISBOV = :N",
            valores);
        // No edited row means the batch does not hold the number yet, so this is a first
        // registration; otherwise the existing row has just been corrected.
        if (editadas == 0)
            conexao.execute("insert into CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, TIPO_ENTRADA_ID, DATA_IDENTIFICACAO, "
                            "DATA_INCLUSAO, DATA_NASC, RACA, SEXO) values (:L, :N, :T, :I, :D, :NASC, :R, :S)",
                            valores);
    });
}

void alterar(FbConnection& conexao, const TravaColeta::Coleta& coleta, const Alteracao& a)
{
    TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, kColunas, [&](const QVariantList& linha) {
        const int idColeta = coleta.id;
        const Coleta col = daLinha(linha);
        const QVariant lote =
            loteDaColeta(conexao, col, idColeta, col.alteracao, "ALTERACOES", "ID_ALTERACAO", "ALTERACAO_ID");
        const QVariantMap novos{{"L", lote},
                                {"N", a.nroSisbov},
                                {"NN", a.nNascimento},
                                {"NI", a.nIdentificacao},
                                {"NR", a.nRaca},
                                {"NS", a.nSexo}};
        // A second change keeps the old values of the first: they are what the animal was before this collection.
        const qint64 editadas = conexao.execute("update ALTERACOES_ANIMAIS set N_DATA_NASC = :NN, N_DATA_IDENTIFICACAO = :NI, "
                                                "N_RACA = :NR, N_SEXO = :NS where ID_ALTERACAO = :L and NRO_SISBOV = :N",
                                                novos);
        // Only the first change of an animal in this batch inserts, and only that insert stores
        // the before values DN, DI, R and S.
        if (editadas == 0) {
            QVariantMap v = novos;
            v.insert("DN", a.nascimento);
            v.insert("DI", a.identificacao);
            v.insert("R", a.raca);
            v.insert("S", a.sexo);
            conexao.execute("insert into ALTERACOES_ANIMAIS (ID_ALTERACAO, NRO_SISBOV, DATA_NASC, N_DATA_NASC, "
                            "DATA_IDENTIFICACAO, N_DATA_IDENTIFICACAO, RACA, N_RACA, SEXO, N_SEXO) "
                            "values (:L, :N, :DN, :NN, :DI, :NI, :R, :NR, :S, :NS)",
                            v);
        }
        // Zero rows means no animal carries the number, even though the batch rows above were
        // already written in this callback.
        if (conexao.execute("update ANIMAIS set RACA = :NR, SEXO = :NS, DATA_NASC = :NN, DATA_IDENTIFICACAO = :NI, "
                            "UTILIZADO = 'USO' where NRO_SISBOV = :N",
                            {{"NR", a.nRaca}, {"NS", a.nSexo}, {"NN", a.nNascimento}, {"NI", a.nIdentificacao},
                             {"N", a.nroSisbov}}) == 0)
            throw DbError(QStringLiteral("O animal %1 não existe mais: outro usuário pode tê-lo excluído.").arg(a.nroSisbov));
        // The count is not checked, so an animal without a collection row is changed without being
        // marked.
        conexao.execute("update COLETA_ANIMAIS set ALTERADO = 'S' where ID_COLETA = :C and NRO_SISBOV = :N",
                        {{"C", idColeta}, {"N", a.nroSisbov}});
    });
}

void trocarLote(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 nroSisbov, int idLoteDestino)
{
    TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, kColunas, [&](const QVariantList& linha) {
        // The collection row only supplies the date of the move.
        moverLote(conexao, daLinha(linha), coleta.id, nroSisbov, idLoteDestino);
    });
}

void atualizarLinha(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 nroSisbov, const QString& hilton,
                    const QString& noventena, const QVariant& idade, const QString& era)
{
    // This overload of gravar takes no columns, since only the collection's id is needed.
    TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, [&] {
        // Empty texts are stored as NULL rather than as empty strings. idade is bound as given, so
        // a null QVariant stores NULL.
        conexao.execute("update COLETA_ANIMAIS set HILTON = :H, NOVENTENA = :V, IDADE = :I, ERA_ANIMAL = :E "
                        "where ID_COLETA = :C and NRO_SISBOV = :N",
                        {{"H", hilton.isEmpty() ? QVariant() : QVariant(hilton)},
                         {"V", noventena.isEmpty() ? QVariant() : QVariant(noventena)},
                         {"I", idade},
                         {"E", era.isEmpty() ? QVariant() : QVariant(era)},
                         {"C", coleta.id},
                         {"N", nroSisbov}});
    });
}

} // namespace CadastroColeta
