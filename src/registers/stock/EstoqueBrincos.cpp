#include "EstoqueBrincos.h"
#include "core/TravaColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QMap>

namespace EstoqueBrincos {

namespace {

// How often the long loops report progress and ask whether to stop.
constexpr int kPasso = 256;

// A number new to the stock is inserted. One already there gets the document's request; the registry's
// 'CANC' cancels it, and a number in stock printed as in use becomes 'USO'; every other state stays.
// A row that neither changes is not written.
const char* const kEstadoGravado =
    "case when n.DOCUMENTO = 'CANC' then 'CANC'\n"
    "     when a.UTILIZADO = 'CERT' and n.DOCUMENTO = 'USO' and n.IMPRESSO = 1 then 'USO'\n"
    "     else a.UTILIZADO end";

QString gravarNumero()
{
    return QStringLiteral("merge into ANIMAIS a\n"
                          "using (select cast(:NRO_SISBOV as bigint) as NRO_SISBOV,\n"
                          "              cast(:SOLICITACAO as integer) as SOLICITACAO,\n"
                          "              cast(:UTILIZADO as varchar(4)) as DOCUMENTO,\n"
                          "              cast(:IMPRESSO as smallint) as IMPRESSO\n"
                          "       from RDB$DATABASE) n\n"
                          "   on a.NRO_SISBOV = n.NRO_SISBOV\n"
                          "when matched and (a.SOLICITACAO is distinct from coalesce(n.SOLICITACAO, a.SOLICITACAO) or\n"
                          "                  a.UTILIZADO is distinct from %1) then\n"
                          "   update set a.SOLICITACAO = coalesce(n.SOLICITACAO, a.SOLICITACAO),\n"
                          "              a.UTILIZADO = %1\n"
                          "when not matched then\n"
                          "   insert (NRO_SISBOV, MANEJO, SOLICITACAO, UTILIZADO, COD_PROPRIEDADE, COD_PROPRIETARIO)\n"
                          "   values (n.NRO_SISBOV, :MANEJO, n.SOLICITACAO, n.DOCUMENTO, :COD_PROPRIEDADE, "
                          ":COD_PROPRIETARIO)")
        .arg(QString::fromLatin1(kEstadoGravado));
}

const char* const kResumo =
    "select count(*),\n"
    "       sum(iif(a.UTILIZADO = 'USO', 1, 0)),\n"
    "       sum(iif(a.UTILIZADO = 'CANC', 1, 0)),\n"
    "       sum(iif(a.UTILIZADO = 'CERT', 1, 0)),\n"
    "       min(a.NRO_SISBOV),\n"
    "       max(a.NRO_SISBOV)\n"
    "from ANIMAIS a\n"
    "where a.SOLICITACAO = :SOLICITACAO";

} // namespace

QString manejo(qint64 nroSisbov) { return QString::number(nroSisbov).mid(8, 6); }


ResultadoGravacao gravarSolicitacoes(FbConnection& conexao, const std::vector<NumeroLancado>& numeros,
                                     int codPropriedade, int codProprietario, const Progresso& progresso,
                                     const Parar& parar)
{
    ResultadoGravacao r;
    const int total = int(numeros.size());
    auto avisar = [&](int maximo, int posicao) {
        if (progresso)
            progresso(maximo, posicao);
        return parar && parar();
    };

    Transaction tx(conexao);
    // Request number -> date of its first number in the document.
    QMap<qint32, QDate> solicitacoes;
    {
        FbStatement gravar(conexao, gravarNumero());
        for (int i = 0; i < total; ++i) {
            if (i % kPasso == 0 && avisar(total, i)) {
                tx.rollback();
                r.cancelado = true;
                return r;
            }
            const NumeroLancado& n = numeros[size_t(i)];
            if (n.solicitacao && !solicitacoes.contains(*n.solicitacao))
                solicitacoes.insert(*n.solicitacao, n.data);
            gravar.setParam("NRO_SISBOV", qlonglong(n.nroSisbov));
            gravar.setParam("SOLICITACAO", n.solicitacao ? QVariant(*n.solicitacao) : QVariant());
            gravar.setParam("MANEJO", manejo(n.nroSisbov));
            gravar.setParam("UTILIZADO", n.status);
            gravar.setParam("IMPRESSO", n.impresso ? 1 : 0);
            gravar.setParam("COD_PROPRIEDADE", codPropriedade);
            gravar.setParam("COD_PROPRIETARIO", codProprietario);
            gravar.execute();
        }
    }
    if (avisar(total, total)) {
        tx.rollback();
        r.cancelado = true;
        return r;
    }

    // The counts and range of each request are taken over all its numbers in ANIMAIS.
    FbStatement resumo(conexao, kResumo);
    int feitos = 0;
    for (auto it = solicitacoes.cbegin(); it != solicitacoes.cend(); ++it) {
        if (avisar(int(solicitacoes.size()), feitos++)) {
            tx.rollback();
            r.cancelado = true;
            return r;
        }
        ResumoSolicitacao s;
        s.solicitacao = it.key();
        resumo.setParam("SOLICITACAO", it.key());
        resumo.query([&](QVariantList& l) {
            s.quantidade = l.value(0).toInt();
            s.uso = l.value(1).toInt();
            s.canceladas = l.value(2).toInt();
            s.certificadora = l.value(3).toInt();
            s.inicial = l.value(4).toLongLong();
            s.final_ = l.value(5).toLongLong();
            return false;
        });
        if (s.quantidade == 0)
            continue;   // none of its numbers belongs to it (all were already another request's)
        const QVariantMap valores = {{"SOLICITACAO", s.solicitacao},
                                     {"QTD_AUTORIZADA", s.quantidade},
                                     {"QTD_USO", s.uso},
                                     {"QTD_CANCELADA", s.canceladas},
                                     {"QTD_CERTIFICADORA", s.certificadora},
                                     {"SISBOV_INICIAL", qlonglong(s.inicial)},
                                     {"SISBOV_FINAL", qlonglong(s.final_)},
                                     {"MANEJO_INICIAL", manejo(s.inicial)},
                                     {"MANEJO_FINAL", manejo(s.final_)}};
        // The request row takes its date, farm and producer from the document (a date it does not print
        // keeps the stored one).
        QVariantMap doDocumento = valores;
        doDocumento.insert("DATA_SOLICITACAO", it.value().isValid() ? QVariant(it.value()) : QVariant());
        doDocumento.insert("COD_PROPRIEDADE", codPropriedade);
        doDocumento.insert("COD_PROPRIETARIO", codProprietario);
        const qint64 alterados = conexao.execute(
            "update SOLICITACAO s set s.QTD_AUTORIZADA = :QTD_AUTORIZADA, s.QTD_USO = :QTD_USO, "
            "s.QTD_CANCELADA = :QTD_CANCELADA, s.QTD_CERTIFICADORA = :QTD_CERTIFICADORA, "
            "s.SISBOV_INICIAL = :SISBOV_INICIAL, s.SISBOV_FINAL = :SISBOV_FINAL, "
            "s.MANEJO_INICIAL = :MANEJO_INICIAL, s.MANEJO_FINAL = :MANEJO_FINAL, "
            "s.DATA_SOLICITACAO = coalesce(cast(:DATA_SOLICITACAO as date), s.DATA_SOLICITACAO), "
            "s.COD_PROPRIEDADE = :COD_PROPRIEDADE, s.COD_PROPRIETARIO = :COD_PROPRIETARIO "
            "where s.SOLICITACAO = :SOLICITACAO",
            doDocumento);
        if (alterados == 0) {
            if (!it.value().isValid())
                throw DbError(QString("O documento não traz a data da solicitação %1; nada foi salvo.")
                                  .arg(s.solicitacao));
            conexao.execute(
                "insert into SOLICITACAO (SOLICITACAO, DATA_SOLICITACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, "
                "QTD_AUTORIZADA, QTD_USO, QTD_CANCELADA, QTD_CERTIFICADORA, SISBOV_INICIAL, SISBOV_FINAL, "
                "MANEJO_INICIAL, MANEJO_FINAL) values (:SOLICITACAO, :DATA_SOLICITACAO, :COD_PROPRIEDADE, "
                ":COD_PROPRIETARIO, :QTD_AUTORIZADA, :QTD_USO, :QTD_CANCELADA, :QTD_CERTIFICADORA, "
                ":SISBOV_INICIAL, :SISBOV_FINAL, :MANEJO_INICIAL, :MANEJO_FINAL)",
                doDocumento);
            s.nova = true;
        }
        r.solicitacoes << s;
    }
    if (avisar(int(solicitacoes.size()), int(solicitacoes.size()))) {
        tx.rollback();
        r.cancelado = true;
        return r;
    }
    tx.commit();
    return r;
}

PosicaoFolha posicaoNaFolha(int ordem, int linhasPorPagina)
{
    if (linhasPorPagina <= 0)
        return {ordem, 1};
    return {(ordem - 1) / linhasPorPagina + 1, (ordem - 1) % linhasPorPagina + 1};
}

int totalPaginas(int quantidade, int linhasPorPagina)
{
    if (quantidade <= 0)
        return 1;
    if (linhasPorPagina <= 0)
        return quantidade;
    return (quantidade + linhasPorPagina - 1) / linhasPorPagina;
}

int numerarSolicitacao(FbConnection& conexao, qint32 solicitacao, int linhasPorPagina, int codPropriedade,
                       int codProprietario)
{
    Transaction tx(conexao);
    // The position of each tag in the request's ascending order gives its page and line in one pass.
    const QString folha = linhasPorPagina > 0
                              ? QStringLiteral("a.PAGINA = (n.ORDEM - 1) / cast(:LINHAS as integer) + 1, "
                                               "a.PAGINA_LINHA = mod(n.ORDEM - 1, cast(:LINHAS as integer)) + 1")
                              : QStringLiteral("a.PAGINA = n.ORDEM, a.PAGINA_LINHA = 1");
    QVariantMap parametros{{"SOLICITACAO", solicitacao}};
    if (linhasPorPagina > 0)
        parametros.insert("LINHAS", linhasPorPagina);
    conexao.execute(QStringLiteral("merge into ANIMAIS a\n"
                                   "using (select x.NRO_SISBOV, row_number() over (order by x.NRO_SISBOV) as ORDEM\n"
                                   "       from ANIMAIS x where x.SOLICITACAO = :SOLICITACAO) n\n"
                                   "   on a.NRO_SISBOV = n.NRO_SISBOV\n"
                                   "when matched then update set ")
                        + folha,
                    parametros);
    // Only tags still in stock follow the request to another farm or producer: a tag in use belongs
    // to its animal, which may have moved since.
    conexao.execute("update ANIMAIS a set a.COD_PROPRIEDADE = :COD_PROPRIEDADE, a.COD_PROPRIETARIO = :COD_PROPRIETARIO "
                    "where a.SOLICITACAO = :SOLICITACAO and a.UTILIZADO = 'CERT' and "
                    "(a.COD_PROPRIEDADE <> :COD_PROPRIEDADE or a.COD_PROPRIETARIO <> :COD_PROPRIETARIO)",
                    {{"SOLICITACAO", solicitacao},
                     {"COD_PROPRIEDADE", codPropriedade},
                     {"COD_PROPRIETARIO", codProprietario}});
    const int quantidade =
        conexao.scalar("select count(*) from ANIMAIS a where a.SOLICITACAO = :SOLICITACAO", {{"SOLICITACAO", solicitacao}})
            .toInt();
    const int paginas = totalPaginas(quantidade, linhasPorPagina);
    conexao.execute("update SOLICITACAO s set s.PAGINAS = :PAGINAS where s.SOLICITACAO = :SOLICITACAO",
                    {{"PAGINAS", paginas}, {"SOLICITACAO", solicitacao}});
    tx.commit();
    return paginas;
}

bool numeroExiste(FbConnection& conexao, qint64 nroSisbov)
{
    return !conexao.scalar("select 1 from ANIMAIS a where a.NRO_SISBOV = :N", {{"N", qlonglong(nroSisbov)}}).isNull();
}

namespace {

// The collections holding rows of the numbers, each taken in the order of their numbers before anything is
// written (TravaColeta::EmOrdem), and looked for again once taken: a station may have read one of the numbers into
// another collection meanwhile.
void travarColetasDe(FbConnection& c, const QVariantMap& numeros, TravaColeta::EmOrdem& ordem)
{
    ordem.travarEncontradas(c, "select distinct ID_COLETA from COLETA_ANIMAIS where NRO_SISBOV in (:N, :A)", numeros);
}

RetornoAoEstoque retornarNaTransacao(FbConnection& conexao, qint64 nroSisbov, TravaColeta::EmOrdem& ordem)
{
    RetornoAoEstoque r;
    const QVariantMap numero{{"N", qlonglong(nroSisbov)}};
    Transaction tx(conexao);
    const QVariant antigo =
        conexao.scalar("select first 1 r.SISBOV_ANTIGO from REIDENTIFICACAO_ANIMAIS r where r.SISBOV_NOVO = :N", numero);
    const QVariantMap numeros{{"N", qlonglong(nroSisbov)},
                              {"A", antigo.isNull() ? QVariant(qlonglong(nroSisbov)) : antigo}};
    travarColetasDe(conexao, numeros, ordem);
    r.encontrado = conexao.execute("update ANIMAIS a set a.DATA_NASC = null, a.DATA_INCLUSAO = null, "
                                   "a.DATA_IDENTIFICACAO = null, a.DATA_LIBERACAO = null, a.DATA_OCORRENCIA = null, "
                                   "a.RACA = null, a.SEXO = null, a.STATUS = null, a.REGISTRO = null, "
                                   "a.ID_TIPO_ENTRADA = null, a.ID_COLETA_ENTRADA = null, a.ID_MORTE = null, "
                                   "a.ID_LOTE = null, a.NRO_ANCA = null, a.UTILIZADO = 'CERT' "
                                   "where a.NRO_SISBOV = :N",
                                   numero) > 0;
    if (!r.encontrado)
        return r;
    // The rows of the number, and of the old one, leave each collection, whose count and weight are counted
    // again from the rows it keeps while it is held: subtracted from stored totals, they would be only as right
    // as those were (a registration's collection once kept none).
    for (int coleta : ordem.travadas()) {
        QVariantMap p = numeros;
        p.insert("C", coleta);
        if (conexao.execute("delete from COLETA_ANIMAIS where ID_COLETA = :C and NRO_SISBOV in (:N, :A)", p) > 0)
            TravaColeta::contarTotais(conexao, coleta);
    }
    for (const char* tabela : {"CADASTROS_ANIMAIS", "ALTERACOES_ANIMAIS", "COMUNICADOS_ANIMAIS", "MORTES_ANIMAIS"})
        conexao.execute(QStringLiteral("delete from %1 where NRO_SISBOV = :N").arg(QLatin1String(tabela)), numero);
    if (!antigo.isNull()) {
        r.antigo = antigo.toLongLong();
        conexao.execute("update ANIMAIS a set a.STATUS = 1 where a.NRO_SISBOV = :A", {{"A", antigo}});
    }
    conexao.execute("delete from REIDENTIFICACAO_ANIMAIS where SISBOV_NOVO = :N", numero);
    tx.commit();
    return r;
}

} // namespace

RetornoAoEstoque retornarAoEstoque(FbConnection& conexao, qint64 nroSisbov)
{
    return TravaColeta::escreverEmOrdem(
        conexao, [&](TravaColeta::EmOrdem& ordem) { return retornarNaTransacao(conexao, nroSisbov, ordem); });
}

} // namespace EstoqueBrincos
