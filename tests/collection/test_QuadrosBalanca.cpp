/*
 * Tests Montador, which assembles scale readings from serial bytes according to each Modelo, and
 * LeiturasRFID, which assembles chip numbers from a reader. Every frame case is fed three ways:
 * whole, split at every byte, and one byte at a time. Getting the same readings each way shows
 * that partial frames carry over between calls to alimentar. descartados and descartadas count
 * dropped frames. Other tests bound the pending buffer and check that model names round-trip.
 */
#include "collection/LeiturasRFID.h"
#include "collection/QuadrosBalanca.h"
#include <gtest/gtest.h>
#include <ostream>

using namespace QuadrosBalanca;

namespace QuadrosBalanca {
// Lets gtest print a reading as its weight and settled flag in failure messages; it is found by
// argument lookup in QuadrosBalanca.
inline void PrintTo(const Leitura& l, std::ostream* os) { *os << l.peso << (l.estavel ? " E" : " instável"); }
} // namespace QuadrosBalanca

namespace {

struct Caso {
    const char* descricao;
    Modelo modelo;
    QByteArray bytes;
    QList<Leitura> leituras;
    int descartados;
};

// Expected weights truncate the figure: 123.5 gives 123 and 0450.0 gives 450.
Leitura estavel(int p) { return {p, true}; }
Leitura instavel(int p) { return {p, false}; }

// What each model sends, settled and unsettled, and what a broken frame looks like.
const Caso kCasos[] = {
    {"TruTest: one frame", Modelo::TruTest, "[123.5]\r\n", {estavel(123)}, 0},
    {"TruTest: two frames in a row", Modelo::TruTest, "[123.5]\r\n[0450.0]\r\n", {estavel(123), estavel(450)}, 0},
    {"TruTest: a frame cut by the next is dropped", Modelo::TruTest, "[12[345.0]\r\n", {estavel(345)}, 1},
    {"TruTest: the tail of a frame begun before the port opened", Modelo::TruTest, "5.0]\r\n[77]", {estavel(77)}, 1},
    {"TruTest: no digits", Modelo::TruTest, "[  .5]", {}, 1},
    {"TruTest: a negative weight is no weighing", Modelo::TruTest, "[-12.0]", {}, 1},
    {"TruTest: more digits than the weight box takes", Modelo::TruTest, "[1234567]", {}, 1},
    {"ACR 1500: settled", Modelo::Acr1500, ">>> +00123.5;E\r\n", {estavel(123)}, 0},
    {"ACR 1500: unsettled", Modelo::Acr1500, ">>> +00123.5;M\r\n", {instavel(123)}, 0},
    {"ACR 1500: not a whole number", Modelo::Acr1500, ">>> +0x12.5;E", {}, 1},
    {"ACR 1500: a frame cut by the next", Modelo::Acr1500, ">>> +001>>> +00200;E", {estavel(200)}, 1},
    {"ACR 1500: junk before the start", Modelo::Acr1500, "lixo>>> 300;E", {estavel(300)}, 1},
    {"RUD500: one frame", Modelo::Rud500, "(  0345.0)\r\n", {estavel(345)}, 0},
    {"RUD500: without the opening bracket", Modelo::Rud500, "0345.0)\r\n0346.0)", {estavel(345), estavel(346)}, 0},
    {"RUD500: a frame cut by the next", Modelo::Rud500, "(034(0346.0)", {estavel(346)}, 1},
    {"RUD500: no digits", Modelo::Rud500, "( .0)", {}, 1},
    {"KM3: one line", Modelo::Km3, "123.5kg\r\n", {estavel(123)}, 0},
    {"KM3: a figure without its point", Modelo::Km3, "123kg\r\n", {}, 1},
    {"KM3: a line without a unit", Modelo::Km3, "123.5\r\n88.0kg\r\n", {estavel(88)}, 1},
    {"MGR4000: after four blanks", Modelo::Mgr4000, "P:    0512.0kg\r\n", {estavel(512)}, 0},
    {"MGR4000: no run of blanks", Modelo::Mgr4000, "77.0kg\r\n", {estavel(77)}, 0},
    {"MGR4000: a figure that is not a number", Modelo::Mgr4000, "P:    5x2.0kg\r\n", {}, 1},
    {"BeckHauser: settled, then moving", Modelo::Beckhauser, "0450;x;y;E\r\n0452;x;y;M\r\n",
     {estavel(450), instavel(452)}, 0},
    {"BeckHauser: frames back to back", Modelo::Beckhauser, "0450;x;y;E0452;x;y;M", {estavel(450), instavel(452)}, 0},
    {"BeckHauser: fields after the state", Modelo::Beckhauser, "0450;x;y;E;1;2\r\n0451;a;b;E",
     {estavel(450), estavel(451)}, 0},
    {"BeckHauser: a line with fewer fields is not settled", Modelo::Beckhauser, "0450;x\r\n", {instavel(450)}, 0},
    {"BeckHauser: a weight that is not a number never becomes the last one", Modelo::Beckhauser, "04a0;x;y;E\r\n",
     {}, 1},
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.descricao; }

class CasosQuadros : public ::testing::TestWithParam<Caso> {};

} // namespace

// Whole, and cut at every byte: the same readings and the same dropped frames.
TEST_P(CasosQuadros, SameReadingsWholeAndCutAtEveryByte)
{
    const Caso& c = GetParam();
    {
        Montador m(c.modelo);
        EXPECT_EQ(m.alimentar(c.bytes), c.leituras) << "whole";
        EXPECT_EQ(m.descartados(), c.descartados) << "whole";
    }
    // Every cut from 1 to size-1 uses a fresh Montador whose two calls must give the whole-feed
    // readings and discard count.
    for (int corte = 1; corte < c.bytes.size(); ++corte) {
        Montador m(c.modelo);
        QList<Leitura> l = m.alimentar(QByteArrayView(c.bytes).first(corte));
        l += m.alimentar(QByteArrayView(c.bytes).sliced(corte));
        EXPECT_EQ(l, c.leituras) << "cut after " << corte;
        EXPECT_EQ(m.descartados(), c.descartados) << "cut after " << corte;
    }
    Montador m(c.modelo);
    QList<Leitura> l;
    // Byte-by-byte feeding checks readings only, not the discard count.
    for (char ch : c.bytes)
        l += m.alimentar(QByteArrayView(&ch, 1));
    EXPECT_EQ(l, c.leituras) << "byte by byte";
}

// Tests are named by index, because gtest names allow only letters, digits and underscores, which
// the descriptions do not keep to.
INSTANTIATE_TEST_SUITE_P(Modelos, CasosQuadros, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return "caso" + std::to_string(i.index); });

// A scale that never ends its frame does not make the buffer grow: the frame is dropped at its bound and the
// next one is read.
TEST(QuadrosBalanca, AFrameWithoutEndIsDroppedAtItsBound)
{
    // Each model gets its opening marker followed by 1000 digits and no end, so pending must stay
    // within kMaxQuadro with at least one discard.
    for (Modelo m : {Modelo::TruTest, Modelo::Rud500, Modelo::Km3, Modelo::Mgr4000, Modelo::Acr1500,
                     Modelo::Beckhauser}) {
        Montador mont(m);
        const QByteArray abertura = m == Modelo::TruTest ? "[" : m == Modelo::Acr1500 ? ">>> " : "";
        mont.alimentar(abertura + QByteArray(1000, '1'));
        EXPECT_LE(mont.pendente().size(), kMaxQuadro) << nome(m).toStdString();
        EXPECT_GE(mont.descartados(), 1) << nome(m).toStdString();
    }
}

TEST(QuadrosBalanca, ModelNamesAsTheWindowKeepsThem)
{
    for (Modelo m : {Modelo::Beckhauser, Modelo::TruTest, Modelo::Rud500, Modelo::Km3, Modelo::Mgr4000,
                     Modelo::Acr1500})
        EXPECT_EQ(modeloDoNome(nome(m)), m);
    EXPECT_EQ(nome(Modelo::Acr1500), QString("ACR 1500"));
    // An empty name maps to Nenhum, and a Montador for Nenhum produces no readings even from a
    // valid frame.
    EXPECT_EQ(modeloDoNome(""), Modelo::Nenhum);
    EXPECT_TRUE(Montador(Modelo::Nenhum).alimentar("[123]").isEmpty());
}

// --- the RFID reader

namespace {
QStringList chips(const QList<LeiturasRFID::Leitura>& l)
{
    QStringList s;
    for (const auto& x : l)
        s << (x.completa() ? x.chip : "incompleta:" + x.lido);
    return s;
}
} // namespace

TEST(LeiturasRFID, ReadingsJoinedAcrossReadsAndSplitWithinOne)
{
    // Cuts run from 0 to size inclusive, so an empty first or second feed is covered too.
    // Non-digits are skipped, and only the first fifteen digits are kept. Eleven digits give an
    // incomplete reading counted as dropped. Byte 0x02 restarts the reading and drops "98200", and
    // 0x03 ends one.
    struct {
        const char* descricao;
        QByteArray bytes;
        QStringList esperado;
        int descartadas;
    } casos[] = {
        {"one reading", "982000123456789\r\n", {"982000123456789"}, 0},
        {"two readings", "982000123456789\r\n982000123456780\r\n", {"982000123456789", "982000123456780"}, 0},
        {"blanks and letters are left out", "982 000123456789\r\n", {"982000123456789"}, 0},
        {"letters", "LA982000123456789\n", {"982000123456789"}, 0},
        {"seventeen digits: the first fifteen", "98200012345678912\r", {"982000123456789"}, 0},
        {"too short", "98200012345\r\n", {"incompleta:98200012345"}, 1},
        {"a reading cut by a new start", "98200\x02" "982000123456789\x03", {"982000123456789"}, 1},
        {"bare line breaks", "\r\n\r\n", {}, 0},
    };
    for (const auto& c : casos) {
        for (int corte = 0; corte <= c.bytes.size(); ++corte) {
            LeiturasRFID r;
            QList<LeiturasRFID::Leitura> l = r.alimentar(QByteArrayView(c.bytes).first(corte));
            l += r.alimentar(QByteArrayView(c.bytes).sliced(corte));
            EXPECT_EQ(chips(l), c.esperado) << c.descricao << ", cut after " << corte;
            EXPECT_EQ(r.descartadas(), c.descartadas) << c.descricao;
        }
    }
}

// A reader that sends no line break: its reading ends when it falls silent.
TEST(LeiturasRFID, ReadingWithoutLineBreakEndsOnSilence)
{
    LeiturasRFID r;
    EXPECT_TRUE(r.alimentar("9820001234").isEmpty());
    EXPECT_TRUE(r.alimentar("56789").isEmpty());
    // With no line break the digits stay pending, and concluirPendente turns them into a reading
    // once. A second call returns nothing.
    EXPECT_TRUE(r.temPendente());
    EXPECT_EQ(chips(r.concluirPendente()), QStringList{"982000123456789"});
    EXPECT_FALSE(r.temPendente());
    EXPECT_TRUE(r.concluirPendente().isEmpty());
}

TEST(LeiturasRFID, EndlessReadingIsDroppedAtItsBound)
{
    LeiturasRFID r;
    EXPECT_TRUE(r.alimentar(QByteArray(10000, '7')).isEmpty());
    EXPECT_GE(r.descartadas(), 1);
    // After the bound drops the endless digits, the line break yields no reading from them, and
    // the next chip reads normally.
    EXPECT_EQ(chips(r.alimentar("\r\n982000123456789\r\n")), QStringList{"982000123456789"});
}
