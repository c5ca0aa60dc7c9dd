#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A table of (number, text) rows shown in a grid with its search line and count.
struct Tabela {
    Dataset t;
    GridPanel painel;
    Tabela()
    {
        t.addFieldDef("N", FieldType::Integer);
        t.addFieldDef("T", FieldType::String, 10);
        t.open();
        painel.grid()->setDataset(&t);
        painel.resize(400, 300);
        painel.show();
    }
    void linha(int n, const QString& texto) { t.appendRecord({n, texto}); }
    QList<int> ordem() const
    {
        QList<int> out;
        for (int r = 0; r < t.recordCount(); ++r)
            out << t.valueAt(r, 0).toInt();
        return out;
    }
    QStringList textos() const
    {
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r)
            out << t.valueAt(r, 1).toString();
        return out;
    }
};

} // namespace

// A sorted table takes each posted row at its place, equal keys keeping the order they came in (as a
// stable sort would), and its grid is told of single rows rather than of a new table each time.
TEST(SortedTable, PostedRowsTakeTheirPlaceAndTheModelSeesRowsNotResets)
{
    Tabela x;
    QAbstractItemModelTester tester(x.painel.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    x.t.setIndexFieldNames("N");
    QSignalSpy resets(x.painel.grid()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inseridas(x.painel.grid()->model(), &QAbstractItemModel::rowsInserted);
    struct Caso {
        int n;
        const char* texto;
    };
    const Caso casos[] = {{5, "a"}, {1, "b"}, {5, "c"}, {3, "d"}, {9, "e"}, {1, "f"}, {5, "g"}};
    for (const Caso& k : casos) {
        x.linha(k.n, k.texto);
        EXPECT_EQ(x.t.fieldByName("T").asString(), k.texto) << "the posted row is the current one";
    }
    EXPECT_EQ(x.ordem(), (QList<int>{1, 1, 3, 5, 5, 5, 9}));
    EXPECT_EQ(x.textos(), (QStringList{"b", "f", "d", "a", "c", "g", "e"}));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inseridas.size(), 7);

    // An edit that keeps the row's place changes one row; one that changes its key moves it among the
    // rows equal to its new key after those that stood before it.
    ASSERT_TRUE(x.t.locate("T", "d"));
    x.t.edit();
    x.t.setValue("T", "D");
    x.t.post();
    EXPECT_EQ(resets.size(), 0);
    ASSERT_TRUE(x.t.locate("T", "b"));
    x.t.edit();
    x.t.setValue("N", 5);
    x.t.post();
    EXPECT_EQ(x.textos(), (QStringList{"f", "D", "b", "a", "c", "g", "e"}));
    EXPECT_EQ(x.t.fieldByName("T").asString(), "b");
    ASSERT_TRUE(x.t.locate("T", "e"));
    x.t.edit();
    x.t.setValue("N", 5);
    x.t.post();
    EXPECT_EQ(x.textos(), (QStringList{"f", "D", "b", "a", "c", "g", "e"}));

    // The same order as sorting the whole table again.
    x.t.setIndexFieldNames("");
    x.t.setIndexFieldNames("N");
    EXPECT_EQ(x.ordem(), (QList<int>{1, 3, 5, 5, 5, 5, 5}));
}

// While a screen fills or changes rows in a loop with the grid suspended, the grid neither follows nor
// counts them; it shows every row, the current one and the count once, when the last suspension ends.
TEST(SuspendedGrid, CatchesUpOnceWhenTheLastSuspensionEnds)
{
    Tabela x;
    DBGrid* g = x.painel.grid();
    QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    x.linha(1, "um");
    x.painel.updateCount();
    QSignalSpy inseridas(g->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(g->model(), &QAbstractItemModel::modelReset);
    {
        ControlsDisabled fora(&x.t);
        {
            ControlsDisabled dentro(&x.t);   // suspensions nest
            for (int i = 2; i <= 500; ++i)
                x.linha(i, QString::number(i));
        }
        EXPECT_TRUE(x.t.controlsDisabled());
        x.t.first();
        x.t.remove();
        x.painel.updateCount();
        EXPECT_EQ(x.painel.countLabel()->text(), "1 registro(s)") << "counted while suspended";
        EXPECT_EQ(g->model()->rowCount(), 1);
        QApplication::processEvents();
    }
    EXPECT_EQ(inseridas.size(), 0);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(g->model()->rowCount(), 499);
    EXPECT_EQ(g->currentIndex().row(), x.t.row());
    EXPECT_EQ(x.painel.countLabel()->text(), "499 registro(s)");
    EXPECT_EQ(g->model()->data(g->model()->index(0, 0)).toString(), "2");
}

// Rows appended without a suspension are still shown one by one; the grid moves to the last of them
// when the window's messages pass, and a move of the dataset is followed at once.
TEST(SuspendedGrid, AppendedRowsAreFollowedOnceAndMovesAtOnce)
{
    Tabela x;
    DBGrid* g = x.painel.grid();
    for (int i = 1; i <= 50; ++i)
        x.linha(i, QString::number(i));
    EXPECT_EQ(g->model()->rowCount(), 50);
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().row(), 49);
    x.t.setRow(10);
    EXPECT_EQ(g->currentIndex().row(), 10);
    // Choosing a row in the grid moves the dataset.
    g->setCurrentIndex(g->model()->index(20, 1));
    EXPECT_EQ(x.t.row(), 20);
}

// How column widths follow the rows: a grid that grows row by row widens a column its new cells no longer fit
// (never narrower); one measured on request keeps its widths when all its rows are replaced.
TEST(DBGrid, ColumnsFollowNewRowsOrKeepTheirWidthsAsAsked)
{
    Dataset t;
    t.addFieldDef("N", FieldType::Integer);
    t.addFieldDef("T", FieldType::String, 60);
    t.open();
    DBGrid g;
    g.setDataset(&t);
    g.setColumns({{"N", "N"}, {"T", "T"}, {"N", "Fim"}});
    g.resize(800, 300);
    g.show();
    const int vazia = g.columnWidth(1);
    const QString longo = QStringLiteral("um texto bem mais largo que o título da coluna");

    t.appendRecord({1, longo});
    QApplication::processEvents();
    EXPECT_EQ(g.columnWidth(1), vazia) << "off by default: the grid keeps what it measured";

    g.setWidenForNewRows(true);
    t.appendRecord({2, longo});
    QApplication::processEvents();
    const int larga = g.columnWidth(1);
    EXPECT_GE(larga, g.sizeHintForIndex(g.model()->index(1, 1)).width());
    t.appendRecord({3, "x"});
    t.edit();
    t.fieldByName("T").setValue("y");
    t.post();
    QApplication::processEvents();
    EXPECT_EQ(g.columnWidth(1), larga) << "a narrower row never narrows the column";

    g.setColumnFit(DBGrid::ColumnFit::OnRequest);
    g.setColumnWidth(1, 123);
    t.setRows({{4, longo + longo}});
    EXPECT_EQ(g.columnWidth(1), 123) << "replaced rows keep the widths until asked";
    g.fitColumns();
    EXPECT_GT(g.columnWidth(1), 123);
}
