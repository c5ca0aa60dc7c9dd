/*
 * Checks, stores and moves a collection's age classes between three forms: the list of ranges the
 * checks work on, the rowset XML kept for the collection, and the memory table the user edits.
 * conflito and lacuna test a list before it is kept. xml and lerXml turn the list into the stored
 * bytes and back, and lerXml refuses malformed or out-of-range data instead of guessing.
 * definirTabela lays out the Inicio and Fim fields that daTabela reads by name and preencher fills
 * by position.
 */
#include "FaixasIdades.h"
#include "data/Dataset.h"
#include "data/RowsetXml.h"
#include <algorithm>

namespace FaixasIdades {

Faixa normalizada(Faixa f)
{
    // Swapping keeps inicio <= fim, which the overlap test in conflito relies on: {12, 6} becomes
    // {6, 12}.
    if (f.fim < f.inicio)
        std::swap(f.inicio, f.fim);
    return f;
}

std::optional<Faixa> conflito(const QList<Faixa>& faixas, Faixa nova)
{
    // Only the new range is normalized and the existing ones are taken as they are. Example:
    // existing {6, 12} and new {13, 18} give 13 <= 12 false, so the new range fits.
    nova = normalizada(nova);
    // Two ranges share a month unless one ends before the other starts: a new range that encloses an existing
    // one conflicts as much as one that starts inside it.
    for (const Faixa& f : faixas)
        if (nova.inicio <= f.fim && f.inicio <= nova.fim)
            return f;
    return std::nullopt;
}

QString textoConflito(const Faixa& existente)
{
    return QStringLiteral("Esta faixa de Idade conflita com uma Faixa já existente:\r\r%1 a %2")
        .arg(existente.inicio)
        .arg(existente.fim);
}

std::optional<Faixa> lacuna(const QList<Faixa>& faixas)
{
    QList<Faixa> v = faixas;
    // A sorted copy lets each class be compared with its predecessor only. Months before the first
    // class's start are not checked. Example: {0, 11} then {14, 23} gives 14 > 12, so {12, 13} is
    // reported.
    std::sort(v.begin(), v.end(), [](const Faixa& a, const Faixa& b) { return a.inicio < b.inicio; });
    for (int i = 1; i < v.size(); ++i)
        if (v[i].inicio > v[i - 1].fim + 1)
            return Faixa{v[i - 1].fim + 1, v[i].inicio - 1};
    return std::nullopt;
}

QString textoLacuna(const Faixa& meses)
{
    // A one-month gap such as {12, 12} is named alone, and a wider gap by its two ends.
    const QString quais = meses.inicio == meses.fim ? QStringLiteral("o mês %1").arg(meses.inicio)
                                                    : QStringLiteral("os meses %1 a %2").arg(meses.inicio).arg(meses.fim);
    return QStringLiteral("As faixas de idade deixam %1 sem faixa.\r\rInclua uma faixa para esses meses ou ajuste as "
                          "faixas vizinhas: as faixas de idade não foram gravadas.")
        .arg(quais);
}

namespace {

RowsetXml::Rowset rowset(const QList<Faixa>& faixas)
{
    RowsetXml::Rowset r;
    r.columns = {{"Inicio", FieldType::Integer}, {"Fim", FieldType::Integer}};
    for (const Faixa& f : faixas)
        r.rows.push_back({f.inicio, f.fim});
    return r;
}

} // namespace

QByteArray xml(const QList<Faixa>& faixas)
{
    // An empty array is read back by lerXml as an empty list, so the round trip holds.
    if (faixas.isEmpty())
        return {};
    return RowsetXml::write(rowset(faixas));
}

QList<Faixa> lerXml(const QByteArray& xml)
{
    if (xml.isEmpty())
        return {};
    const RowsetXml::Rowset r = RowsetXml::parse(xml);
    // Columns are found by name, so their order in the XML does not matter. A missing column is an
    // error, not an empty list.
    const int ci = r.columnIndex("Inicio"), cf = r.columnIndex("Fim");
    if (ci < 0 || cf < 0)
        throw RowsetXmlError(QStringLiteral("As faixas de idade gravadas não têm as colunas Início e Fim."));
    // The count is checked before any row is read, so an oversized rowset is refused whole, even
    // if some of its rows would be skipped as null.
    if (r.rows.size() > size_t(kMaximoFaixas))
        throw RowsetXmlError(QStringLiteral("As faixas de idade gravadas passam de %1 faixas.").arg(kMaximoFaixas));
    QList<Faixa> faixas;
    for (const QVariantList& l : r.rows) {
        const QVariant a = l.value(ci), b = l.value(cf);
        bool okA = false, okB = false;
        const int inicio = a.toInt(&okA), fim = b.toInt(&okB);
        // A class without one of its ends filters nothing: it is left out as the filter would ignore it.
        if (a.isNull() || b.isNull())
            continue;
        // A value that does not convert, is negative or exceeds kMaximoMeses fails the whole read,
        // not just its row.
        if (!okA || !okB || inicio < 0 || fim < 0 || inicio > kMaximoMeses || fim > kMaximoMeses)
            throw RowsetXmlError(QStringLiteral("As faixas de idade gravadas têm um valor fora de 0 a %1 meses.")
                                     .arg(kMaximoMeses));
        faixas << normalizada({inicio, fim});
    }
    // Two classes with the same start keep their stored order, because the sort is stable.
    std::stable_sort(faixas.begin(), faixas.end(), [](const Faixa& x, const Faixa& y) { return x.inicio < y.inicio; });
    return faixas;
}

void definirTabela(Dataset& tabela)
{
    // Closing first lets the field definitions be replaced. The table is opened again empty,
    // indexed on Inicio.
    tabela.close();
    tabela.clearFieldDefs();
    tabela.addFieldDef("Inicio", FieldType::Integer, 0, QStringLiteral("Início"));
    tabela.addFieldDef("Fim", FieldType::Integer, 0, QStringLiteral("Fim"));
    tabela.setIndexFieldNames("Inicio");
    tabela.open();
}

QList<Faixa> daTabela(const Dataset& tabela)
{
    QList<Faixa> r;
    // A closed table yields an empty list, and no field lookup is made.
    if (!tabela.active())
        return r;
    // toInt turns a null cell into 0, so an incomplete row reads as starting or ending at month 0.
    const int ci = tabela.fieldByName("Inicio").index(), cf = tabela.fieldByName("Fim").index();
    for (int i = 0; i < tabela.recordCount(); ++i)
        r << Faixa{tabela.valueAt(i, ci).toInt(), tabela.valueAt(i, cf).toInt()};
    return r;
}

void preencher(Dataset& tabela, const QList<Faixa>& faixas)
{
    if (!tabela.active())
        tabela.open();
    // Each row is built in field order, Inicio then Fim, as definirTabela lays them out. All rows
    // go to setRows in one call.
    std::vector<QVariantList> linhas;
    linhas.reserve(size_t(faixas.size()));
    for (const Faixa& f : faixas)
        linhas.push_back({f.inicio, f.fim});
    tabela.setRows(std::move(linhas));
}

} // namespace FaixasIdades
