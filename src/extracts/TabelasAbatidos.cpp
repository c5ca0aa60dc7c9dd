#include "TabelasAbatidos.h"
#include "core/ConsultaVirtual.h"
#include "core/StringGridSource.h"
#include "data/Dataset.h"

#include <QHash>

namespace TabelasAbatidos {

namespace {

// The grid of the animals: field and title, in the order shown.
const QList<QPair<QString, QString>>& colunasExtrato()
{
    // Built once on first use. The first element is the animal table's field name and the second
    // the column title; planilhas uses the titles for sheet headings and the names to find fields.
    static const QList<QPair<QString, QString>> c = {
        {"Data_Abate", "Data"},       {"NRO_SISBOV", QStringLiteral("Nº Sisbov")},
        {"RACA", QStringLiteral("Raça")}, {"RACA_DESCRICAO", QStringLiteral("Raça Descrição")},
        {"SEXO", "Sexo"},             {"NASCIMENTO", "Nascimento"},
        {"Idade", "Idade"},           {"ERA", "ERA"},
        {"Peso", "Peso"}};
    return c;
}

// While it lives the animals table shows every animal, not only the current slaughterhouse's. Only when
// asked are they in the table's order: counting needs none, and sorting every animal each time the table is
// unlinked made reading an extract grow faster than its animals. Linked again, the table sorts only the
// current slaughterhouse's animals.
class TodosAnimais {
public:
    enum Ordem { SemOrdem, Ordenados };
    // Reads the master and index before changing anything. With SemOrdem the index is cleared so
    // the unlinked table is not sorted; with Ordenados it is kept.
    explicit TodosAnimais(Dataset* d, Ordem ordem = SemOrdem)
        : m_d(d), m_master(d->masterSource()), m_indice(d->indexFieldNames())
    {
        if (ordem == SemOrdem)
            m_d->setIndexFieldNames(QString());
        m_d->setMasterSource(nullptr);
    }
    ~TodosAnimais()
    {
        // Always relinks on ID_FRIGORIFICO on both sides, whatever link fields were there before.
        // The saved index is reapplied only when it differs, so an Ordenados pass does not set it
        // again. Then the cursor moves to the first record.
        m_d->setMasterSource(m_master, QStringLiteral("ID_FRIGORIFICO"), QStringLiteral("ID_FRIGORIFICO"));
        if (m_d->indexFieldNames() != m_indice)
            m_d->setIndexFieldNames(m_indice);
        m_d->first();
    }
    TodosAnimais(const TodosAnimais&) = delete;
    TodosAnimais& operator=(const TodosAnimais&) = delete;

private:
    Dataset* m_d;
    Dataset* m_master;
    QString m_indice;
};

// A date becomes dd/MM/yyyy text and a null becomes an empty string; any other value uses
// QVariant's own text conversion.
QString textoCampo(const Dataset& d, int linha, int campo)
{
    const QVariant v = d.valueAt(linha, campo);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

} // namespace

// The field order here is the position order that preencher's appendRecord lists follow, so adding
// or moving a field means changing those lists too. The animals' master link shows only the
// current slaughterhouse's rows.
void definir(const Tabelas& t)
{
    Dataset* f = t.frigorificos;
    f->addFieldDef("ID_FRIGORIFICO", FieldType::Integer)->visible = false;
    f->addFieldDef("Frigorifico", FieldType::String, 255, QStringLiteral("Frigorífico"));
    f->addFieldDef("Codigo", FieldType::Integer, 0, QStringLiteral("Código"));
    f->addFieldDef("Cidade", FieldType::String, 60);
    f->addFieldDef("UF", FieldType::String, 2);
    f->addFieldDef("Machos", FieldType::Integer);
    f->addFieldDef("Femeas", FieldType::Integer, 0, QStringLiteral("Fêmeas"));
    f->addFieldDef("Total", FieldType::Integer);
    f->open();
    f->setIndexFieldNames("Frigorifico;Codigo");

    Dataset* a = t.animais;
    a->addFieldDef("ID_FRIGORIFICO", FieldType::Integer)->visible = false;
    a->addFieldDef("Frigorifico", FieldType::String, 255, QStringLiteral("Frigorífico"));
    a->addFieldDef("Codigo", FieldType::Integer, 0, QStringLiteral("Código"));
    a->addFieldDef("Cidade", FieldType::String, 60);
    a->addFieldDef("UF", FieldType::String, 2);
    a->addFieldDef("Data_Abate", FieldType::Date, 0, "Data")->displayFormat = "dd/mm/yyyy";
    a->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"))->displayFormat =
        "000  00  000  000 000 - 0";
    a->addFieldDef("RACA", FieldType::String, 2, QStringLiteral("Raça"));
    a->addFieldDef("RACA_DESCRICAO", FieldType::String, 60, QStringLiteral("Raça Descrição"));
    a->addFieldDef("SEXO", FieldType::String, 10, "Sexo");
    a->addFieldDef("NASCIMENTO", FieldType::String, 10, "Nascimento");
    a->addFieldDef("Idade", FieldType::String, 4);
    a->addFieldDef("ERA", FieldType::String, 20);
    a->addFieldDef("Peso", FieldType::String, 10);
    a->open();
    a->setIndexFieldNames("Data_Abate;Frigorifico;Codigo;NRO_SISBOV");
    a->setMasterSource(f, "ID_FRIGORIFICO", "ID_FRIGORIFICO");

    Dataset* l = t.log;
    l->addFieldDef("Data", FieldType::Date)->displayFormat = "dd/mm/yyyy";
    l->addFieldDef("Sexo", FieldType::String, 20);
    l->addFieldDef("Total", FieldType::Integer);
    l->open();
}

void preencher(const Tabelas& t, const ExtratoAbatidos::Leitura& leitura)
{
    // Controls of both tables stay disabled for the whole load, so bound views are not refreshed
    // for each appended row.
    const ControlsDisabled suspensoF(t.frigorificos);
    const ControlsDisabled suspensoA(t.animais);
    {
        // Rows go in unsorted and are ordered once at the end, not one insertion at a time; the animals only
        // as far as the current slaughterhouse shows them.
        const TodosAnimais todos(t.animais);
        const QString ordemF = t.frigorificos->indexFieldNames();
        t.frigorificos->setIndexFieldNames(QString());
        t.animais->emptyTable();
        t.frigorificos->emptyTable();
        for (const ExtratoAbatidos::Frigorifico& f : leitura.frigorificos)
            t.frigorificos->appendRecord({f.id, f.nome, f.codigo, f.cidade, f.uf, f.machos, f.femeas, f.total});
        // Empty strings are stored as null instead of as empty text.
        auto texto = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        for (const ExtratoAbatidos::Animal& a : leitura.animais)
            t.animais->appendRecord({a.idFrigorifico, a.frigorifico, a.codigo, a.cidade, a.uf, a.dataAbate,
                                     qlonglong(a.nroSisbov), texto(a.raca), texto(a.racaDescricao), texto(a.sexo),
                                     texto(a.nascimento), texto(a.idade), texto(a.era), texto(a.peso)});
        t.frigorificos->setIndexFieldNames(ordemF);
    }
    // By this point the block has closed and the animals are linked again. Moving to the first
    // slaughterhouse makes the animals table show that slaughterhouse's rows.
    t.frigorificos->first();
}

void contarSexos(const Tabelas& t)
{
    // The animals stay unlinked until the counts are in, so moving through the slaughterhouses does not
    // filter them again at every row.
    const TodosAnimais todos(t.animais);
    QList<QVariantList> contagem;
    {
        ConsultaVirtual v;
        v.adicionarTabela(QStringLiteral("MemTableAnimais"), *t.animais);
        // Only "Macho" and "Fêmea" are counted; animals with any other sex are left out of Machos,
        // Femeas and Total.
        contagem = v.executar(QStringLiteral("select ID_FRIGORIFICO, SEXO, count(*) from MemTableAnimais "
                                             "where SEXO in ('Macho', 'Fêmea') group by ID_FRIGORIFICO, SEXO"));
    }
    QHash<int, QPair<int, int>> porFrigorifico;   // males, females
    for (const QVariantList& l : contagem) {
        // Any sex other than "Macho" adds to the second counter, and only "Fêmea" can reach here
        // because of the where clause. For example, rows (5, Macho, 12) and (5, Fêmea, 3) give
        // slaughterhouse 5 the pair (12, 3).
        QPair<int, int>& c = porFrigorifico[l.value(0).toInt()];
        (l.value(1).toString() == QLatin1String("Macho") ? c.first : c.second) += l.value(2).toInt();
    }
    Dataset* f = t.frigorificos;
    const ControlsDisabled suspenso(f);
    for (f->first(); !f->eof(); f->next()) {
        // A slaughterhouse with no counted animal gets the default pair (0, 0), so its totals are
        // set to zero rather than keeping earlier values.
        const QPair<int, int> c = porFrigorifico.value(f->value(QStringLiteral("ID_FRIGORIFICO")).toInt());
        f->edit();
        f->setValue(QStringLiteral("Machos"), c.first);
        f->setValue(QStringLiteral("Femeas"), c.second);
        f->setValue(QStringLiteral("Total"), c.first + c.second);
        f->post();
    }
    f->first();
}

void resumirAbates(const Tabelas& t)
{
    // The query's columns come out as date, sex, total, which is the log's field order, so each
    // result row is appended as it is.
    QList<QVariantList> resumo;
    {
        const TodosAnimais todos(t.animais);
        ConsultaVirtual v;
        v.adicionarTabela(QStringLiteral("MemTableAnimais"), *t.animais);
        resumo = v.executar(QStringLiteral("select Data_Abate, Sexo, Count(*) as Total from MemtableAnimais "
                                           "group by Data_Abate, Sexo order by Data_Abate, Sexo"));
    }
    const ControlsDisabled suspenso(t.log);
    // The log is emptied first so that each call replaces the summary rather than adding to it.
    t.log->emptyTable();
    for (const QVariantList& l : resumo)
        t.log->appendRecord(l);
    t.log->first();
}

std::vector<PlanilhaExtratoVivos::Aba> planilhas(const Tabelas& t)
{
    std::vector<PlanilhaExtratoVivos::Aba> abas;
    // Maps each slaughterhouse ID to the index of its sheet, so animals can be sent to their
    // sheets in one pass whatever their order.
    QHash<int, size_t> abaDe;
    Dataset* f = t.frigorificos;
    const int id = f->fieldByName(QStringLiteral("ID_FRIGORIFICO")).index();
    const int nome = f->fieldByName(QStringLiteral("Frigorifico")).index();
    const int codigo = f->fieldByName(QStringLiteral("Codigo")).index();
    for (int r = 0; r < f->recordCount(); ++r) {
        auto fonte = std::make_unique<StringGridSource>();
        for (const QString& c : {QStringLiteral("Frigorifico"), QStringLiteral("Codigo"), QStringLiteral("Cidade"),
                                 QStringLiteral("UF")})
            fonte->addColumn(c, SpreadsheetSource::Kind::Auto);
        for (const auto& c : colunasExtrato())
            fonte->addColumn(c.second, SpreadsheetSource::Kind::Auto);
        abaDe.insert(f->valueAt(r, id).toInt(), abas.size());
        // nomeAba gets the slaughterhouse code in place of a farm identifier, giving
        // "<code>-<name>".
        abas.push_back({PlanilhaExtratoVivos::nomeAba(f->valueAt(r, codigo).toLongLong(), f->valueAt(r, nome).toString()),
                        std::move(fonte)});
    }
    // Each sheet lists its animals in the grid's order: the one sort of every animal.
    const TodosAnimais todos(t.animais, TodosAnimais::Ordenados);
    const Dataset& a = *t.animais;
    QList<int> campos;
    for (const QString& c : {QStringLiteral("Frigorifico"), QStringLiteral("Codigo"), QStringLiteral("Cidade"),
                             QStringLiteral("UF")})
        campos << a.fieldByName(c).index();
    for (const auto& c : colunasExtrato())
        campos << a.fieldByName(c.first).index();
    const int idAnimal = a.fieldByName(QStringLiteral("ID_FRIGORIFICO")).index();
    for (int r = 0; r < a.recordCount(); ++r) {
        auto it = abaDe.constFind(a.valueAt(r, idAnimal).toInt());
        // Animals whose ID_FRIGORIFICO matches no slaughterhouse row are left out of every sheet.
        if (it == abaDe.constEnd())
            continue;
        QVariantList linha;
        for (int c : campos)
            linha << textoCampo(a, r, c);
        abas[*it].fonte->addRow(linha);
    }
    return abas;
}

} // namespace TabelasAbatidos
