/*
 * Builds the collection grid's rows in memory. One base query reads the collection's rows joined
 * to their animals. Four more queries over the same rows then gather earlier weighings, active
 * chips, withdrawal ends and entry communications into a map keyed by Sisbov number. A last loop
 * appends looked-up names and worked-out values to each row. kColunas fixes the position of every
 * value: the base select list and the appended values must follow it exactly. ler names breeds,
 * statuses, lots, entry types, farms and producers only from the Consultas the caller read with
 * lerConsultas. Passing a row ID narrows every query to that row.
 */
#include "GradeColeta.h"
#include "data/Cp1252.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/animals/PesquisaAnimais.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace GradeColeta {

namespace {

using T = FieldType;

// The columns in the order of the rows. The first ones, to TEM_ANIMAL, come straight from the row and its animal (the base
// pass); the others are looked up or worked out here.
const std::vector<Coluna> kColunas = {
    {"ID", T::Integer, 0, "#"},
    {"ID_COLETA", T::Integer, 0, "Coleta"},
    {"DATA_HORA", T::DateTime, 0, "Data"},
    {"NRO_SISBOV", T::BigInt, 0, "Nº Sisbov"},
    {"ALTERADO", T::FixedChar, 1, "Alt"},
    {"CADASTRADO", T::FixedChar, 1, "Cad"},
    {"ERA_ANIMAL", T::String, 20, "Era"},
    {"HILTON", T::String, 20, "Hilton"},
    {"IDADE", T::Integer, 0, "Idade"},
    {"NOVENTENA", T::String, 10, "Noventena"},
    {"PESO", T::Integer, 0, "Peso"},
    {"REIDENTIFICADO", T::FixedChar, 1, "Reid"},
    {"RFID_LIDO", T::FixedChar, 1, "RFID Lido"},
    {"RFID_LIDO_NRO", T::String, 20, "CHIP"},
    {"RFID_VINCULADO", T::FixedChar, 1, "Vinculado"},
    {"N_CARGA", T::Integer, 0, "Carga"},
    {"ID_TIPO_ENTRADA", T::Integer, 0, "Tipo Entrada Cód"},
    {"RACA", T::String, 2, "Raça Cód"},
    {"ID_LOTE", T::Integer, 0, "Lote Cód"},
    {"UTILIZADO", T::String, 4, "Utilizado"},
    {"STATUS", T::Integer, 0, "Status Cód"},
    {"SEXO", T::String, 10, "Sexo"},
    {"REGISTRO", T::String, 20, "Registro"},
    {"NRO_ANCA", T::String, 20, "Anca"},
    {"MANEJO", T::String, 6, "Manejo"},
    {"DATA_NASC", T::Date, 0, "Nascimento"},
    {"DATA_IDENTIFICACAO", T::Date, 0, "Identificação"},
    {"DATA_LIBERACAO", T::Date, 0, "Liberação"},
    {"DATA_INCLUSAO", T::Date, 0, "Inclusão"},
    // 'S' when the number has its ANIMAIS row (every column of the animal may be null, UTILIZADO included)
    {"TEM_ANIMAL", T::FixedChar, 1, "Animal"},
    // looked up and worked out
    {"DATA", T::Date, 0, "Data Coleta"},
    {"TIPOENTRADA", T::String, 50, "Tipo de Entrada"},
    {"RACA_NOME", T::String, 32, "Raça"},
    {"STATUS_NOME", T::String, 20, "Status"},
    {"LOTE", T::String, 150, "Lote"},
    {"FIM_TRATO", T::Date, 0, "Fim Carência"},
    {"TRATO_SANITARIO", T::String, 9, "Trato Sanitário"},
    {"ARROBABRUTA", T::Integer, 0, "Ganho @30"},
    {"ARROBA", T::Integer, 0, "@"},
    {"IDADE_AGORA", T::Integer, 0, "Agora"},
    {"RFID", T::String, 20, "CHIP"},
    {"ORIGEM_PRODUTOR", T::String, 100, "Prod Origem"},
    {"ORIGEM_PROPRIEDADE", T::String, 100, "Faz Origem"},
    {"DATA_COMUNICADO_ORIGEM", T::Date, 0, "Data Comunicado"},
    {"ORIGEM_CHEGADA", T::Date, 0, "Chegada"},
    {"PESO_ULTIMO", T::Integer, 0, "Peso Anterior"},
    {"DATA_ULTIMOPESO", T::Date, 0, "Última Pesagem"},
    {"GANHOKG", T::Integer, 0, "Ganho KG"},
    {"GANHOARROBA", T::Integer, 0, "Ganho @"},
    {"PESO_ULTIMOARROBA", T::Integer, 0, "Peso @Anterior"},
    {"DIAS", T::Integer, 0, "Dias Pesagem"},
    {"GANHODIARIO", T::Double, 0, "Ganho Diário"},
    // The active chip apart from RFID, which shows the rump number when the animal has one.
    {"CHIP_ATIVO", T::String, 20, "CHIP Ativo"},
};

// The base pass and the four passes over the same rows; %1 narrows them to one row. The sex is read by its word,
// without the blanks an older database may have left around it.
const char* const kSqlBase =
    "select ca.ID, ca.ID_COLETA, ca.DATA_HORA, ca.NRO_SISBOV, ca.ALTERADO, ca.CADASTRADO, ca.ERA_ANIMAL, ca.HILTON,\n"
    "       ca.IDADE, ca.NOVENTENA, ca.PESO, ca.REIDENTIFICADO, ca.RFID_LIDO, ca.RFID_LIDO_NRO, ca.RFID_VINCULADO,\n"
    "       ca.N_CARGA, a.ID_TIPO_ENTRADA, a.RACA, a.ID_LOTE, a.UTILIZADO, a.STATUS, trim(a.SEXO), a.REGISTRO,\n"
    "       a.NRO_ANCA,\n"
    "       a.MANEJO, a.DATA_NASC, a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO, a.DATA_INCLUSAO,\n"
    "       iif(a.NRO_SISBOV is null, 'N', 'S')\n"
    "from COLETA_ANIMAIS ca left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
    "where ca.ID_COLETA = :COLETA%1";
// Weighings of the same animals in other open collections dated on or before this one. The outer joins keep the
// collection's rows in front: joined the other way, the engine starts from the few collections and walks every
// row of all of them. Rows without such a weighing come back with an empty collection and are skipped. The
// weight condition is kept off the index on PESO, which the engine would otherwise walk for every animal.
const char* const kSqlPesagens =
    "select ca.NRO_SISBOV, c2.DATA, ca2.PESO, c2.ID_COLETA\n"
    "from COLETA_ANIMAIS ca\n"
    "left join COLETA_ANIMAIS ca2 on ca2.NRO_SISBOV = ca.NRO_SISBOV and ca2.ID_COLETA + 0 <> ca.ID_COLETA\n"
    "     and ca2.PESO + 0 > 0\n"
    "left join COLETA c2 on c2.ID_COLETA = ca2.ID_COLETA and c2.STATUS = 'A' and c2.DATA <= :DATA\n"
    "where ca.ID_COLETA = :COLETA%1";
// Only active chips are joined. An animal with several gives one row each, and ler keeps one of
// them.
const char* const kSqlChips =
    "select ca.NRO_SISBOV, r.RFID from COLETA_ANIMAIS ca\n"
    "join RFID_SISBOV r on r.ATIVO = 'S' and r.NRO_SISBOV = ca.NRO_SISBOV\n"
    "where ca.ID_COLETA = :COLETA%1";
// Each treatment of the animal yields its lot date moved forward by the product's withdrawal days.
// The days count as 0 when the product row or its days are missing. ler keeps the latest of these
// dates.
const char* const kSqlTratamentos =
    "select ca.NRO_SISBOV, dateadd(coalesce(tp.DIAS_CARENCIA, 0) day to tl.DATA)\n"
    "from COLETA_ANIMAIS ca\n"
    "join TRAT_LOTES_ANIMAIS tla on tla.NRO_SISBOV = ca.NRO_SISBOV\n"
    "join TRAT_LOTES tl on tl.ID = tla.ID_LOTE_TRATAMENTO\n"
    "left join TRAT_PRODUTO tp on tp.ID = tla.ID_PRODUTO\n"
    "where ca.ID_COLETA = :COLETA%1";
// Only communications whose TIPO begins with 'Entrada ' are read. Each one listing the animal is a
// row, and ler picks the newest.
const char* const kSqlComunicados =
    "select ca.NRO_SISBOV, co.ID_COMUNICADO, co.ORIGEM_COD_PROPRIETARIO, co.ORIGEM_COD_PROPRIEDADE,\n"
    "       co.DATA_COMUNICADO, co.DESTINO_DATA_CHEGADA\n"
    "from COLETA_ANIMAIS ca\n"
    "join COMUNICADOS_ANIMAIS cma on cma.NRO_SISBOV = ca.NRO_SISBOV\n"
    "join COMUNICADOS co on co.ID_COMUNICADO = cma.ID_COMUNICADO\n"
    "where ca.ID_COLETA = :COLETA%1 and co.TIPO starting with 'Entrada '";

// An invalid date becomes null, so the grid shows an empty cell.
QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// Only a null string becomes null. An empty but non-null string stays as text.
QVariant textoOuNulo(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }

// What the passes found for one animal.
struct DoAnimal {
    // Stays invalid, with idColetaUltimo at 0, when no earlier weighing was found.
    QDate dataUltimo;
    int idColetaUltimo = 0;
    // 0 when there is no earlier weighing, which ganhos reads as no second weighing.
    int pesoUltimo = 0;
    // Null until a chip row arrives, which lets the chips pass tell its first row from later ones.
    QString chip;
    // Invalid when the animal has no treatment with a valid end date.
    QDate fimTrato;
    // 0 means no communication has been taken yet, so the first row always wins.
    qint64 comunicado = 0;
    QDate dataComunicado;
    QVariantList origem;   // producer code, farm code, communication date, arrival date
};

// Runs a statement from the connection's cache and feeds every returned row to the callback.
// Parameters are cleared before the new ones are set because the same cached statement serves
// calls with different parameter sets.
void rodar(FbConnection& c, const QString& sql, const QVariantMap& params,
           const std::function<void(QVariantList&)>& linha)
{
    auto st = c.cachedStatement(sql);
    st->clearParams();
    st->setParams(params);
    st->query([&](QVariantList& l) {
        linha(l);
        // The true return keeps the query reading, whereas LinhaColeta returns false to stop after
        // the first row.
        return true;
    });
}

} // namespace

const std::vector<Coluna>& colunas() { return kColunas; }

int indice(const char* nome)
{
    // Linear search by exact name, returning the first match. ler calls it for several columns on
    // every row.
    for (size_t i = 0; i < kColunas.size(); ++i)
        if (qstrcmp(kColunas[i].nome, nome) == 0)
            return int(i);
    return -1;
}

const QStringList& colunasVisiveis()
{
    // Built once on first call. Each name must be a name in kColunas; nothing here checks it.
    static const QStringList c = {"NRO_SISBOV", "PESO",          "ERA_ANIMAL",     "IDADE",      "HILTON",
                                  "NOVENTENA",  "TRATO_SANITARIO", "SEXO",         "RACA_NOME",  "DATA_NASC",
                                  "DATA_IDENTIFICACAO", "DATA_LIBERACAO", "RFID",  "CADASTRADO", "ALTERADO",
                                  "REIDENTIFICADO", "PESO_ULTIMO", "DATA_ULTIMOPESO", "DIAS",     "GANHOKG",
                                  "GANHOARROBA", "ARROBABRUTA",   "ARROBA",         "IDADE_AGORA", "STATUS_NOME",
                                  "DATA_HORA",  "ID"};
    return c;
}

Consultas lerConsultas(FbConnection& conexao)
{
    Consultas r;
    // Breeds are read in ID order and only the first description of a repeated code is kept. This
    // matches SqlColeta's breed subquery, which takes the lowest ID.
    for (const QVariantList& l : conexao.rows("select CODIGO, DESCRICAO from LISTA_RACA order by ID")) {
        const QString cod = l.value(0).toString();
        if (!r.racas.contains(cod))
            r.racas.insert(cod, l.value(1).toString());
    }
    // In these hashes, a repeated key replaces the earlier description, because QHash::insert
    // overwrites.
    for (const QVariantList& l : conexao.rows("select ID_STATUS, DESCRICAO from LISTA_STATUS"))
        r.status.insert(l.value(0).toInt(), l.value(1).toString());
    for (const QVariantList& l : conexao.rows("select ID, DESCRICAO from LISTA_TIPO_ENTRADA"))
        r.tiposEntrada.insert(l.value(0).toInt(), l.value(1).toString());
    // The lot's name joins number, note and type. Number 7, note 'Pasto' and type 'E' give
    // "7-Pasto [E]", and a null column becomes empty text.
    for (const QVariantList& l : conexao.rows("select ID_LOTE, NUMERO_LOTE, OBS, TIPO from LOTE"))
        r.lotes.insert(l.value(0).toInt(), QStringLiteral("%1-%2 [%3]").arg(l.value(1).toString(),
                                                                            l.value(2).toString(),
                                                                            l.value(3).toString()));
    for (const QVariantList& l : conexao.rows("select COD_PROPRIEDADE, RAZAO_SOCIAL from PROPRIEDADES"))
        r.propriedades.insert(l.value(0).toInt(), l.value(1).toString());
    for (const QVariantList& l : conexao.rows("select COD_PROPRIETARIO, NOME_PRO from PROPRIETARIOS"))
        r.proprietarios.insert(l.value(0).toInt(), l.value(1).toString());
    return r;
}

Ganhos ganhos(int peso, int pesoUltimo, const QDate& dataUltimoPeso, const QDate& dataColeta)
{
    Ganhos g;
    const bool ambos = peso > 0 && pesoUltimo > 0;
    // A gain needs two weighings: an animal not weighed yet, or weighed for the first time, gained nothing.
    if (ambos) {
        g.ganhoKg = peso - pesoUltimo;
        // Integer division truncates toward zero: a gain of 45 kg gives 1 arroba, and a loss of 45
        // kg gives -1.
        g.ganhoArroba = (peso - pesoUltimo) / 30;
    }
    // Example: a last weight of 450 gives 15. No last weight gives 0.
    g.pesoUltimoArroba = pesoUltimo > 0 ? pesoUltimo / 30 : 0;
    if (dataUltimoPeso.isValid() && dataColeta.isValid())
        g.dias = int(dataUltimoPeso.daysTo(dataColeta));
    if (ambos && g.dias && *g.dias > 0)
        g.ganhoDiario = std::trunc(double(peso - pesoUltimo) / *g.dias * 100.0) / 100.0;
    return g;
}

std::vector<QVariantList> ler(FbConnection& conexao, int idColeta, const Consultas& consultas, std::optional<qint64> id)
{
    // Read again for every row written: prepared once, as the passes are.
    std::optional<QDate> lida;
    // The collection's date bounds the weighings query and is what every derived date is compared
    // to. A missing collection therefore stops the read with DbError before any row is built.
    rodar(conexao, QStringLiteral("select DATA from COLETA where ID_COLETA = :ID"), {{"ID", idColeta}},
          [&](QVariantList& l) { lida = l.value(0).toDate(); });
    if (!lida)
        throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(idColeta));
    const QDate dataColeta = *lida;
    QVariantMap params{{"COLETA", idColeta}};
    if (id)
        params.insert("ID", *id);
    // The statements of the whole grid and of one row, composed once.
    static const auto composto = [](const char* sql) {
        return std::array<QString, 2>{QString::fromLatin1(sql).arg(QString()),
                                      QString::fromLatin1(sql).arg(QStringLiteral(" and ca.ID = :ID"))};
    };
    // Each %1 is filled once per process: with nothing for the whole grid, or with " and ca.ID =
    // :ID" for one row. Index 0 or 1 is picked by umaLinha.
    static const std::array<QString, 2> sqlBase = composto(kSqlBase), sqlPesagens = composto(kSqlPesagens),
                                        sqlChips = composto(kSqlChips), sqlTratamentos = composto(kSqlTratamentos),
                                        sqlComunicados = composto(kSqlComunicados);
    const size_t umaLinha = id ? 1 : 0;

    std::vector<QVariantList> linhas;
    const int total = int(kColunas.size());
    auto base = conexao.cachedStatement(sqlBase[umaLinha]);
    base->clearParams();
    base->setParams(params);
    base->query(
        [&](QVariantList& l) {
            // Each base row is moved in, holding the values up to TEM_ANIMAL. The loop below
            // appends the remaining columns in place.
            linhas.push_back(std::move(l));
            return true;
        },
        total);

    // Each pass reaches an animal's entry through operator[], which creates the entry on that
    // number's first row.
    QHash<qint64, DoAnimal> extra;
    extra.reserve(qsizetype(linhas.size()));
    // Only the weighings pass binds DATA, so it gets its own copy of the parameters.
    QVariantMap comData = params;
    comData.insert("DATA", dataColeta);
    rodar(conexao, sqlPesagens[umaLinha], comData, [&](QVariantList& l) {
        // An animal with no earlier open collection comes back with a null ID_COLETA. It is
        // skipped before operator[] runs, so this pass creates no entry for it.
        if (l.at(3).isNull())
            return;
        DoAnimal& a = extra[l.at(0).toLongLong()];
        const QDate d = l.at(1).toDate();
        const int idCol = l.at(3).toInt();
        // The newest collection date first; of two collections on one date, the later one.
        if (!a.dataUltimo.isValid() || d > a.dataUltimo || (d == a.dataUltimo && idCol > a.idColetaUltimo)) {
            a.dataUltimo = d;
            a.idColetaUltimo = idCol;
            a.pesoUltimo = l.at(2).toInt();
        }
    });
    rodar(conexao, sqlChips[umaLinha], params, [&](QVariantList& l) {
        QString& chip = extra[l.at(0).toLongLong()].chip;
        const QString rfid = l.at(1).toString();
        // Of several active chips, the greatest under Cp1252::compare is kept. The null chip marks
        // the first row.
        if (chip.isNull() || Cp1252::compare(rfid, chip) > 0)
            chip = rfid;
    });
    rodar(conexao, sqlTratamentos[umaLinha], params, [&](QVariantList& l) {
        const QDate fim = l.at(1).toDate();
        QDate& atual = extra[l.at(0).toLongLong()].fimTrato;
        // An invalid end date is ignored, and the latest valid end wins.
        if (fim.isValid() && (!atual.isValid() || fim > atual))
            atual = fim;
    });
    rodar(conexao, sqlComunicados[umaLinha], params, [&](QVariantList& l) {
        DoAnimal& a = extra[l.at(0).toLongLong()];
        const qint64 idCom = l.at(1).toLongLong();
        const QDate d = l.at(4).toDate();
        // The newest entry of the animal, when it has more than one.
        if (a.comunicado == 0 || d > a.dataComunicado || (d == a.dataComunicado && idCom > a.comunicado)) {
            a.comunicado = idCom;
            a.dataComunicado = d;
            a.origem = {l.at(2), l.at(3), l.at(4), l.at(5)};
        }
    });

    // Animals no pass found share this empty record, so a weight of 0, a null chip and invalid
    // dates feed the defaults below.
    static const DoAnimal nada;
    for (QVariantList& l : linhas) {
        const auto it = extra.constFind(l.at(indice("NRO_SISBOV")).toLongLong());
        const DoAnimal& a = it == extra.constEnd() ? nada : *it;
        const QString raca = l.at(indice("RACA")).toString();
        const QVariant status = l.at(indice("STATUS")), tipo = l.at(indice("ID_TIPO_ENTRADA"));
        const QVariant lote = l.at(indice("ID_LOTE"));
        const int peso = l.at(indice("PESO")).toInt();
        const QDate nascimento = l.at(indice("DATA_NASC")).toDate();
        const QString anca = l.at(indice("NRO_ANCA")).toString();
        const Ganhos g = ganhos(peso, a.pesoUltimo, a.dataUltimo, dataColeta);
        QVariant trato;
        // ATIVO while the withdrawal end is after the collection date, and CONCLUÍDO on or before
        // it. With no treatment the value stays null.
        if (a.fimTrato.isValid())
            trato = a.fimTrato > dataColeta ? QStringLiteral("ATIVO") : QStringLiteral("CONCLUÍDO");
        // A null key and an unknown key both give null, so a missing lookup shows an empty cell.
        auto nome = [](const QHash<int, QString>& h, const QVariant& k) {
            if (k.isNull())
                return QVariant();
            const auto i = h.constFind(k.toInt());
            return i == h.constEnd() ? QVariant() : QVariant(*i);
        };
        const auto racaAchada = consultas.racas.constFind(raca);
        l.reserve(total);
        // Appended in kColunas order from DATA onward. ARROBABRUTA is peso/30 and ARROBA is
        // peso/15, so 450 kg gives 15 and 30. IDADE_AGORA is the months from birth to the
        // collection date. RFID shows the rump number when there is one, and the chip otherwise.
        l << dataOuNulo(dataColeta) << nome(consultas.tiposEntrada, tipo)
          << (racaAchada == consultas.racas.constEnd() ? QVariant() : QVariant(*racaAchada))
          << nome(consultas.status, status) << nome(consultas.lotes, lote) << dataOuNulo(a.fimTrato) << trato
          << peso / 30 << peso / 15
          << (nascimento.isValid() && dataColeta.isValid()
                  ? QVariant(PesquisaAnimais::mesesBanco(nascimento, dataColeta))
                  : QVariant())
          << (!anca.isEmpty() ? QVariant(anca) : textoOuNulo(a.chip));
        // Without a communication, four nulls keep the row aligned with the origin columns.
        if (a.origem.isEmpty())
            l << QVariant() << QVariant() << QVariant() << QVariant();
        else
            l << nome(consultas.proprietarios, a.origem.at(0)) << nome(consultas.propriedades, a.origem.at(1))
              << a.origem.at(2) << a.origem.at(3);
        // PESO_ULTIMO shows 0, not null, when there is no earlier weighing. CHIP_ATIVO gets the
        // chip even when RFID showed the rump number.
        l << a.pesoUltimo << dataOuNulo(a.dataUltimo) << g.ganhoKg << g.ganhoArroba << g.pesoUltimoArroba
          << (g.dias ? QVariant(*g.dias) : QVariant()) << g.ganhoDiario << textoOuNulo(a.chip);
        // In debug builds, this checks that exactly one value was produced per column of kColunas.
        Q_ASSERT(l.size() == total);
    }
    // The base query has no order by, so the rows are sorted here by ID, column 0.
    std::sort(linhas.begin(), linhas.end(),
              [](const QVariantList& a, const QVariantList& b) { return a.at(0).toLongLong() < b.at(0).toLongLong(); });
    return linhas;
}

void definirTabela(Dataset& tabela)
{
    tabela.close();
    tabela.clearFieldDefs();
    // Names are converted from Latin-1 and captions from UTF-8, in the same order ler fills the
    // rows.
    for (const Coluna& c : kColunas)
        tabela.addFieldDef(QString::fromLatin1(c.nome), c.tipo, c.tamanho, QString::fromUtf8(c.rotulo));
    tabela.open();
}

} // namespace GradeColeta
