#include "collection/ColetaTeste.h"
#include "collection/devices/ChipColeta.h"
#include "data/DbError.h"
#include <gtest/gtest.h>

using namespace coleta;

namespace {

const QString kChipA = "982000000000001";
const QString kChipB = "982000000000002";

// The active links as chip -> animal number.
QMap<QString, qint64> ativos(FbConnection& c)
{
    QMap<QString, qint64> m;
    for (const auto& r : c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S'"))
        m.insert(r.at(0).toString(), r.at(1).toLongLong());
    return m;
}

QVariantList marcas(FbConnection& c, qint64 id)
{
    return c.rows("select rfid_lido_nro, rfid_vinculado, rfid_lido from coleta_animais where id = :i", {{"i", id}})
        .value(0);
}

} // namespace

// Linking at the chute moves a chip that was on another animal and replaces the animal's earlier chip; the
// replaced links stay as history, and the rows read are marked.
TEST(ChipColeta, LinkMovesTheChipAndReplacesTheAnimalsOldOne)
{
    Fixture f;
    FbConnection& c = f.conn();
    animais(c, 1, 2);
    const int id = novaColeta(c, QDate(2024, 3, 10));
    const qint64 l1 = linha(c, id, 1);
    const qint64 l2 = linha(c, id, 2);

    EXPECT_TRUE(ChipColeta::vincularNaLinha(c, l1, kChipA).gravado);
    EXPECT_EQ(ativos(c), (QMap<QString, qint64>{{kChipA, numero(1)}}));
    EXPECT_EQ(marcas(c, l1), (QVariantList{kChipA, "S", "S"}));

    // The same chip on animal 2: animal 1 is left without an active chip.
    ChipColeta::vincularNaLinha(c, l2, kChipA);
    EXPECT_EQ(ativos(c), (QMap<QString, qint64>{{kChipA, numero(2)}}));
    // A second chip on animal 2: only the new one is active.
    ChipColeta::vincularNaLinha(c, l2, kChipB);
    EXPECT_EQ(ativos(c), (QMap<QString, qint64>{{kChipB, numero(2)}}));
    EXPECT_EQ(marcas(c, l2), (QVariantList{kChipB, "S", "S"}));
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov where ativo = 'N'").toInt(), 2);
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov where id_coleta = :i", {{"i", id}}).toInt(), 3);
}

// A chip that is not 15 digits, or a row that is gone, changes nothing.
TEST(ChipColeta, RefusedLinkChangesNothing)
{
    Fixture f;
    FbConnection& c = f.conn();
    animais(c, 1, 1);
    const int id = novaColeta(c, QDate(2024, 3, 10));
    const qint64 l1 = linha(c, id, 1);
    ChipColeta::vincularNaLinha(c, l1, kChipA);
    for (const QString& chip : {QString("98200000000000"), QString("9820000000000011"), QString("98200000000000x")})
        EXPECT_THROW(ChipColeta::vincularNaLinha(c, l1, chip), DbError) << chip.toStdString();
    EXPECT_THROW(ChipColeta::vincularNaLinha(c, l1 + 1000, kChipB), DbError);
    EXPECT_EQ(ativos(c), (QMap<QString, qint64>{{kChipA, numero(1)}}));
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov").toInt(), 1);
    EXPECT_EQ(marcas(c, l1), (QVariantList{kChipA, "S", "S"}));
}
