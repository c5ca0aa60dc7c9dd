#include "PesquisaAnimais.h"
#include "core/RotinasSisbov.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/FaixaSisbov.h"
#include <QSet>
#include <algorithm>
#include <memory>

namespace PesquisaAnimais {

const char* const kTabelaLista = "PESQUISA_LISTA";

namespace {

// The result's own columns, in this order (the computed ones follow, see colunasCalculadas()).
enum Coluna {
    cNroSisbov, cManejo, cNroAnca, cCodProprietario, cCodPropriedade, cDataInclusao, cDataNasc,
    cDataIdentificacao, cDataLiberacao, cDataOcorrencia, cSexo, cRegistro, cAtualizou, cSolicitacao, cPagina,
    cPaginaLinha, cUtilizado, cStatus, cRaca, cRfid, cIdLote, cLote, cRazaoSocial, cNirf, cIdSisbov, cNomePro,
    cCpfCgc, cInscricao, cStatusDescricao, cFimTrato, cColunas
};

const char* const kSelect[] = {
    "select a.NRO_SISBOV,",
    "       a.MANEJO,",
    "       a.NRO_ANCA,",
    "       a.COD_PROPRIETARIO,",
    "       a.COD_PROPRIEDADE,",
    "       a.DATA_INCLUSAO,",
    "       a.DATA_NASC,",
    "       a.DATA_IDENTIFICACAO,",
    "       a.DATA_LIBERACAO,",
    "       a.DATA_OCORRENCIA,",
    "       a.SEXO,",
    "       a.REGISTRO,",
    "       a.ATUALIZOU,",
    "       a.SOLICITACAO,",
    "       a.PAGINA,",
    "       a.PAGINA_LINHA,",
    "       a.UTILIZADO,",
    "       a.STATUS,",
    "       a.RACA,",
    // A number keeps one active chip; should old data hold two, one of them is shown and the row stays
    // single (an aggregate: no sort per row).
    "       (select max(r.RFID) from RFID_SISBOV r where r.NRO_SISBOV = a.NRO_SISBOV and r.ATIVO = 'S') as RFID,",
    "       a.ID_LOTE,",
    "       l.OBS as LOTE,",
    "       pr.RAZAO_SOCIAL,",
    "       pr.NIRF,",
    "       pr.ID_SISBOV,",
    "       pt.NOME_PRO,",
    "       pt.CPF_CGC,",
    "       i.INSCRICAO,",
    "       ls.DESCRICAO as STATUS_DESCRICAO,",
};

// End of withdrawal: the latest treatment date plus its product's withdrawal days (a product without
// withdrawal days ends on the treatment's own date).
const char* const kFimTrato =
    "(select max(dateadd(coalesce(tp.DIAS_CARENCIA, 0) day to tl.DATA))"
    " from TRAT_LOTES_ANIMAIS tla"
    " join TRAT_LOTES tl on tl.ID = tla.ID_LOTE_TRATAMENTO"
    " join TRAT_PRODUTO tp on tp.ID = tla.ID_PRODUTO"
    " where tla.NRO_SISBOV = a.NRO_SISBOV)";

const char* const kIdade = "datediff(month, a.DATA_NASC, cast(:DATA_BASE as date))";
const char* const kIdadeIdentificado = "datediff(month, a.DATA_NASC, a.DATA_IDENTIFICACAO)";

struct Calculada {
    const char* nome;
    FieldType tipo;
    int tamanho;
};
const Calculada kCalculadas[] = {
    {"DATA_BASE", FieldType::Date, 0},
    {"IDADE", FieldType::Integer, 0},
    {"IDADE_IDENTIFICADO", FieldType::Integer, 0},
    {"LIMITE_HILTON", FieldType::Date, 0},
    {"HILTON", FieldType::String, 20},
    {"NOVENTENA", FieldType::String, 20},
    {"RACA_CODIGO", FieldType::String, 2},
    {"RACA_INSCRICAO", FieldType::String, 32},
    {"ERAS", FieldType::String, 20},
    {"TRATO_SANITARIO", FieldType::String, 20},
    {"PRIMEIRO_PESO_DATA", FieldType::Date, 0},
    {"PRIMEIRO_PESO_KG", FieldType::Integer, 0},
    {"PRIMEIRO_PESO_AB", FieldType::Integer, 0},
    {"PENULTIMO_PESO_DATA", FieldType::Date, 0},
    {"PENULTIMO_PESO_KG", FieldType::Integer, 0},
    {"PENULTIMO_PESO_AB", FieldType::Integer, 0},
    {"ULTIMO_PESO_DATA", FieldType::Date, 0},
    {"ULTIMO_PESO_KG", FieldType::Integer, 0},
    {"ULTIMO_PESO_AB", FieldType::Integer, 0},
    {"DIAS", FieldType::Integer, 0},
    {"GANHO", FieldType::Integer, 0},
    {"DIAS_PRIMEIROS", FieldType::Integer, 0},
    {"GANHO_PRIMEIROS", FieldType::Integer, 0},
    {"DIAS_ULTIMOS", FieldType::Integer, 0},
    {"GANHO_ULTIMOS", FieldType::Integer, 0},
    {"GANHO_DIARIO", FieldType::Double, 0},
    {"GANHO_DIARIO_PRIMEIROS", FieldType::Double, 0},
    {"GANHO_DIARIO_ULTIMOS", FieldType::Double, 0},
};
constexpr int kNumCalculadas = int(sizeof(kCalculadas) / sizeof(kCalculadas[0]));

// A code typed into a box: a whole number that fits the column, or nothing (then the filter matches nothing).
std::optional<int> codigo(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textoOuNulo(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant inteiroOuNulo(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

const QStringList& colunasCalculadas()
{
    static const QStringList nomes = [] {
        QStringList l;
        for (const Calculada& c : kCalculadas)
            l << QString::fromLatin1(c.nome);
        return l;
    }();
    return nomes;
}

// ---------------------------------------------------------------------------------- the query

Consulta montar(const Filtros& f)
{
    Consulta c;
    QStringList onde;
    QVariantMap& p = c.params;
    bool usaPr = false, usaPt = false, usaLs = false;
    auto nada = [&] { onde << "      and 1 = 0"; };
    auto porCodigo = [&](const QString& texto, const QString& coluna, const QString& param) {
        if (texto.trimmed().isEmpty())
            return false;
        if (const auto v = codigo(texto)) {
            onde << QString("      and %1 = :%2").arg(coluna, param);
            p.insert(param, *v);
        } else {
            nada();
        }
        return true;
    };
    // "Contains" without the wildcards of LIKE: a typed "%" or "_" is looked for as it is.
    auto contem = [&](const QString& texto, const QString& coluna, const QString& param, int tamanho) {
        if (texto.isEmpty())
            return false;
        onde << QString("      and position(cast(:%1 as varchar(%2)) in %3) > 0").arg(param).arg(tamanho).arg(coluna);
        p.insert(param, texto.left(tamanho));
        return true;
    };

    // The producer and farm of the animal itself (an animal whose pair has no inscription is found too).
    porCodigo(f.codProprietario, "a.COD_PROPRIETARIO", "COD_PROPRIETARIO");
    usaPt |= contem(f.cpfCgc, "pt.CPF_CGC", "CPF_CGC", 20);
    usaPt |= contem(f.proprietario, "pt.NOME_PRO", "NOME_PRO", 100);
    porCodigo(f.codPropriedade, "a.COD_PROPRIEDADE", "COD_PROPRIEDADE");
    usaPr |= porCodigo(f.idSisbov, "pr.ID_SISBOV", "ID_SISBOV");
    usaPr |= contem(f.propriedade, "pr.RAZAO_SOCIAL", "RAZAO_SOCIAL", 100);

    if (!f.sisbovInicial.trimmed().isEmpty() && !f.sisbovFinal.trimmed().isEmpty()) {
        FaixaSisbov::Condicao fx = FaixaSisbov::condicao("a", f.sisbovInicial, f.sisbovFinal);
        if (!fx.ok) {
            c.ok = false;
            c.erro = fx.erro;
            return c;
        }
        // Six digits are digits 9 to 14 of the number itself, whatever the management column holds.
        if (RotinasSisbov::SoNumeros(f.sisbovInicial).size() == 6)
            fx.linha = "      and Substring(a.NRO_SISBOV from 9 for 6) BETWEEN  :FAIXA_INI and :FAIXA_FIM";
        onde << fx.linha;
        for (auto it = fx.params.begin(); it != fx.params.end(); ++it)
            p.insert(it.key(), it.value());
        c.trocou = fx.trocou;
        c.inicial = fx.inicial;
        c.final_ = fx.final_;
    }
    if (f.soHilton) {
        onde << QString("      and %1 <= :IDENTIFICADO and %2 <= :IDADE_MAXIMA").arg(kIdadeIdentificado, kIdade);
        p.insert("IDENTIFICADO", f.idadeIdentificado);
        p.insert("IDADE_MAXIMA", f.idadeAtual);
    }
    if (f.soComPeso)
        onde << "      and exists (select 1 from COLETA_ANIMAIS cp where cp.NRO_SISBOV = a.NRO_SISBOV and cp.PESO > 0)";
    if (f.sexo != Sexo::Indiferente) {
        onde << "      and a.SEXO starting with :SEXO";
        p.insert("SEXO", f.sexo == Sexo::Machos ? "M" : "F");
    }
    if (f.racaEscolhida) {
        // A breed without a code in the list matches nothing.
        if (f.racaCodigo.isEmpty() || f.racaCodigo.size() > 2) {
            nada();
        } else {
            onde << "      and a.RACA = :RACA";
            p.insert("RACA", f.racaCodigo);
        }
    }
    if (!f.status.isEmpty()) {
        onde << "      and ls.DESCRICAO = :STATUS";
        p.insert("STATUS", f.status.left(20));
        usaLs = true;
    }
    if (f.registro == Registro::Cadastrados)
        onde << "      and a.REGISTRO is not null and a.REGISTRO <> ''";
    else if (f.registro == Registro::NaoCadastrados)
        onde << "      and (a.REGISTRO is null or a.REGISTRO = '')";
    if (!f.noventena.isEmpty()) {
        if (f.noventena == QStringLiteral("IMPOSSÍVEL"))
            onde << "      and a.DATA_LIBERACAO is null";
        else if (f.noventena == QStringLiteral("BLOQUEADA"))
            onde << "      and a.DATA_LIBERACAO >= cast(:DATA_BASE as date)";
        else if (f.noventena == QStringLiteral("LIBERADA"))
            onde << "      and a.DATA_LIBERACAO < cast(:DATA_BASE as date)";
        else
            nada();
    }
    if (!f.idColeta.trimmed().isEmpty()) {
        if (const auto v = codigo(f.idColeta)) {
            onde << "      and exists (select 1 from COLETA_ANIMAIS cc where cc.ID_COLETA = :ID_COLETA and cc.NRO_SISBOV = a.NRO_SISBOV)";
            p.insert("ID_COLETA", *v);
        } else {
            nada();
        }
    }
    porCodigo(f.idLote, "a.ID_LOTE", "ID_LOTE");
    // Registered animals whose registering collection is in no movement communication yet.
    if (f.semComunicadoEntrada)
        onde << "      and a.ID_COLETA_ENTRADA is not null"
                " and not exists (select 1 from COMUNICADOS_COLETAS com where com.ID_COLETA = a.ID_COLETA_ENTRADA)";
    if (!f.eras.isEmpty()) {
        struct Faixa {
            const char* texto;
            int de, ate;
        };
        static const Faixa faixas[] = {
            {"0 a 12 Meses", 0, 12}, {"13 a 24 Meses", 13, 24}, {"25 a 36 Meses", 25, 36}, {"+36 Meses", 37, -1}};
        const Faixa* achada = nullptr;
        for (const Faixa& fx : faixas)
            if (f.eras == QLatin1String(fx.texto))
                achada = &fx;
        if (!achada) {
            nada();
        } else {
            onde << QString("      and %1 >= :ERA_DE").arg(kIdade);
            p.insert("ERA_DE", achada->de);
            if (achada->ate >= 0) {
                onde << QString("      and %1 <= :ERA_ATE").arg(kIdade);
                p.insert("ERA_ATE", achada->ate);
            }
        }
    }
    if (!f.tipoEntrada.isEmpty()) {
        onde << "      and exists (select 1 from LISTA_TIPO_ENTRADA te where te.ID = a.ID_TIPO_ENTRADA and te.DESCRICAO = :TIPO_ENTRADA)";
        p.insert("TIPO_ENTRADA", f.tipoEntrada.left(50));
    }
    if (!f.tratoSanitario.isEmpty()) {
        if (f.tratoSanitario == QStringLiteral("ATIVO"))
            onde << QString("      and %1 > cast(:DATA_BASE as date)").arg(kFimTrato);
        else if (f.tratoSanitario == QStringLiteral("CONCLUÍDO"))
            onde << QString("      and %1 <= cast(:DATA_BASE as date)").arg(kFimTrato);
        else
            nada();
    }
    c.usaLista = !f.lista.isEmpty();
    if (onde.join(' ').contains(":DATA_BASE"))
        p.insert("DATA_BASE", f.dataBase);

    auto de = [&](bool tudo) {
        QStringList l;
        l << "from ANIMAIS a";
        // Joined before the outer joins, so the list's numbers can lead to the animals by their key.
        if (c.usaLista)
            l << QString("join %1 pl on pl.NRO_SISBOV = a.NRO_SISBOV").arg(QLatin1String(kTabelaLista));
        if (tudo || usaPr)
            l << "left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = a.COD_PROPRIEDADE";
        if (tudo || usaPt)
            l << "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = a.COD_PROPRIETARIO";
        if (tudo) {
            l << "left join INSCRICOES i on i.COD_PROPRIEDADE = a.COD_PROPRIEDADE and i.COD_PROPRIETARIO = a.COD_PROPRIETARIO";
        }
        if (tudo || usaLs)
            l << "left join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS";
        if (tudo)
            l << "left join LOTE l on l.ID_LOTE = a.ID_LOTE";
        return l;
    };

    QStringList sql;
    for (const char* s : kSelect)
        sql << QString::fromLatin1(s);
    sql << QString("       %1 as FIM_TRATO").arg(QLatin1String(kFimTrato));
    sql << de(true) << "where 0 = 0" << onde << "order by pr.RAZAO_SOCIAL, pt.NOME_PRO, a.NRO_SISBOV";
    c.sql = sql.join('\n');

    QStringList pes;
    pes << "select a.NRO_SISBOV, ca.ID_COLETA, cast(ca.DATA_HORA as date), ca.PESO, ca.ID" << de(false)
        << "join COLETA_ANIMAIS ca on ca.NRO_SISBOV = a.NRO_SISBOV"
        << "where ca.PESO > 0" << onde;
    c.sqlPesagens = pes.join('\n');
    return c;
}

// ---------------------------------------------------------------------------------- computed values

int mesesBanco(const QDate& de, const QDate& ate)
{
    return (ate.year() - de.year()) * 12 + (ate.month() - de.month());
}

Pesagens escolherPesagens(const QList<Pesagem>& pesagens)
{
    Pesagens r;
    if (pesagens.isEmpty())
        return r;
    QList<Pesagem> v = pesagens;
    std::sort(v.begin(), v.end(), [](const Pesagem& a, const Pesagem& b) {
        if (a.dataColeta != b.dataColeta)
            return a.dataColeta < b.dataColeta;
        if (a.data != b.data)
            return a.data < b.data;
        return a.id < b.id;
    });
    r.primeira = v.first();
    r.ultima = v.last();
    // Compared with the last weighing's collection date, not the day it was taken: a collection dated
    // after its rows were read would otherwise count the last weighing as its own predecessor.
    for (auto it = v.crbegin(); it != v.crend(); ++it)
        if (it->dataColeta < r.ultima->dataColeta) {
            r.penultima = *it;
            break;
        }
    return r;
}

Calculados calcular(const Entrada& e, const Pesagens& p, const Parametros& par)
{
    Calculados c;
    if (e.nascimento.isValid()) {
        if (par.dataBase.isValid())
            c.idade = mesesBanco(e.nascimento, par.dataBase);
        if (e.identificacao.isValid())
            c.idadeIdentificado = mesesBanco(e.nascimento, e.identificacao);
        c.limiteHilton = e.nascimento.addMonths(par.idadeMaxima);
    }
    c.hilton = c.idade && c.idadeIdentificado
                   ? RotinasSisbov::telva_hilton(*c.idade, *c.idadeIdentificado, par.idadeMaxima, par.identificado)
                   : QStringLiteral("NÃO");
    if (!e.liberacao.isValid())
        c.noventena = QStringLiteral("IMPOSSÍVEL");
    else if (e.liberacao >= par.dataBase)
        c.noventena = QStringLiteral("BLOQUEADA");
    else
        c.noventena = QStringLiteral("LIBERADA");
    if (c.idade)
        c.eras = RotinasSisbov::telva_eraanimal(*c.idade);
    if (e.fimTrato.isValid())
        c.tratoSanitario = e.fimTrato > par.dataBase ? QStringLiteral("ATIVO") : QStringLiteral("CONCLUÍDO");

    auto kg = [](const std::optional<Pesagem>& x) { return x ? x->peso : 0; };
    auto data = [](const std::optional<Pesagem>& x) { return x ? x->data : QDate(); };
    c.primeiroKg = kg(p.primeira);
    c.penultimoKg = kg(p.penultima);
    c.ultimoKg = kg(p.ultima);
    c.primeiroData = data(p.primeira);
    c.penultimoData = data(p.penultima);
    c.ultimoData = data(p.ultima);
    // Days and gain between two weighings; both 0 when either is missing (a missing weight is no weight of 0).
    auto entre = [](const std::optional<Pesagem>& a, const std::optional<Pesagem>& b, int& dias, int& ganho,
                    double& diario) {
        if (!a || !b)
            return;
        dias = (a->data.isValid() && b->data.isValid()) ? int(a->data.daysTo(b->data)) : 0;
        ganho = b->peso - a->peso;
        diario = dias > 0 ? double(ganho) / dias : 0.0;
    };
    entre(p.primeira, p.ultima, c.dias, c.ganho, c.ganhoDiario);
    entre(p.primeira, p.penultima, c.diasPrimeiros, c.ganhoPrimeiros, c.ganhoDiarioPrimeiros);
    entre(p.penultima, p.ultima, c.diasUltimos, c.ganhoUltimos, c.ganhoDiarioUltimos);
    return c;
}

QHash<QString, QString> lerRacas(FbConnection& c)
{
    QHash<QString, QString> r;
    for (const QVariantList& l : c.rows("select CODIGO, DESCRICAO from LISTA_RACA order by ID")) {
        const QString cod = l.value(0).toString();
        if (!r.contains(cod))
            r.insert(cod, l.value(1).toString());
    }
    return r;
}

// ---------------------------------------------------------------------------------- running

void prepararTabelaLista(FbConnection& c)
{
    const QString nome = QLatin1String(kTabelaLista);
    auto existe = [&] {
        return !c.scalar("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :N", {{"N", nome}}).isNull();
    };
    if (existe())
        return;
    try {
        c.execute(QString("create global temporary table %1 (NRO_SISBOV bigint not null, "
                          "constraint PK_%1 primary key (NRO_SISBOV)) on commit delete rows")
                      .arg(nome));
    } catch (const DbError&) {
        // Another station may have created it at the same moment.
        if (!existe())
            throw;
    }
}

void gravarLista(FbConnection& c, const QList<qint64>& numeros)
{
    QList<qint64> unicos = numeros;
    std::sort(unicos.begin(), unicos.end());
    unicos.erase(std::unique(unicos.begin(), unicos.end()), unicos.end());
    FbStatement ins(c, QString("insert into %1 (NRO_SISBOV) values (:N)").arg(QLatin1String(kTabelaLista)));
    for (qint64 n : unicos) {
        ins.setParam("N", n);
        ins.execute();
    }
}

void liberar(Dataset& q)
{
    const bool temCalculadas = q.findField(colunasCalculadas().first()) != nullptr;
    q.onCalcFields = nullptr;
    if (temCalculadas) {
        q.close();
        q.removeFields();
    }
}

Consulta pesquisar(FbConnection& c, Dataset& q, const Filtros& f)
{
    Consulta con = montar(f);
    if (!con.ok)
        return con;
    // The list lives in the work table only for this transaction: the weighings and the result are read
    // inside it, and its end leaves the table empty again.
    std::optional<Transaction> tx;
    if (con.usaLista) {
        prepararTabelaLista(c);
        tx.emplace(c);
        gravarLista(c, f.lista);
    }

    // Dates of the open collections (a weighing counts only in one of them).
    QHash<int, QDate> coletas;
    for (const QVariantList& l : c.rows("select ID_COLETA, DATA from COLETA where STATUS = 'A'"))
        coletas.insert(l.value(0).toInt(), l.value(1).toDate());

    auto pesagens = std::make_shared<QHash<qint64, Pesagens>>();
    {
        QHash<qint64, QList<Pesagem>> lidas;
        FbStatement st(c, con.sqlPesagens);
        st.setParams(con.params);
        st.query([&](QVariantList& l) {
            const auto col = coletas.constFind(l.value(1).toInt());
            if (col != coletas.constEnd())
                lidas[l.value(0).toLongLong()].append(
                    Pesagem{*col, l.value(2).toDate(), l.value(3).toInt(), l.value(4).toLongLong()});
            return true;
        });
        pesagens->reserve(lidas.size());
        for (auto it = lidas.cbegin(); it != lidas.cend(); ++it)
            pesagens->insert(it.key(), escolherPesagens(it.value()));
    }
    auto racas = std::make_shared<QHash<QString, QString>>(lerRacas(c));

    liberar(q);
    q.close();
    q.clearSql();
    q.clearParams();
    q.setSql(con.sql);
    const QStringList usados = q.paramNames();
    for (auto it = con.params.cbegin(); it != con.params.cend(); ++it)
        if (usados.contains(it.key()))
            q.setParam(it.key(), it.value());
    for (const Calculada& k : kCalculadas)
        q.addCalculatedField(QString::fromLatin1(k.nome), k.tipo, k.tamanho);

    const Parametros par{f.dataBase, f.idadeIdentificado, f.idadeAtual};
    // The result's columns are those of the query in a known order; the computed ones follow them.
    q.onCalcFields = [pesagens, racas, par](Dataset& d) {
        const int base = d.fieldCount() - kNumCalculadas;
        if (base < cColunas)
            return;
        auto val = [&](int i) { return d.field(i)->value(); };
        Entrada e;
        e.nascimento = val(cDataNasc).toDate();
        e.identificacao = val(cDataIdentificacao).toDate();
        e.liberacao = val(cDataLiberacao).toDate();
        e.fimTrato = val(cFimTrato).toDate();
        e.raca = val(cRaca).toString();
        const Pesagens p = pesagens->value(val(cNroSisbov).toLongLong());
        const Calculados r = calcular(e, p, par);
        const auto racaAchada = racas->constFind(e.raca);
        const bool temRaca = !e.raca.isEmpty() && racaAchada != racas->constEnd();
        const QVariant valores[kNumCalculadas] = {
            dataOuNulo(par.dataBase),
            inteiroOuNulo(r.idade),
            inteiroOuNulo(r.idadeIdentificado),
            dataOuNulo(r.limiteHilton),
            r.hilton,
            r.noventena,
            temRaca ? QVariant(e.raca) : QVariant(),
            temRaca ? QVariant(*racaAchada) : QVariant(),
            textoOuNulo(r.eras),
            textoOuNulo(r.tratoSanitario),
            dataOuNulo(r.primeiroData),
            inteiroOuNulo(r.primeiroKg),
            r.primeiroKg.value_or(0) / 30,
            dataOuNulo(r.penultimoData),
            inteiroOuNulo(r.penultimoKg),
            r.penultimoKg.value_or(0) / 30,
            dataOuNulo(r.ultimoData),
            inteiroOuNulo(r.ultimoKg),
            r.ultimoKg.value_or(0) / 30,
            r.dias,
            r.ganho,
            r.diasPrimeiros,
            r.ganhoPrimeiros,
            r.diasUltimos,
            r.ganhoUltimos,
            r.ganhoDiario,
            r.ganhoDiarioPrimeiros,
            r.ganhoDiarioUltimos,
        };
        for (int k = 0; k < kNumCalculadas; ++k)
            d.field(base + k)->setValue(valores[k]);
    };
    q.open();
    if (tx)
        tx->commit();
    return con;
}

} // namespace PesquisaAnimais
