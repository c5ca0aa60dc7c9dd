/*
 * Turns a collection's rows into its status figures in one of two ways: ler reads the rows from
 * the database and calcular counts them in one pass, or a Totais receives each row's Conta through
 * somar and tirar as rows come and go. contar first reduces a row's texts to small class codes, so
 * the running totals never compare strings. daGrade builds the same rows from the in-memory grid.
 * colunas, valores and definirTabela lay the figures out as a single-row status table, and valores
 * must keep the column order of colunas.
 */
#include "StatusColeta.h"
#include "core/ChaveCadastro.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <algorithm>

namespace StatusColeta {

namespace {

// The age class labels in the order of Figuras' machosEra and femeasEra. An ERA_ANIMAL text must
// equal one of them exactly to be counted by class.
const QString kEras[4] = {QStringLiteral("0 a 12 Meses"), QStringLiteral("13 a 24 Meses"),
                          QStringLiteral("25 a 36 Meses"), QStringLiteral("+36 Meses")};

// Gives the position of era in kEras, or -1 for any other text, an empty one included. A -1 keeps
// the row out of the per-class counts.
int indiceEra(const QString& era)
{
    for (int i = 0; i < 4; ++i)
        if (era == kEras[i])
            return i;
    return -1;
}

} // namespace

Conta contar(const Linha& l)
{
    Conta c;
    c.id = l.id;
    c.peso = l.peso;
    c.carga = l.carga;
    c.temAnimal = l.temAnimal;
    // The sex by its word, whatever blanks an older database left before it.
    const QString sexo = ChaveCadastro::semBrancos(l.sexo);
    // Only the first letter after semBrancos decides, and the test is case-sensitive: "Macho"
    // gives 1 and "Femea" gives 2. A lower-case "m" or an empty text gives 0, and the animal is
    // then counted in neither sex.
    c.sexo = sexo.startsWith(QLatin1Char('M'), Qt::CaseSensitive)   ? 1
             : sexo.startsWith(QLatin1Char('F'), Qt::CaseSensitive) ? 2
                                                                    : 0;
    c.era = qint8(indiceEra(l.era));
    // These are exact, case-sensitive matches; any other text, a blank one included, counts in no
    // 90-day total.
    c.noventena = l.noventena == QLatin1String("BLOQUEADA")     ? 1
                  : l.noventena == QLatin1String("LIBERADA")    ? 2
                  : l.noventena == QStringLiteral("IMPOSSÍVEL") ? 3
                                                                : 0;
    // "SIM" and "HILTON" both count as having the quota. Any text other than these and "NÃO"
    // counts in neither Hilton total.
    c.hilton = l.hilton == QLatin1String("SIM") || l.hilton == QLatin1String("HILTON") ? 1
               : l.hilton == QStringLiteral("NÃO")                                   ? 2
                                                                                     : 0;
    return c;
}

// Adds (d = 1) or removes (d = -1) one row's contribution by shifting every count by d, so
// removing is only correct for a Conta added before. The 90-day and Hilton counts take every row,
// while qtd, sex and age-class counts skip rows whose number has no animal.
void Totais::contar(const Conta& c, int d)
{
    // An entry that drops to zero is removed, so the hash holds only loads that have rows.
    if ((m_porCarga[c.carga] += d) == 0)
        m_porCarga.remove(c.carga);
    // Rows with a weight of 0 or less stay out of every weighing statistic, so the average and the
    // lightest weight ignore them.
    if (c.peso > 0) {
        // A weight below the average as it stands is counted (or uncounted) now; the average then moves.
        if (c.peso < m_media)
            m_abaixo += d;
        if ((m_pesos[c.peso] += d) == 0)
            m_pesos.erase(c.peso);
        // Each weighed row's weight is kept by ID so that the highest ID can report the last
        // weight. A removal erases the ID whatever its weight.
        if (d > 0)
            m_pesoDoId[c.id] = c.peso;
        else
            m_pesoDoId.erase(c.id);
        // The sum is kept in qint64 so the running total cannot overflow an int before figuras
        // narrows it.
        m_soma += qint64(d) * c.peso;
        m_pesados += d;
        // Must run after m_soma and m_pesados change, because it recomputes the average from them
        // and moves m_abaixo to match.
        seguirMedia();
    }
    switch (c.noventena) {
    case 1: m_f.bloqueados += d; break;
    case 2: m_f.liberados += d; break;
    case 3: m_f.impossiveis += d; break;
    default: break;
    }
    if (c.hilton == 1)
        m_f.comHilton += d;
    else if (c.hilton == 2)
        m_f.semHilton += d;
    if (!c.temAnimal)
        return;
    m_f.qtd += d;
    if (c.sexo == 1) {
        m_f.machos += d;
        if (c.era >= 0)
            m_f.machosEra[c.era] += d;
    } else if (c.sexo == 2) {
        m_f.femeas += d;
        if (c.era >= 0)
            m_f.femeasEra[c.era] += d;
    }
}

// Keeps m_abaixo equal to the number of weighed rows lighter than m_media. Example: after weight
// 100 the average is 100 and none is below. Adding 200 moves the average to 150; the loop from
// lower_bound(100) finds 100 < 150, and m_abaixo becomes 1.
void Totais::seguirMedia()
{
    // Integer division truncates: weights 100 and 201 give an average of 150, not 150.5.
    const int media = m_pesados > 0 && m_soma > 0 ? int(m_soma / m_pesados) : 0;
    // The weights the average passed over change sides: as many as lie between the two, few once the collection
    // has more than a handful of animals.
    if (media > m_media)
        for (auto it = m_pesos.lower_bound(m_media); it != m_pesos.end() && it->first < media; ++it)
            m_abaixo += it->second;
    else if (media < m_media)
        for (auto it = m_pesos.lower_bound(media); it != m_pesos.end() && it->first < m_media; ++it)
            m_abaixo -= it->second;
    m_media = media;
}

// Copies the counted classes, then adds the load and weighing figures. With nothing weighed, every
// weight field stays 0.
Figuras Totais::figuras(int cargaAtual, int cargasTamanho) const
{
    Figuras f = m_f;
    f.qtdCargaAtual = m_porCarga.value(cargaAtual);
    // The result is not clamped: a size of 0, or a load fuller than the size, gives zero or a
    // negative remainder.
    f.qtdCargaFaltam = cargasTamanho - f.qtdCargaAtual;
    if (m_pesados <= 0 || m_soma <= 0)
        return f;
    // The 64-bit sum is narrowed to int for the status row.
    f.acumulado = int(m_soma);
    f.media = m_media;
    f.abaixoMedia = m_abaixo;
    f.acimaMedia = m_pesados - m_abaixo;
    // Both ends of the map exist, because m_pesados > 0 means at least one weighed row.
    f.maisLeve = m_pesos.begin()->first;
    f.maisPesado = m_pesos.rbegin()->first;
    // Takes the highest ID among weighed rows only, so a newer row without a weight does not reset
    // the last weight.
    const auto ultimo = m_pesoDoId.rbegin();
    f.ultimoPeso = ultimo->first > 0 ? ultimo->second : 0;
    return f;
}

// Counts all rows at once into a fresh Totais, unlike the incremental totals the data module
// keeps.
Figuras calcular(const std::vector<Linha>& linhas, int cargaAtual, int cargasTamanho)
{
    Totais t;
    for (const Linha& l : linhas)
        t.somar(contar(l));
    return t.figuras(cargaAtual, cargasTamanho);
}

// Runs two queries. The first reads the collection's load settings and the ID of its farm and
// producer's newest extract (latest import time, ties broken by the higher ID). The second reads
// every COLETA_ANIMAIS row of the collection.
Figuras ler(FbConnection& conexao, int idColeta)
{
    const QList<QVariantList> c =
        conexao.rows("select c.P_CARGA_ATUAL, c.P_CARGAS_TAMANHO, "
                     "(select first 1 e.ID from EXTRATOS e where e.COD_PROPRIEDADE = c.COD_PROPRIEDADE and "
                     "e.COD_PROPRIETARIO = c.COD_PROPRIETARIO order by e.DATA_HORA_IMPORTACAO desc, e.ID desc) "
                     "from COLETA c where c.ID_COLETA = :ID",
                     {{"ID", idColeta}});
    // No COLETA row means the collection was deleted; the DbError carries a message meant for the
    // user.
    if (c.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(idColeta));
    std::vector<Linha> linhas;
    // The rows through the collection's index and each animal through its key.
    auto st = conexao.cachedStatement(
        "select ca.ID, ca.PESO, ca.N_CARGA, a.NRO_SISBOV, a.SEXO, ca.ERA_ANIMAL, ca.NOVENTENA, ca.HILTON "
        "from COLETA_ANIMAIS ca left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV where ca.ID_COLETA = :ID");
    st->clearParams();
    st->setParam("ID", idColeta);
    // The left join leaves the ANIMAIS columns null when the number has no animal row, and a null
    // number there sets temAnimal to false.
    st->query([&](QVariantList& l) {
        Linha x;
        x.id = l.at(0).toLongLong();
        x.peso = l.at(1).toInt();
        x.carga = l.at(2).toInt();
        x.temAnimal = !l.at(3).isNull();
        x.sexo = l.at(4).toString();
        x.era = l.at(5).toString();
        x.noventena = l.at(6).toString();
        x.hilton = l.at(7).toString();
        linhas.push_back(std::move(x));
        return true;
    });
    Figuras f = calcular(linhas, c.first().value(0).toInt(), c.first().value(1).toInt());
    // A farm with no extract gives a null subquery, which is read as 0.
    f.extratoInicial = c.first().value(2).toInt();
    return f;
}

namespace {

// The grid's columns the figures read, found once per reading.
struct ColunasDaGrade {
    int id, peso, carga, animal, sexo, era, noventena, hilton;
    explicit ColunasDaGrade(const Dataset& g)
        : id(g.fieldByName("ID").index()), peso(g.fieldByName("PESO").index()), carga(g.fieldByName("N_CARGA").index()),
          animal(g.fieldByName("TEM_ANIMAL").index()), sexo(g.fieldByName("SEXO").index()),
          era(g.fieldByName("ERA_ANIMAL").index()), noventena(g.fieldByName("NOVENTENA").index()),
          hilton(g.fieldByName("HILTON").index())
    {
    }
    // Builds the Linha in its field order (id, peso, carga, temAnimal, sexo, era, noventena,
    // hilton). TEM_ANIMAL counts as true only for the text "S".
    Linha linha(const Dataset& g, int i) const
    {
        return {g.valueAt(i, id).toLongLong(),  g.valueAt(i, peso).toInt(),
                g.valueAt(i, carga).toInt(),    g.valueAt(i, animal).toString() == QLatin1String("S"),
                g.valueAt(i, sexo).toString(),  g.valueAt(i, era).toString(),
                g.valueAt(i, noventena).toString(), g.valueAt(i, hilton).toString()};
    }
};

} // namespace

// Resolves the column indexes again on every call, which suits reading a single row.
Linha daGrade(const Dataset& grade, int linha) { return ColunasDaGrade(grade).linha(grade, linha); }

std::vector<Linha> daGrade(const Dataset& grade)
{
    std::vector<Linha> linhas;
    // An inactive grid gives no rows instead of being asked for its fields.
    if (!grade.active())
        return linhas;
    const ColunasDaGrade c(grade);
    linhas.reserve(size_t(grade.recordCount()));
    for (int i = 0; i < grade.recordCount(); ++i)
        linhas.push_back(c.linha(grade, i));
    return linhas;
}

const QStringList& colunas()
{
    // Holds 26 names whose order must match valores position by position, because the status row
    // is filled by position.
    static const QStringList c = {
        "QTD_CARGA_ATUAL", "QTD_CARGA_FALTAM", "EXTRATOINICIAL", "PESOKG_ULTIMOPESO", "PESOKG_ACUMULADO",
        "PESOKG_MEDIA", "PESOKG_QTDABAIXOMEDIA", "PESOKG_QTDACIMAMEDIA", "PESOKG_MAISLEVE", "PESOKG_MAISPESADO",
        "QTD", "QTDM", "QTDF", "QTDM_0A12", "QTDM_13A24", "QTDM_25A36", "QTDM_37", "QTDF_0A12", "QTDF_13A24",
        "QTDF_25A36", "QTDF_37", "QTD_NOVEN_BLOQUEADOS", "QTD_NOVEN_LIBERADA", "QTD_NOVEN_IMPOSSIVEL",
        "QTD_HILTON_SIM", "QTD_HILTON_NAO"};
    return c;
}

QVariantList valores(const Figuras& f)
{
    return {f.qtdCargaAtual, f.qtdCargaFaltam, f.extratoInicial, f.ultimoPeso, f.acumulado, f.media, f.abaixoMedia,
            f.acimaMedia,    f.maisLeve,       f.maisPesado,     f.qtd,        f.machos,    f.femeas,
            f.machosEra[0],  f.machosEra[1],   f.machosEra[2],   f.machosEra[3], f.femeasEra[0], f.femeasEra[1],
            f.femeasEra[2],  f.femeasEra[3],   f.bloqueados,     f.liberados,  f.impossiveis, f.comHilton,
            f.semHilton};
}

void definirTabela(Dataset& tabela)
{
    // The table is closed and its definitions cleared first, so a second call rebuilds the fields
    // instead of adding them again.
    tabela.close();
    tabela.clearFieldDefs();
    for (const QString& c : colunas())
        tabela.addFieldDef(c, FieldType::Integer);
    tabela.open();
}

} // namespace StatusColeta
