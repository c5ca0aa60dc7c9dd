// The stock's and the re-identified list's menu entries by the rows selected: an entry is offered only where
// its operation has something to do.
#include "collection/ColetaTeste.h"
#include "collection/pages/MenusColeta.h"
#include "data/Dataset.h"
#include <gtest/gtest.h>

namespace {

// The collection grid with one row per map (every other column empty), on its first row.
void grade(Dataset& g, const QList<QVariantMap>& linhas)
{
    coleta::gradeComLinhas(g, linhas);
    g.first();
}

// The stock as one selected row of a number and its UTILIZADO state. The fields are cleared first,
// so these two are its only columns.
void estoque(Dataset& e, qint64 numero, const QString& utilizado)
{
    e.close();
    e.clearFieldDefs();
    e.addFieldDef("NRO_SISBOV", FieldType::BigInt, 0);
    e.addFieldDef("UTILIZADO", FieldType::String, 4);
    e.open();
    e.setRows({{numero, utilizado}});
    e.first();
}

// The names of the entries that habilitadas turns on for this selection, sorted. For example, a
// hash of {a: true, b: false} gives ["a"].
QStringList ligadas(const QList<MenusColeta::Entrada>& tabela, const MenusColeta::Selecao& s)
{
    QStringList r;
    const QHash<QString, bool> h = MenusColeta::habilitadas(tabela, s);
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        if (it.value())
            r << it.key();
    // A QHash iterates in no fixed order, so the names are sorted before they are compared with an
    // expected list.
    r.sort();
    return r;
}

} // namespace

TEST(MenusColeta, StockEntriesFollowTheStockNumberAndTheCollectionRow)
{
    const QString cadastrar = "mniCadastrarAnimalcomEsteNmerodeBrinco1";
    const QString reidentificar = "mniReidentificarcomEstenmero1";
    const QString cancelar = "mniCancelaresteCadastro1";
    struct Caso {
        const char* nome;
        QString utilizado;            // the stock number's state (number 900)
        QList<QVariantMap> linhas;    // the collection grid (its first row selected)
        QStringList esperadas;
    };
    // Only cadastradaAqui and lidaAqui carry the stock's number 900, and only cadastradaAqui is
    // marked as registered. The other rows name number 1.
    const QVariantMap lida{{"NRO_SISBOV", qint64(1)}};
    const QVariantMap reidentificada{{"NRO_SISBOV", qint64(1)}, {"REIDENTIFICADO", "S"}};
    const QVariantMap cadastradaAqui{{"NRO_SISBOV", qint64(900)}, {"CADASTRADO", "S"}};
    const QVariantMap lidaAqui{{"NRO_SISBOV", qint64(900)}};
    const std::vector<Caso> casos{
        {"available, an animal read selected", "CERT", {lida}, {cadastrar, reidentificar}},
        {"available, a re-identified animal selected", "CERT", {reidentificada}, {cadastrar}},
        {"available, empty collection", "CERT", {}, {cadastrar}},
        {"in use, registered in this collection", "USO", {lida, cadastradaAqui}, {cancelar}},
        {"in use, read but not registered here", "USO", {lidaAqui}, {}},
        {"in use, not in this collection", "USO", {lida}, {}},
        {"cancelled", "CANC", {lida}, {}},
    };
    for (const Caso& k : casos) {
        Dataset g, e;
        grade(g, k.linhas);
        estoque(e, 900, k.utilizado);
        // The expected names are sorted as ligadas sorts its result, so the order written in each
        // case does not matter.
        QStringList esperadas = k.esperadas;
        esperadas.sort();
        // The selection is the grid, the stock and no re-identified list.
        EXPECT_EQ(ligadas(MenusColeta::estoque(), {&g, &e, nullptr}), esperadas) << k.nome;
        // The entries may look for the registered row, but the grid must stay where it was: row 0,
        // or -1 when the grid is empty.
        EXPECT_EQ(g.row(), k.linhas.isEmpty() ? -1 : 0) << "looking for the registered row does not move the grid";
    }
    // A stock dataset that was never opened has no rows, so no entry is offered even with a row on
    // the grid.
    Dataset g, vazio;
    grade(g, {lida});
    EXPECT_TRUE(ligadas(MenusColeta::estoque(), {&g, &vazio, nullptr}).isEmpty()) << "no stock rows";
}

TEST(MenusColeta, TheReidentifiedListOffersItsUndoOnlyWithARow)
{
    Dataset lista;
    lista.addFieldDef("SISBOV_NOVO", FieldType::BigInt, 0);
    lista.open();
    // An open but empty list offers nothing. Once it has a row and that row is selected, only the
    // undo entry is offered.
    EXPECT_TRUE(ligadas(MenusColeta::reidentificados(), {nullptr, nullptr, &lista}).isEmpty());
    lista.setRows({{qint64(105000000000011)}});
    lista.first();
    EXPECT_EQ(ligadas(MenusColeta::reidentificados(), {nullptr, nullptr, &lista}),
              QStringList{"mniCancelarestaReidentificao1"});
}
