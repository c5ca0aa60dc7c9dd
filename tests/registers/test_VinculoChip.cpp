// The chip linking rule: a chip and a number each end with one active link, earlier links stay as history.
#include "RebanhoTeste.h"
#include "registers/VinculoChip.h"

using rebanho::numero;

namespace {

struct Link {
    QString chip;
    qint64 nro;
    QString ativo;
    bool operator==(const Link& o) const { return chip == o.chip && nro == o.nro && ativo == o.ativo; }
};

void PrintTo(const Link& l, std::ostream* os) { *os << l.chip.toStdString() << "->" << l.nro << " " << l.ativo.toStdString(); }

QList<Link> links(FbConnection& c)
{
    QList<Link> r;
    for (const QVariantList& l : c.rows("select rfid, nro_sisbov, ativo from rfid_sisbov order by id"))
        r << Link{l[0].toString(), l[1].toLongLong(), l[2].toString()};
    return r;
}

const QString kChipA = "900000000000001";
const QString kChipB = "900000000000002";

} // namespace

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
    for (const auto& c : casos) {
        const auto r = VinculoChip::normalizar(QString::fromUtf8(c.texto));
        if (c.esperado)
            EXPECT_EQ(r.value_or("<refused>"), QString(c.esperado)) << c.texto;
        else
            EXPECT_FALSE(r.has_value()) << c.texto;
    }
}

class VinculoChipTest : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 3; ++n)
            rebanho::animal(c, n);
    }
};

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

TEST_F(VinculoChipTest, ChipMovedToAnotherNumberLeavesBothEarlierLinksInactive)
{
    VinculoChip::vincular(c, kChipA, numero(1));   // chip A on animal 1
    VinculoChip::vincular(c, kChipB, numero(2));   // animal 2 had chip B
    const auto r = VinculoChip::vincular(c, kChipA, numero(2));
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.desativados, 2);
    EXPECT_EQ(links(c), (QList<Link>{{kChipA, numero(1), "N"}, {kChipB, numero(2), "N"}, {kChipA, numero(2), "S"}}));
}

TEST_F(VinculoChipTest, TheSameLinkAgainAddsNoHistory)
{
    VinculoChip::vincular(c, kChipA, numero(1));
    const auto r = VinculoChip::vincular(c, kChipA, numero(1));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(links(c), (QList<Link>{{kChipA, numero(1), "S"}}));
}

TEST_F(VinculoChipTest, UnregisteredNumberIsRefusedBeforeAnyLinkChanges)
{
    VinculoChip::vincular(c, kChipA, numero(1));
    const QList<Link> antes = links(c);
    EXPECT_THROW(VinculoChip::vincular(c, kChipA, numero(9)), DbError);
    EXPECT_EQ(links(c), antes);
}

TEST_F(VinculoChipTest, ChipThatIsNotFifteenDigitsIsRefused)
{
    for (const QString& chip : {QString("12"), QString("90000000000000A"), QString()})
        EXPECT_THROW(VinculoChip::vincular(c, chip, numero(1)), DbError) << chip.toStdString();
    EXPECT_TRUE(links(c).isEmpty());
}
