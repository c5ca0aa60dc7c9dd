/*
 * Builds and runs the queries behind the imported-extracts screens: the filtered list of stored
 * extracts, the animals of the list's current row, the origin/destination comparison, and the
 * lists of numbers that entered, left or stayed. The comparison and movement queries share kBase,
 * which counts how often each number appears in each of the two extracts. Every query function
 * closes and clears its Dataset, sets new SQL and parameters, and reopens it. Around the queries
 * sit small helpers: the import date range, the list's current row as an Extrato, the pair picked
 * in Escolha, and the stored document of an import.
 */
#include "ExtratosImportados.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"

namespace ExtratosImportados {

namespace {

// Every animal number of the two extracts with the times it is listed in each.
const char* const kBase =
    "with B as (\n"
    "  select ea.NRO_SISBOV, ea.MANEJO,\n"
    "         sum(iif(ea.ID_EXTRATO = :ORIGEM, 1, 0)) as QTD_ORIGEM,\n"
    "         sum(iif(ea.ID_EXTRATO = :DESTINO, 1, 0)) as QTD_DESTINO\n"
    "  from EXTRATOS_ANIMAIS ea\n"
    "  where ea.ID_EXTRATO = :ORIGEM or ea.ID_EXTRATO = :DESTINO\n"
    "  group by ea.NRO_SISBOV, ea.MANEJO)\n";

} // namespace

void pesquisa(Dataset& q, const Filtro& f)
{
    q.close();
    q.clearSql();
    q.setSql("select e.ID, e.ID_PDF, e.DATA_HORA_IMPORTACAO, pr.CERTIFICADORA, pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
             "       (select first 1 i.INSCRICAO from INSCRICOES i\n"
             "         where i.COD_PROPRIEDADE = pr.COD_PROPRIEDADE and i.COD_PROPRIETARIO = pt.COD_PROPRIETARIO\n"
             "         order by i.ID) as INSCRICAO,\n"
             "       pr.COD_PROPRIEDADE, pr.ID_SISBOV, pr.NIRF, pr.RAZAO_SOCIAL,\n"
             "       pt.COD_PROPRIETARIO, pt.CPF_CGC, pt.NOME_PRO,\n"
             "       e.TOTAL, e.MACHOS, e.FEMEAS, e.LIBERACAO_PADRAO\n"
             "from EXTRATOS e\n"
             "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = e.COD_PROPRIEDADE\n"
             "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = e.COD_PROPRIETARIO\n"
             "where cast(e.DATA_HORA_IMPORTACAO as date) between :INICIO and :FIM");
    // Every condition is collected first and its parameter kept in p. The parameters are set only
    // after the last addSql, so each condition line and its parameter are added together or not at
    // all.
    QVariantMap p = {{"INICIO", f.inicio}, {"FIM", f.fim}};
    auto filtro = [&](const QString& valor, const char* linha, const char* nome, const QVariant& v) {
        // A box that is blank after trimming adds no condition. Empty boxes therefore leave only
        // the date range.
        if (valor.trimmed().isEmpty())
            return;
        q.addSql(QString::fromLatin1(linha));
        p.insert(QString::fromLatin1(nome), v);
    };
    // QString::toLongLong gives 0 when the text is not a number, so a code box holding letters
    // filters on code 0.
    filtro(f.codProprietario, "  and e.COD_PROPRIETARIO = :COD_PROPRIETARIO", "COD_PROPRIETARIO",
           f.codProprietario.trimmed().toLongLong());
    // The trimmed text is wrapped in '%', so "SILVA" matches any producer name that contains it
    // anywhere.
    filtro(f.proprietario, "  and pt.NOME_PRO like :PROPRIETARIO", "PROPRIETARIO", "%" + f.proprietario.trimmed() + "%");
    filtro(f.codPropriedade, "  and pr.COD_PROPRIEDADE = :COD_PROPRIEDADE", "COD_PROPRIEDADE",
           f.codPropriedade.trimmed().toLongLong());
    filtro(f.idSisbov, "  and pr.ID_SISBOV = :ID_SISBOV", "ID_SISBOV", f.idSisbov.trimmed().toLongLong());
    filtro(f.propriedade, "  and pr.RAZAO_SOCIAL like :PROPRIEDADE", "PROPRIEDADE", "%" + f.propriedade.trimmed() + "%");
    // The ordering is appended after every optional condition because ORDER BY has to follow the
    // whole WHERE clause.
    q.addSql("order by e.DATA_HORA_IMPORTACAO desc, pr.RAZAO_SOCIAL, pt.NOME_PRO");
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

void animais(Dataset& q, Dataset& lista)
{
    q.close();
    q.clearSql();
    q.setSql("select ea.ID, pr.ID_SISBOV, pt.CPF_CGC, ea.ID_EXTRATO, ea.NRO_SISBOV, ea.MANEJO, ea.DATA_NASCIMENTO,\n"
             "       ea.DATA_INCLUSAO, ea.RACA, trim(ea.SEXO) as SEXO, ea.DATA_IDENTIFICACAO, ea.DATA_LIBERACAO\n"
             "from EXTRATOS_ANIMAIS ea\n"
             "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = ea.COD_PROPRIEDADE\n"
             "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = ea.COD_PROPRIETARIO\n"
             "where ea.ID_EXTRATO = :ID\n"
             "order by ea.ID");
    // Links q to lista through the list's ID and the animals' ID_EXTRATO, so the animal rows
    // follow lista's current extract.
    q.setMasterSource(&lista, "ID", "ID_EXTRATO");
    q.open();
}

std::pair<QDate, QDate> periodo(FbConnection& c)
{
    const QList<QVariantList> r = c.rows("select min(DATA_HORA_IMPORTACAO), max(DATA_HORA_IMPORTACAO) from EXTRATOS");
    // An aggregate query without GROUP BY returns one row even on an empty table. With no
    // extracts, min and max are null, so toDateTime gives invalid values and the dates come out
    // invalid too.
    if (r.isEmpty())
        return {};
    return {r.first().value(0).toDateTime().date(), r.first().value(1).toDateTime().date()};
}

void comparativo(Dataset& q, int origem, int destino, int identificado, int idadeMaxima, const QDate& base)
{
    q.close();
    q.clearSql();
    // B groups by number and MANEJO, so one number stored under two MANEJO values gives two rows.
    // HILTON needs both limits: with identificado 10 and idadeMaxima 30, an animal identified at 7
    // months and 26 months old on the base date is 'HILTON'; at 31 months it is 'NÃO'. Ordering by
    // QTD_ORIGEM ascending, then QTD_DESTINO descending, puts (0,1) entries before (1,1) stays and
    // (1,0) exits.
    q.setSql(QString::fromLatin1(kBase) +
             "select b.NRO_SISBOV, b.MANEJO, a.RACA,\n"
             "       (select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = a.RACA order by r.ID) as RACA_DESCRICAO,\n"
             "       trim(a.SEXO) as SEXO, a.DATA_NASC, a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO, a.DATA_INCLUSAO,\n"
             "       iif(datediff(month, a.DATA_NASC, a.DATA_IDENTIFICACAO) <= :IDENTIFICADO and\n"
             "           datediff(month, a.DATA_NASC, cast(:DATA_BASE as date)) <= :IDADE_MAXIMA, 'HILTON', 'NÃO') as HILTON,\n"
             "       case when a.DATA_LIBERACAO is null then 'IMPOSSÍVEL'\n"
             "            when a.DATA_LIBERACAO >= cast(:DATA_BASE as date) then 'BLOQUEADA'\n"
             "            else 'LIBERADA' end as NOVENTENA,\n"
             "       datediff(month, a.DATA_NASC, cast(:DATA_BASE as date)) as IDADE,\n"
             "       case when b.QTD_ORIGEM = 1 and b.QTD_DESTINO = 0 then 'Saiu'\n"
             "            when b.QTD_ORIGEM = 0 and b.QTD_DESTINO = 1 then 'Entrou'\n"
             "            when b.QTD_ORIGEM = 1 and b.QTD_DESTINO = 1 then 'Continua'\n"
             "            else 'Indefinido' end as SITUACAO\n"
             "from B b\n"
             "join ANIMAIS a on a.NRO_SISBOV = b.NRO_SISBOV\n"
             "order by b.QTD_ORIGEM, b.QTD_DESTINO desc, b.NRO_SISBOV");
    q.setParam("ORIGEM", origem);
    q.setParam("DESTINO", destino);
    q.setParam("IDENTIFICADO", identificado);
    q.setParam("IDADE_MAXIMA", idadeMaxima);
    q.setParam("DATA_BASE", base);
    q.open();
}

void movimento(Dataset& q, Movimento m, int origem, int destino)
{
    // Any value other than Entraram or Sairam takes the "once in each" condition. A number listed
    // twice in either extract matches none of the three.
    const char* contagem = m == Movimento::Entraram ? "b.QTD_ORIGEM = 0 and b.QTD_DESTINO = 1"
                           : m == Movimento::Sairam ? "b.QTD_ORIGEM = 1 and b.QTD_DESTINO = 0"
                                                    : "b.QTD_ORIGEM = 1 and b.QTD_DESTINO = 1";
    q.close();
    q.clearSql();
    q.setSql(QString::fromLatin1(kBase) + "select b.NRO_SISBOV, b.MANEJO from B b where " + QString::fromLatin1(contagem) +
             "\norder by b.NRO_SISBOV");
    q.setParam("ORIGEM", origem);
    q.setParam("DESTINO", destino);
    q.open();
}

Extrato atual(const Dataset& lista)
{
    Extrato e;
    // An inactive or empty dataset, or one without a current row, gives a default Extrato. Its id
    // is 0, so valido() is false.
    if (!lista.active() || lista.isEmpty() || lista.row() < 0)
        return e;
    e.id = lista.value("ID").toInt();
    e.codPropriedade = lista.value("COD_PROPRIEDADE").toInt();
    e.propriedade = lista.value("RAZAO_SOCIAL").toString();
    e.idSisbov = lista.value("ID_SISBOV").toLongLong();
    e.codProprietario = lista.value("COD_PROPRIETARIO").toInt();
    e.proprietario = lista.value("NOME_PRO").toString();
    e.cpfCgc = lista.value("CPF_CGC").toString();
    e.importacao = lista.value("DATA_HORA_IMPORTACAO").toDateTime();
    return e;
}

bool Escolha::escolher(const Extrato& e)
{
    if (!e.valido())
        return false;
    // With no origin yet, any valid extract becomes the origin, even when a destination from an
    // earlier pair is still stored.
    if (!m_origem.valido()) {
        m_origem = e;
        return true;
    }
    // "Same pair" compares farm and producer codes, not extract ids.
    const bool mesmoPar = e.codPropriedade == m_origem.codPropriedade && e.codProprietario == m_origem.codProprietario;
    if (!mesmoPar) {
        m_origem = e;
        m_destino = {};
        return true;
    }
    // With origin id 5, picking 5 or the current destination returns false. Picking another
    // extract of the same farm and producer, say 12, replaces the destination. An extract of
    // another farm makes it the origin and clears the destination.
    if (e.id == m_origem.id || e.id == m_destino.id)
        return false;
    m_destino = e;
    return true;
}

QString Documento::nomeProposto() const
{
    // lastIndexOf returns -1 when the separator is absent, so a plain name gives -1 + 1 = 0 and is
    // returned whole. Both separators are checked: for "C:\pasta/sub\a.pdf" the last '\' wins and
    // the result is "a.pdf".
    const qsizetype barra = std::max(nomeArquivo.lastIndexOf(u'/'), nomeArquivo.lastIndexOf(u'\\'));
    return nomeArquivo.mid(barra + 1);
}

Documento documento(FbConnection& c, int idPdf)
{
    Documento d;
    const QList<QVariantList> r =
        c.rows("select NOME_ARQUIVO, PDF from EXTRATOS_PDF where ID = :ID", {{"ID", idPdf}});
    // Without a row, encontrado stays false and the name and PDF stay empty.
    if (r.isEmpty())
        return d;
    d.encontrado = true;
    d.nomeArquivo = r.first().value(0).toString();
    d.pdf = r.first().value(1).toByteArray();
    return d;
}

} // namespace ExtratosImportados
