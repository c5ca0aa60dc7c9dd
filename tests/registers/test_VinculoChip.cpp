// The chip linking rule: a chip and a number each end with one active link, earlier links stay as history.
#include "RebanhoTeste.h"
#include "registers/VinculoChip.h"
#include "registers/animals/PesquisaAnimais.h"
#include <algorithm>

using rebanho::numero;

namespace {

// One row of rfid_sisbov cut down to chip, number and active flag; equality compares all three, so
// whole link lists can be compared with EXPECT_EQ.
struct Link {
    QString chip;
    qint64 nro;
    QString ativo;
    bool operator==(const Link& o) const { return chip == o.chip && nro == o.nro && ativo == o.ativo; }
};

// Lets googletest print a failing Link as "chip->number flag", so a mismatched list reads as the
// links it holds.
void PrintTo(const Link& l, std::ostream* os) { *os << l.chip.toStdString() << "->" << l.nro << " " << l.ativo.toStdString(); }

// Reads every link ordered by id, so the list follows the order the links were written and earlier
// history comes first in each comparison.
QList<Link> links(FbConnection& c)
{
    QList<Link> r;
    for (const QVariantList& l : c.rows("select rfid, nro_sisbov, ativo from rfid_sisbov order by id"))
        r << Link{l[0].toString(), l[1].toLongLong(), l[2].toString()};
    return r;
}

// Two fifteen-digit chips that differ only in their last digit; the case table below maps "A" and
// "B" to them.
const QString kChipA = "900000000000001";
const QString kChipB = "900000000000002";

} // namespace

// The rule these cases pin down: surrounding spaces are trimmed and a run of up to fifteen digits
// is left-padded with zeros, e.g. "  12 " becomes 000000000000012. Empty or blank text, sixteen
// digits, a letter, a sign, an exponent or an inner space are refused.
TEST(VinculoChip, ChipTextBecomesFifteenDigitsWithLeadingZerosKept)
{
    const struct {
        const char* texto;
        const char* esperado;   // nullptr: refused
    } casos[] = {
        {"900000000000001", "900000000000001"},
        {"76123456789012", "076123456789012"},   // a workbook cell that held it as a number
        {"  12 ", "000000000000012"},
        {"000000000000000", "000000000000000"},
        {"", nullptr},
        {"   ", nullptr},
        {"1234567890123456", nullptr},            // 16 digits
        {"98400000000000A", nullptr},
        {"-12", nullptr},
        {"9.84E+14", nullptr},
        {"984 000000000001", nullptr},
    };
    // value_or turns an unexpected refusal into a readable "<refused>" in the failure message
    // instead of an empty optional.
    for (const auto& c : casos) {
        const auto r = VinculoChip::normalizar(QString::fromUtf8(c.texto));
        if (c.esperado)
            EXPECT_EQ(r.value_or("<refused>"), QString(c.esperado)) << c.texto;
        else
            EXPECT_FALSE(r.has_value()) << c.texto;
    }
}

// Each test starts from a fresh program database with animals 1 to 3 added through the rebanho
// helpers; numero(n) gives the number of animal n.
class VinculoChipTest : public ::testing::Test {
protected:
    ProgramFixture p;
    // Initialised from p, which is declared first, so the connection exists before c binds to it;
    // swapping the two members would bind c too early.
    FbConnection& c = p.conn();
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 3; ++n)
            rebanho::animal(c, n);
    }
};

// The third argument becomes id_coleta, and manejo is six digits of the number taken from index 8
// onward, as mid(8, 6) shows.
TEST_F(VinculoChipTest, FirstLinkIsWrittenActiveWithTheManagementNumberAndCollection)
{
    const auto r = VinculoChip::vincular(c, kChipA, numero(1), 77);
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.desativados, 0);
    const auto l = c.rows("select rfid, nro_sisbov, ativo, id_coleta, manejo, datahora from rfid_sisbov");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toString(), kChipA);
    EXPECT_EQ(l[0][1].toLongLong(), numero(1));
    EXPECT_EQ(l[0][2].toString(), "S");
    EXPECT_EQ(l[0][3].toInt(), 77);
    EXPECT_EQ(l[0][4].toString(), QString::number(numero(1)).mid(8, 6));
    EXPECT_FALSE(l[0][5].isNull());
}

// Moving chip A to number 2 deactivates two links: A's link on 1 and 2's own link to chip B. The
// new link is appended active, so desativados is 2 and the history keeps all three rows.
TEST_F(VinculoChipTest, ChipMovedToAnotherNumberLeavesBothEarlierLinksInactive)
{
    VinculoChip::vincular(c, kChipA, numero(1));   // chip A on animal 1
    VinculoChip::vincular(c, kChipB, numero(2));   // animal 2 had chip B
    const auto r = VinculoChip::vincular(c, kChipA, numero(2));
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.desativados, 2);
    EXPECT_EQ(links(c), (QList<Link>{{kChipA, numero(1), "N"}, {kChipB, numero(2), "N"}, {kChipA, numero(2), "S"}}));
}

// Repeating the active link reports gravado false and writes no second row.
TEST_F(VinculoChipTest, TheSameLinkAgainAddsNoHistory)
{
    VinculoChip::vincular(c, kChipA, numero(1));
    const auto r = VinculoChip::vincular(c, kChipA, numero(1));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(links(c), (QList<Link>{{kChipA, numero(1), "S"}}));
}

// Number 9 was never added, so vincular throws and the existing links are compared whole to prove
// nothing changed first.
TEST_F(VinculoChipTest, UnregisteredNumberIsRefusedBeforeAnyLinkChanges)
{
    VinculoChip::vincular(c, kChipA, numero(1));
    const QList<Link> antes = links(c);
    EXPECT_THROW(VinculoChip::vincular(c, kChipA, numero(9)), DbError);
    EXPECT_EQ(links(c), antes);
}

// Short, lettered and empty chips each throw DbError, and no link is written for any of them.
TEST_F(VinculoChipTest, ChipThatIsNotFifteenDigitsIsRefused)
{
    for (const QString& chip : {QString("12"), QString("90000000000000A"), QString()})
        EXPECT_THROW(VinculoChip::vincular(c, chip, numero(1)), DbError) << chip.toStdString();
    EXPECT_TRUE(links(c).isEmpty());
}

// What undoing the links of a collection gives back: a table of chip histories, each made through the linking
// routine, then the links of some numbers in collection 7 undone; the links left active are compared whole.
namespace {

// One vincular call of a case table: chip is "A" or "B", n the animal whose number is linked.
struct Passo {
    const char* chip;
    int n;
    int coleta;   // 0: none
};

// Clears the list table through prepararTabelaLista, then writes the numbers and undoes collection
// coleta for the numbers in that table within one transaction. The result is copied to r only when
// r is given.
void desfazer(FbConnection& c, const QList<int>& ns, int coleta, VinculoChip::Desfeitos* r = nullptr)
{
    PesquisaAnimais::prepararTabelaLista(c);
    Transaction tx(c);
    QList<qint64> numeros;
    for (int n : ns)
        numeros << numero(n);
    PesquisaAnimais::gravarLista(c, numeros);
    const VinculoChip::Desfeitos d =
        VinculoChip::desfazerDaColeta(c, QLatin1String(PesquisaAnimais::kTabelaLista), coleta);
    tx.commit();
    if (r)
        *r = d;
}

// The links still flagged "S", kept in id order.
QList<Link> ativos(FbConnection& c)
{
    QList<Link> r;
    for (const Link& l : links(c))
        if (l.ativo == "S")
            r << l;
    return r;
}

} // namespace

// The third link remembers ids[0] (A's link on 1, the chip it took) and ids[1] (B's link on 2, the
// chip it replaced). The fourth remembers nothing because B's link was already inactive and 3 had
// no chip.
TEST_F(VinculoChipTest, ALinkRemembersTheLinksOfItsChipAndOfItsNumberThatItReplaced)
{
    VinculoChip::vincular(c, kChipA, numero(1));
    VinculoChip::vincular(c, kChipB, numero(2));
    VinculoChip::vincular(c, kChipA, numero(2));   // takes A from 1, and replaces 2's own chip B
    VinculoChip::vincular(c, kChipB, numero(3));   // B was no one's active chip any more
    const QList<QVariantList> ids = c.rows("select id from rfid_sisbov order by id");
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(c.rows("select id_anterior_chip, id_anterior_numero from rfid_sisbov order by id"),
              (QList<QVariantList>{{QVariant(), QVariant()},
                                   {QVariant(), QVariant()},
                                   {ids[0][0], ids[1][0]},
                                   {QVariant(), QVariant()}}));
}

TEST_F(VinculoChipTest, UndoingAnotherCollectionsLinksGivesEachChipBackToItsFormerAnimal)
{
    // Animals 4 and 5 are needed by the cases that move a chip to 4 or keep B on 5.
    for (int n = 4; n <= 5; ++n)
        rebanho::animal(c, n);
    const struct Caso {
        const char* nome;
        QList<Passo> passos;
        QList<int> desfeitos;   // numbers whose links of collection 7 are undone
        QList<Link> ativos;     // the active links afterwards
        int devolvidos;
    } casos[] = {
        {"the chip goes back to the animal it was taken from",
         {{"A", 1, 0}, {"A", 2, 7}}, {2}, {{kChipA, numero(1), "S"}}, 1},
        {"taken twice in the collection, it goes back to the first animal",
         {{"A", 1, 0}, {"A", 2, 7}, {"A", 3, 7}}, {2, 3}, {{kChipA, numero(1), "S"}}, 1},
        {"undoing the last taker gives it to the one before",
         {{"A", 1, 0}, {"A", 2, 7}, {"A", 3, 7}}, {3}, {{kChipA, numero(2), "S"}}, 1},
        {"a taker that passed the chip on gives nothing back",
         {{"A", 1, 0}, {"A", 2, 7}, {"A", 3, 7}}, {2}, {{kChipA, numero(3), "S"}}, 0},
        {"an animal that has another chip by now keeps it",
         {{"A", 1, 0}, {"A", 2, 7}, {"B", 1, 0}}, {2}, {{kChipB, numero(1), "S"}}, 0},
        {"a chip moved on outside the collection stays where it is",
         {{"A", 1, 0}, {"A", 2, 7}, {"A", 4, 8}}, {2}, {{kChipA, numero(4), "S"}}, 0},
        {"links of other collections on the same number stay",
         {{"A", 1, 0}, {"A", 2, 8}, {"B", 2, 7}}, {2}, {{kChipA, numero(2), "S"}}, 1},
        {"two earlier links compete for one animal: the newer comes back",
         {{"A", 1, 0}, {"A", 2, 7}, {"B", 1, 0}, {"B", 3, 7}}, {2, 3}, {{kChipB, numero(1), "S"}}, 1},
        {"chips of other numbers are left alone",
         {{"A", 1, 0}, {"B", 5, 0}, {"A", 2, 7}}, {2}, {{kChipB, numero(5), "S"}, {kChipA, numero(1), "S"}}, 1},
    };
    // Each case starts with an empty link table and replays its steps; a collection of 0 is passed
    // as a null QVariant.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        c.execute("delete from rfid_sisbov");
        for (const Passo& p : k.passos)
            VinculoChip::vincular(c, QString::fromLatin1(p.chip) == "A" ? kChipA : kChipB, numero(p.n),
                                  p.coleta ? QVariant(p.coleta) : QVariant());
        // Counted before the undo so excluidos can be checked as the drop in collection-7 links.
        const int daColeta = c.scalar("select count(*) from rfid_sisbov where id_coleta = 7").toInt();
        VinculoChip::Desfeitos r;
        desfazer(c, k.desfeitos, 7, &r);
        QList<Link> esperados = k.ativos;
        // Both sides are sorted by number because only which links end active is compared, not
        // their order.
        std::sort(esperados.begin(), esperados.end(), [](const Link& a, const Link& b) { return a.nro < b.nro; });
        QList<Link> vistos = ativos(c);
        std::sort(vistos.begin(), vistos.end(), [](const Link& a, const Link& b) { return a.nro < b.nro; });
        EXPECT_EQ(vistos, esperados);
        EXPECT_EQ(r.devolvidos, k.devolvidos);
        EXPECT_EQ(r.excluidos,
                  daColeta - c.scalar("select count(*) from rfid_sisbov where id_coleta = 7").toInt());
        // No collection-7 link may remain on any number written to the list table.
        EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov r join pesquisa_lista t on t.nro_sisbov = r.nro_sisbov "
                           "where r.id_coleta = 7")
                      .toInt(),
                  0);
    }
}

// A link undone while a later one remembers it: the later one then remembers what it had replaced, so undoing
// it in turn still gives the chip back to its first animal. The same holds when one link is deleted alone.
TEST_F(VinculoChipTest, ALaterLinkOfAnUndoneOneRemembersWhatTheUndoneOneReplaced)
{
    // Runs twice, removing the middle link either alone through excluir or by undoing collection 7
    // for number 2; both must leave the same memory behind.
    for (const bool sozinho : {false, true}) {
        SCOPED_TRACE(sozinho ? "one link deleted" : "a collection's links undone");
        c.execute("delete from rfid_sisbov");
        VinculoChip::vincular(c, kChipA, numero(1));
        VinculoChip::vincular(c, kChipA, numero(2), 7);
        VinculoChip::vincular(c, kChipA, numero(3), 8);
        const QVariant primeiro = c.scalar("select id from rfid_sisbov where nro_sisbov = :n", {{"n", numero(1)}});
        if (sozinho)
            VinculoChip::excluir(c, c.scalar("select id from rfid_sisbov where nro_sisbov = :n", {{"n", numero(2)}}));
        else
            desfazer(c, {2}, 7);
        EXPECT_EQ(ativos(c), (QList<Link>{{kChipA, numero(3), "S"}}));
        // The link on 3 now remembers the link on 1, so undoing collection 8 next hands chip A
        // back to animal 1.
        EXPECT_EQ(c.scalar("select id_anterior_chip from rfid_sisbov where nro_sisbov = :n", {{"n", numero(3)}}),
                  primeiro);
        desfazer(c, {3}, 8);
        EXPECT_EQ(ativos(c), (QList<Link>{{kChipA, numero(1), "S"}}));
    }
}

// Links written before they remembered anything give nothing back.
TEST_F(VinculoChipTest, LinksThatRememberNothingAreOnlyDeleted)
{
    VinculoChip::vincular(c, kChipA, numero(1));
    VinculoChip::vincular(c, kChipA, numero(2), 7);
    // Clearing both remembered ids makes the links look like ones written before they remembered
    // anything. The undo then deletes the link on 2, and the link on 1 stays inactive, so nothing
    // is given back.
    c.execute("update rfid_sisbov set id_anterior_chip = null, id_anterior_numero = null");
    VinculoChip::Desfeitos r;
    desfazer(c, {2}, 7, &r);
    EXPECT_EQ(links(c), (QList<Link>{{kChipA, numero(1), "N"}}));
    EXPECT_EQ(r.excluidos, 1);
    EXPECT_EQ(r.devolvidos, 0);
}
