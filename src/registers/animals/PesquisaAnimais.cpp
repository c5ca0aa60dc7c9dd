#include "PesquisaAnimais.h"
#include "core/RotinasSisbov.h"
#include "data/Cp1252.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/FaixaSisbov.h"
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

namespace PesquisaAnimais {

const char* const kTabelaLista = "PESQUISA_LISTA";

namespace {

// The result's own columns: the animal's, in this order (the computed ones follow, see colunasCalculadas()).
enum Coluna {
    cNroSisbov, cManejo, cNroAnca, cCodProprietario, cCodPropriedade, cDataInclusao, cDataNasc,
    cDataIdentificacao, cDataLiberacao, cDataOcorrencia, cSexo, cRegistro, cAtualizou, cSolicitacao, cPagina,
    cPaginaLinha, cUtilizado, cStatus, cRaca, cIdLote, cColunas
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
    "       trim(a.SEXO) as SEXO,",   // the word, without the blanks an older database may have left
    "       a.REGISTRO,",
    "       a.ATUALIZOU,",
    "       a.SOLICITACAO,",
    "       a.PAGINA,",
    "       a.PAGINA_LINHA,",
    "       a.UTILIZADO,",
    "       a.STATUS,",
    "       a.RACA,",
    "       a.ID_LOTE",
};

// The order of the result: by farm name, producer name and number. The names are looked up here (see
// Cadastros), so the rows are put in order as they are read; sorting in the engine also cost more than the
// rest of the query.
const char* const kOrdem = "RAZAO_SOCIAL;NOME_PRO;NRO_SISBOV";

// End of withdrawal of one treatment: its date plus its product's withdrawal days (a product without
// withdrawal days ends on the treatment's own date); an animal's is the latest of its treatments.
const char* const kLoteEProduto = " join TRAT_LOTES tl on tl.ID = tla.ID_LOTE_TRATAMENTO"
                                  " join TRAT_PRODUTO tp on tp.ID = tla.ID_PRODUTO";
const char* const kFimTratamento = "dateadd(coalesce(tp.DIAS_CARENCIA, 0) day to tl.DATA)";
const QString kFimTrato = QString("(select max(%1) from TRAT_LOTES_ANIMAIS tla%2 where tla.NRO_SISBOV = a.NRO_SISBOV)")
                              .arg(QLatin1String(kFimTratamento), QLatin1String(kLoteEProduto));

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
    // Read apart from the result, as the weighings are (see lerPesagens, lerChipsETratamentos).
    {"RFID", FieldType::String, 15},
    {"FIM_TRATO", FieldType::Date, 0},
    // The farm, producer, inscription, status and lot of the animal (see Cadastros).
    {"LOTE", FieldType::String, 100},
    {"RAZAO_SOCIAL", FieldType::String, 100},
    {"NIRF", FieldType::String, 30},
    {"ID_SISBOV", FieldType::Integer, 0},
    {"NOME_PRO", FieldType::String, 100},
    {"CPF_CGC", FieldType::String, 20},
    {"INSCRICAO", FieldType::String, 20},
    {"STATUS_DESCRICAO", FieldType::String, 20},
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

Consulta montar(const Filtros& f, const QList<int>& codigosStatus)
{
    Consulta c;
    QStringList onde;
    QVariantMap& p = c.params;
    bool usaPr = false, usaPt = false;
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
        // The sex's index finds the usual spelling; one an older database stored after a blank is found too.
        onde << "      and (a.SEXO starting with :SEXO or"
             << "           (a.SEXO starting with ' ' and trim(a.SEXO) starting with :SEXO))";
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
    // By the status codes, not through the status list joined to every animal.
    if (!f.status.isEmpty()) {
        if (codigosStatus.isEmpty()) {
            nada();
        } else {
            QStringList nomes;
            for (int k = 0; k < codigosStatus.size(); ++k) {
                nomes << QString(":STATUS%1").arg(k);
                p.insert(QString("STATUS%1").arg(k), codigosStatus[k]);
            }
            onde << QString("      and a.STATUS in (%1)").arg(nomes.join(", "));
        }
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

    // The farm and the producer are joined only to be filtered on; the values shown come from Cadastros.
    // Inner joins (the list, a detail of the animal) come before the outer ones, so the engine may lead
    // with either side.
    auto de = [&](const QString& juncao) {
        QStringList l;
        l << "from ANIMAIS a";
        if (c.usaLista)
            l << QString("join %1 pl on pl.NRO_SISBOV = a.NRO_SISBOV").arg(QLatin1String(kTabelaLista));
        if (!juncao.isEmpty())
            l << juncao;
        if (usaPr)
            l << "left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = a.COD_PROPRIEDADE";
        if (usaPt)
            l << "left join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = a.COD_PROPRIETARIO";
        return l;
    };

    QStringList sql;
    for (const char* s : kSelect)
        sql << QString::fromLatin1(s);
    sql << de({}) << "where 0 = 0" << onde;
    c.sql = sql.join('\n');

    // The same animals' weighings, active chips and treatments, one row each: a sub-query per animal in
    // the result cost more than reading them once.
    auto dosMesmos = [&](const QString& colunas, const QString& juncao, const QString& condicao) {
        QStringList l;
        l << "select a.NRO_SISBOV, " + colunas << de(juncao) << "where " + condicao << onde;
        return l.join('\n');
    };
    // "+ 0": with the weight's index the engine would walk every weighing of the database to join them.
    c.sqlPesagens = dosMesmos("ca.ID_COLETA, cast(ca.DATA_HORA as date), ca.PESO, ca.ID",
                              "join COLETA_ANIMAIS ca on ca.NRO_SISBOV = a.NRO_SISBOV", "ca.PESO + 0 > 0");
    c.sqlChips = dosMesmos("r.RFID", "join RFID_SISBOV r on r.NRO_SISBOV = a.NRO_SISBOV", "r.ATIVO = 'S'");
    c.sqlTratamentos = dosMesmos(QLatin1String(kFimTratamento),
                                 "join TRAT_LOTES_ANIMAIS tla on tla.NRO_SISBOV = a.NRO_SISBOV" + QLatin1String(kLoteEProduto),
                                 "0 = 0");
    return c;
}

// ---------------------------------------------------------------------------------- computed values

int mesesBanco(const QDate& de, const QDate& ate)
{
    return (ate.year() - de.year()) * 12 + (ate.month() - de.month());
}

namespace {

bool antes(const Pesagem& a, const Pesagem& b)
{
    if (a.dataColeta != b.dataColeta)
        return a.dataColeta < b.dataColeta;
    if (a.data != b.data)
        return a.data < b.data;
    return a.id < b.id;
}

// The choice among one animal's weighings already in order (`pesagem` gives the weighing of an element).
template <typename It, typename Pes>
Pesagens escolherOrdenadas(It inicio, It fim, Pes pesagem)
{
    Pesagens r;
    if (inicio == fim)
        return r;
    r.primeira = pesagem(*inicio);
    r.ultima = pesagem(*(fim - 1));
    // Compared with the last weighing's collection date, not the day it was taken: a collection dated
    // after its rows were read would otherwise count the last weighing as its own predecessor.
    for (It it = fim - 1; it != inicio;) {
        --it;
        if (pesagem(*it).dataColeta < r.ultima->dataColeta) {
            r.penultima = pesagem(*it);
            break;
        }
    }
    return r;
}

} // namespace

Pesagens escolherPesagens(const QList<Pesagem>& pesagens)
{
    QList<Pesagem> v = pesagens;
    std::sort(v.begin(), v.end(), antes);
    return escolherOrdenadas(v.cbegin(), v.cend(), [](const Pesagem& p) -> const Pesagem& { return p; });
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
        c.executeApart(QString("create global temporary table %1 (NRO_SISBOV bigint not null, "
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
    q.setReadOrder({});
    if (temCalculadas) {
        q.close();
        q.removeFields();
    }
}

namespace {

// What the result's rows take from the animal's weighings, chips and treatments.
struct DoAnimal {
    Pesagens pesagens;
    QString rfid;
    QDate fimTrato;
};
// Found by number through a small index (the values themselves are too big to be moved about by a hash).
class PorAnimal {
public:
    DoAnimal& operator[](qint64 animal)
    {
        int& pos = m_indice[animal];   // 0: new
        if (pos == 0) {
            m_dados.emplace_back();
            pos = int(m_dados.size());
        }
        return m_dados[size_t(pos - 1)];
    }
    const DoAnimal* find(qint64 animal) const
    {
        const auto it = m_indice.constFind(animal);
        return it == m_indice.constEnd() ? nullptr : &m_dados[size_t(*it - 1)];
    }
    void reserve(qsizetype n) { m_indice.reserve(n); }

private:
    QHash<qint64, int> m_indice;
    std::vector<DoAnimal> m_dados;
};

// The weighings of the open collections, read in one pass and grouped by animal.
void lerPesagens(FbConnection& c, const Consulta& con, PorAnimal& r)
{
    // Dates of the open collections (a weighing counts only in one of them).
    QHash<int, QDate> coletas;
    for (const QVariantList& l : c.rows("select ID_COLETA, DATA from COLETA where STATUS = 'A'"))
        coletas.insert(l.value(0).toInt(), l.value(1).toDate());

    struct Lida {
        qint64 animal;
        Pesagem pesagem;
    };
    std::vector<Lida> lidas;
    FbStatement st(c, con.sqlPesagens);
    st.setParams(con.params);
    st.query([&](QVariantList& l) {
        const auto col = coletas.constFind(l.at(1).toInt());
        if (col != coletas.constEnd())
            lidas.push_back({l.at(0).toLongLong(), Pesagem{*col, l.at(2).toDate(), l.at(3).toInt(), l.at(4).toLongLong()}});
        return true;
    });
    // One sort puts each animal's weighings together and in order.
    std::sort(lidas.begin(), lidas.end(), [](const Lida& a, const Lida& b) {
        return a.animal != b.animal ? a.animal < b.animal : antes(a.pesagem, b.pesagem);
    });
    r.reserve(qsizetype(lidas.size() / 2));
    for (auto i = lidas.cbegin(); i != lidas.cend();) {
        auto fim = i;
        while (fim != lidas.cend() && fim->animal == i->animal)
            ++fim;
        r[i->animal].pesagens = escolherOrdenadas(i, fim, [](const Lida& x) -> const Pesagem& { return x.pesagem; });
        i = fim;
    }
}

// The active chip (should old data hold two, the greatest, as the database would give it) and the latest
// withdrawal end of each animal.
void lerChipsETratamentos(FbConnection& c, const Consulta& con, PorAnimal& r)
{
    FbStatement chips(c, con.sqlChips);
    chips.setParams(con.params);
    chips.query([&](QVariantList& l) {
        const QString rfid = l.at(1).toString();
        QString& atual = r[l.at(0).toLongLong()].rfid;
        if (atual.isNull() || Cp1252::compare(rfid, atual) > 0)
            atual = rfid;
        return true;
    });
    FbStatement tratamentos(c, con.sqlTratamentos);
    tratamentos.setParams(con.params);
    tratamentos.query([&](QVariantList& l) {
        const QDate fim = l.at(1).toDate();
        if (!fim.isValid())
            return true;
        QDate& atual = r[l.at(0).toLongLong()].fimTrato;
        if (!atual.isValid() || fim > atual)
            atual = fim;
        return true;
    });
}

// The farms, producers, inscriptions, statuses and lots the rows name, read whole once per search: they are
// small beside the animals, and a lookup joined to every animal cost more than the rest of the query.
struct Cadastros {
    QHash<int, QVariantList> propriedades;            // RAZAO_SOCIAL, NIRF, ID_SISBOV
    QHash<int, QVariantList> proprietarios;           // NOME_PRO, CPF_CGC
    QHash<std::pair<int, int>, QVariant> inscricoes;  // (farm, producer): INSCRICAO
    QHash<int, QVariant> status;                      // DESCRICAO
    QHash<int, QVariant> lotes;                       // OBS

    explicit Cadastros(FbConnection& c)
    {
        for (QVariantList& l : c.rows("select COD_PROPRIEDADE, RAZAO_SOCIAL, trim(NIRF), ID_SISBOV from PROPRIEDADES"))
            propriedades.insert(l.at(0).toInt(), l.mid(1));
        for (QVariantList& l : c.rows("select COD_PROPRIETARIO, NOME_PRO, trim(CPF_CGC) from PROPRIETARIOS"))
            proprietarios.insert(l.at(0).toInt(), l.mid(1));
        for (const QVariantList& l : c.rows("select COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO from INSCRICOES"))
            inscricoes.insert({l.at(0).toInt(), l.at(1).toInt()}, l.at(2));
        for (const QVariantList& l : c.rows("select ID_STATUS, DESCRICAO from LISTA_STATUS"))
            status.insert(l.at(0).toInt(), l.at(1));
        for (const QVariantList& l : c.rows("select ID_LOTE, OBS from LOTE"))
            lotes.insert(l.at(0).toInt(), l.at(1));
    }

    // The codes whose description is the one typed, compared as the database compares texts.
    QList<int> codigosStatus(const QString& descricao) const
    {
        QList<int> r;
        for (auto it = status.cbegin(); it != status.cend(); ++it)
            if (Cp1252::compare(it.value().toString(), descricao) == 0)
                r << it.key();
        std::sort(r.begin(), r.end());
        return r;
    }
};

// A row's value in a table read by Cadastros: null when the key is null or names no row (as an outer join).
template <typename K>
QVariant valorEm(const QHash<K, QVariant>& tabela, const K& chave, bool temChave)
{
    if (!temChave)
        return {};
    const auto it = tabela.constFind(chave);
    return it == tabela.constEnd() ? QVariant() : *it;
}
QVariant valorEm(const QHash<int, QVariantList>& tabela, const QVariant& chave, int coluna)
{
    if (chave.isNull())
        return {};
    const auto it = tabela.constFind(chave.toInt());
    return it == tabela.constEnd() ? QVariant() : it->at(coluna);
}

} // namespace

Consulta pesquisar(FbConnection& c, Dataset& q, const Filtros& f)
{
    auto cadastros = std::make_shared<const Cadastros>(c);
    Consulta con = montar(f, f.status.isEmpty() ? QList<int>() : cadastros->codigosStatus(f.status.left(20)));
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

    auto doAnimal = std::make_shared<PorAnimal>();
    lerPesagens(c, con, *doAnimal);
    lerChipsETratamentos(c, con, *doAnimal);
    auto racas = std::make_shared<QHash<QString, QString>>(lerRacas(c));

    liberar(q);
    q.close();
    q.clearSql();
    q.clearParams();
    q.setSql(con.sql);
    q.setReadOrder(QLatin1String(kOrdem));
    const QStringList usados = q.paramNames();
    for (auto it = con.params.cbegin(); it != con.params.cend(); ++it)
        if (usados.contains(it.key()))
            q.setParam(it.key(), it.value());
    for (const Calculada& k : kCalculadas)
        q.addCalculatedField(QString::fromLatin1(k.nome), k.tipo, k.tamanho);

    const Parametros par{f.dataBase, f.idadeIdentificado, f.idadeAtual};
    const QVariant dataBase = dataOuNulo(par.dataBase);
    // The result's columns are those of the query in a known order; the computed ones follow them.
    q.onCalcFields = [doAnimal, cadastros, racas, par, dataBase](Dataset& d) {
        const int base = d.fieldCount() - kNumCalculadas;
        if (base < cColunas)
            return;
        auto val = [&](int i) { return d.field(i)->value(); };
        static const DoAnimal nada;
        const DoAnimal* achado = doAnimal->find(val(cNroSisbov).toLongLong());
        const DoAnimal& extra = achado ? *achado : nada;
        Entrada e;
        e.nascimento = val(cDataNasc).toDate();
        e.identificacao = val(cDataIdentificacao).toDate();
        e.liberacao = val(cDataLiberacao).toDate();
        e.fimTrato = extra.fimTrato;
        e.raca = val(cRaca).toString();
        const Calculados r = calcular(e, extra.pesagens, par);
        const QVariant propriedade = val(cCodPropriedade), proprietario = val(cCodProprietario);
        const QVariant status = val(cStatus), lote = val(cIdLote);
        const Cadastros& cad = *cadastros;
        const auto racaAchada = racas->constFind(e.raca);
        const bool temRaca = !e.raca.isEmpty() && racaAchada != racas->constEnd();
        const QVariant valores[kNumCalculadas] = {
            dataBase,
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
            extra.rfid.isNull() ? QVariant() : QVariant(extra.rfid),
            dataOuNulo(extra.fimTrato),
            valorEm(cad.lotes, lote.toInt(), !lote.isNull()),
            valorEm(cad.propriedades, propriedade, 0),
            valorEm(cad.propriedades, propriedade, 1),
            valorEm(cad.propriedades, propriedade, 2),
            valorEm(cad.proprietarios, proprietario, 0),
            valorEm(cad.proprietarios, proprietario, 1),
            valorEm(cad.inscricoes, std::pair<int, int>(propriedade.toInt(), proprietario.toInt()),
               !propriedade.isNull() && !proprietario.isNull()),
            valorEm(cad.status, status.toInt(), !status.isNull()),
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
