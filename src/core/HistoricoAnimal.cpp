#include "HistoricoAnimal.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QSet>
#include <algorithm>
#include <functional>

namespace HistoricoAnimal {

namespace {

using Linha = QVariantList;

QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// "FAZENDA (PRODUTOR)", or the farm alone when the producer is unknown.
QString comProdutor(const QVariant& fazenda, const QVariant& produtor)
{
    const QString p = texto(produtor);
    return p.isEmpty() ? texto(fazenda) : texto(fazenda) + " (" + p + ")";
}

QString descricaoComunicado(const Linha& l)
{
    // l: 1 TIPO, 2 origin farm, 3 origin producer, 4 destination farm, 5 destination producer
    const QString tipo = texto(l[1]);
    if (tipo == QStringLiteral("Saída para Produtor/Propriedade"))
        return "Saída da Fazenda " + comProdutor(l[2], l[3]) + " para a fazenda " + comProdutor(l[4], l[5]);
    if (tipo == QStringLiteral("Saída para Frigorífico"))
        // The destination producer of a slaughterhouse exit holds the slaughterhouse's own code.
        return "Saída da Fazenda " + texto(l[2]) + " para o Frigorífico " + texto(l[4]);
    if (tipo == QStringLiteral("Entrada por Nascimentos"))
        return "Entrada por Nascimento na Fazenda " + comProdutor(l[4], l[5]);
    if (tipo == QStringLiteral("Entrada por Compras"))
        return "Entrada por Compra na Fazenda " + comProdutor(l[4], l[5]) + ", vinda da fazenda " +
               comProdutor(l[2], l[3]);
    return "Comunicado: " + tipo;
}

QString descricaoMorte(const Linha& l)
{
    // The notice keeps the type and the cause as the texts the user chose.
    const QString tipo = texto(l[2]);
    const QString causa = texto(l[3]);
    QString d = QStringLiteral("Morte do Animal");
    if (!tipo.isEmpty() || !causa.isEmpty())
        d += ": " + tipo + (!tipo.isEmpty() && !causa.isEmpty() ? " - " : "") + causa;
    return d;
}

QString descricaoDesligamento(const Linha& l)
{
    const QString tipo = texto(l[2]);
    if (tipo.startsWith(QStringLiteral("Deslig"), Qt::CaseInsensitive))
        return QStringLiteral("Desligamento do Animal");
    if (tipo.startsWith(QStringLiteral("Relig"), Qt::CaseInsensitive))
        return QStringLiteral("Religamento do Animal");
    return "Desligar/Religar: " + tipo;
}

// One kind of event: its query (first column the day, parameter :NRO_SISBOV) and how a row of it
// becomes an event. Re-identifications are read apart: they also lead to the former numbers.
// Each query starts from the animal's rows, found through the number index, and reaches their batch
// header by an outer join: that fixes the order, where an inner join lets the engine walk every
// header and every row of each, a cost that grows with the herd instead of with the animal.
struct Secao {
    const char* sql;
    std::function<void(const Linha&, Evento&)> preencher;
};

const QList<Secao>& secoes()
{
    static const QList<Secao> s = {
        {"select coalesce(a.DATA, cast(a.DATA_HORA as date)), pt.CPF_CGC, aa.DATA_NASC, aa.DATA_IDENTIFICACAO,\n"
         "       aa.REGISTRO\n"
         "from ALTERACOES_ANIMAIS aa\n"
         "left join ALTERACOES a on a.ID_ALTERACAO = aa.ID_ALTERACAO\n"
         "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = a.COD_PROPRIETARIO\n"
         "where aa.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, aa.ID desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.nascimento = l[2].toDate();
             e.identificacao = l[3].toDate();
             e.numero = texto(l[4]);
             e.operacao = QStringLiteral("Alteração de Características");
         }},
        {"select c.DATA, pt.CPF_CGC, ca.DATA_NASC, ca.DATA_IDENTIFICACAO, ca.DATA_INCLUSAO, ca.DATA_LIBERACAO\n"
         "from CADASTROS_ANIMAIS ca\n"
         "left join CADASTROS c on c.ID = ca.CADASTRO_ID\n"
         "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO\n"
         "where ca.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, ca.ID desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.nascimento = l[2].toDate();
             e.identificacao = l[3].toDate();
             e.inclusao = l[4].toDate();
             e.liberacao = l[5].toDate();
             e.operacao = QStringLiteral("Cadastro do Animal");
         }},
        {"select coalesce(c.DATA, cast(c.DATA_HORA as date)), pt.CPF_CGC, ca.ERA_ANIMAL, ca.PESO, ca.IDADE\n"
         "from COLETA_ANIMAIS ca\n"
         "left join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
         "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO\n"
         "where ca.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, ca.ID desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.era = texto(l[2]);
             e.peso = l[3];
             e.meses = l[4];
             e.operacao = QStringLiteral("Coleta de Animais");
         }},
        {"select coalesce(t.DATA, cast(t.DATA_HORA as date)), pt.CPF_CGC, tp.NOME\n"
         "from TRAT_LOTES_ANIMAIS tta\n"
         "left join TRAT_LOTES t on t.ID = tta.ID_LOTE_TRATAMENTO\n"
         "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = t.COD_PROPRIETARIO\n"
         "left join TRAT_PRODUTO tp on tp.ID = tta.ID_PRODUTO\n"
         "where tta.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, tta.ID desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.operacao = "Trato de Animais: " + texto(l[2]);
         }},
        {nullptr, nullptr},   // re-identifications, in their place in the order
        {"select coalesce(ma.DATA_MORTE, m.DATA), pt.CPF_CGC, ma.TIPO, ma.CAUSA\n"
         "from MORTES_ANIMAIS ma\n"
         "left join MORTES m on m.ID = ma.ID_MORTE\n"
         "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = m.COD_PROPRIETARIO\n"
         "where ma.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, ma.ID desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.operacao = descricaoMorte(l);
         }},
        {"select c.DATA_COMUNICADO, c.TIPO, pro.RAZAO_SOCIAL, pto.NOME_PRO, prd.RAZAO_SOCIAL, ptd.NOME_PRO,\n"
         "       ca.DATA_NASC, ca.DATA_IDENTIFICACAO, ca.DATA_LIBERACAO\n"
         "from COMUNICADOS_ANIMAIS ca\n"
         "left join COMUNICADOS c on c.ID_COMUNICADO = ca.ID_COMUNICADO\n"
         "left join PROPRIEDADES pro on pro.COD_PROPRIEDADE = c.ORIGEM_COD_PROPRIEDADE\n"
         "left join PROPRIETARIOS pto on pto.COD_PROPRIETARIO = c.ORIGEM_COD_PROPRIETARIO\n"
         "left join PROPRIEDADES prd on prd.COD_PROPRIEDADE = c.DESTINO_COD_PROPRIEDADE\n"
         "left join PROPRIETARIOS ptd on ptd.COD_PROPRIETARIO = c.DESTINO_COD_PROPRIETARIO\n"
         "where ca.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, ca.ID desc",
         [](const Linha& l, Evento& e) {
             e.nascimento = l[6].toDate();
             e.identificacao = l[7].toDate();
             e.liberacao = l[8].toDate();
             e.operacao = descricaoComunicado(l);
         }},
        {"select coalesce(ap.DATA, cast(ap.DATA_HORA as date)), pto.CPF_CGC, pr.RAZAO_SOCIAL, pto.NOME_PRO,\n"
         "       ptd.NOME_PRO\n"
         "from ALTERACAOPOSSE_ANIMAIS apa\n"
         "left join ALTERACAOPOSSE ap on ap.ID_ALTERACAOPOSSE = apa.ID_ALTERACAOPOSSE\n"
         "left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = ap.COD_PROPRIEDADE\n"
         "left join PROPRIETARIOS pto on pto.COD_PROPRIETARIO = ap.COD_PROPRIETARIO\n"
         "left join PROPRIETARIOS ptd on ptd.COD_PROPRIETARIO = ap.COD_PROPRIETARIO_DESTINO\n"
         "where apa.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, apa.ID_ALTERACAOPOSSE_ANIMAL desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.operacao = "Alteração de Posse na Fazenda " + texto(l[2]) + ": de " + texto(l[3]) + " para " +
                          texto(l[4]);
         }},
        {"select cast(rd.DATA_HORA as date), pt.CPF_CGC, rd.TIPO\n"
         "from RELIGAR_DESLIGAR_ANIMAIS rda\n"
         "left join RELIGAR_DESLIGAR rd on rd.ID = rda.ID_OPERACAO\n"
         "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = rd.COD_PROPRIETARIO\n"
         "where rda.NRO_SISBOV = :NRO_SISBOV\n"
         "order by 1 desc, rda.ID desc",
         [](const Linha& l, Evento& e) {
             e.cgc = texto(l[1]);
             e.operacao = descricaoDesligamento(l);
         }},
    };
    return s;
}

// The re-identifications that gave the number (it is the new number) and that replaced it (it is the
// old number). Two selects rather than an OR, so each goes through its own index.
const char* const kReidentificacoes =
    "select ra.ID, coalesce(r.DATA, ra.DATA_REIDENTIFICACAO), pt.CPF_CGC, ra.SISBOV_ANTIGO, ra.SISBOV_NOVO\n"
    "from REIDENTIFICACAO_ANIMAIS ra\n"
    "left join REIDENTIFICACAO r on r.ID = ra.REIDENTIFICACAO_ID\n"
    "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = r.COD_PROPRIETARIO\n"
    "where ra.SISBOV_NOVO = :NRO_SISBOV\n"
    "union all\n"
    "select ra.ID, coalesce(r.DATA, ra.DATA_REIDENTIFICACAO), pt.CPF_CGC, ra.SISBOV_ANTIGO, ra.SISBOV_NOVO\n"
    "from REIDENTIFICACAO_ANIMAIS ra\n"
    "left join REIDENTIFICACAO r on r.ID = ra.REIDENTIFICACAO_ID\n"
    "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = r.COD_PROPRIETARIO\n"
    "where ra.SISBOV_ANTIGO = :NRO_SISBOV and ra.SISBOV_NOVO <> ra.SISBOV_ANTIGO\n"
    "order by 2 desc, 1 desc";

// A chain of re-identifications longer than this is not a real animal's; the history stops there.
constexpr int kMaxNumeros = 50;

// The rows of one query for the number, through the connection's prepared statements: the history is
// asked for again and again, and preparing its joins costs more than running them.
QList<Linha> linhas(FbConnection& c, const char* sql, qint64 numero)
{
    auto st = c.cachedStatement(QString::fromLatin1(sql));
    st->clearParams();
    st->setParam(QStringLiteral("NRO_SISBOV"), numero);
    QList<Linha> out;
    st->query([&](Linha& l) {
        out.append(l);
        return true;
    });
    return out;
}

void lerNumero(FbConnection& c, qint64 numero, QList<Evento>& saida, QList<qint64>& anteriores,
               QSet<qint64>& reidentificacoesVistas)
{
    for (const Secao& s : secoes()) {
        if (!s.sql) {
            for (const Linha& l : linhas(c, kReidentificacoes, numero)) {
                const qint64 id = l[0].toLongLong();
                if (reidentificacoesVistas.contains(id))
                    continue;
                reidentificacoesVistas.insert(id);
                const qint64 antigo = l[3].toLongLong();
                const qint64 novo = l[4].toLongLong();
                Evento e;
                e.data = l[1].toDate();
                e.nroSisbov = novo;
                e.cgc = texto(l[2]);
                // The old number follows "Brinco" without a blank, as this text has always read.
                e.operacao = "Reidentificação do Animal do Brinco" + QString::number(antigo) + " para o Brinco " +
                             QString::number(novo);
                saida << e;
                if (novo == numero)
                    anteriores << antigo;
            }
            continue;
        }
        for (const Linha& l : linhas(c, s.sql, numero)) {
            Evento e;
            e.data = l[0].toDate();
            e.nroSisbov = numero;
            s.preencher(l, e);
            saida << e;
        }
    }
}

} // namespace

QList<Evento> eventos(FbConnection& conexao, qint64 nroSisbov)
{
    QList<Evento> todos;
    QSet<qint64> vistos{nroSisbov};
    QSet<qint64> reidentificacoesVistas;
    QList<qint64> fila{nroSisbov};
    for (int i = 0; i < fila.size() && i < kMaxNumeros; ++i) {
        QList<Evento> doNumero;
        QList<qint64> anteriores;
        lerNumero(conexao, fila[i], doNumero, anteriores, reidentificacoesVistas);
        if (i > 0)
            for (Evento& e : doNumero)
                e.operacao.prepend(prefixoBrincoAnterior());
        todos += doNumero;
        for (qint64 a : anteriores)
            if (!vistos.contains(a)) {
                vistos.insert(a);
                fila << a;
            }
    }
    // Newest first; an event without a date goes last.
    std::stable_sort(todos.begin(), todos.end(), [](const Evento& a, const Evento& b) {
        if (a.data.isValid() != b.data.isValid())
            return a.data.isValid();
        return a.data > b.data;
    });
    return todos;
}

} // namespace HistoricoAnimal
