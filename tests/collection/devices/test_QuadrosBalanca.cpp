#include "collection/devices/LeiturasRFID.h"
#include "collection/devices/QuadrosBalanca.h"
#include <gtest/gtest.h>
#include <ostream>

using namespace QuadrosBalanca;

namespace QuadrosBalanca {
inline void PrintTo(const Leitura& l, std::ostream* os) { *os << l.peso << (l.estavel ? " E" : " instável"); }
} // namespace QuadrosBalanca

namespace {

// What the scale sends, in stretches; the line pauses between two stretches (none within one).
struct Caso {
    const char* descricao;
    Modelo modelo;
    QList<QByteArray> trechos;
    QList<Leitura> leituras;
    int descartados;
};

Leitura estavel(int p) { return {p, true}; }
Leitura instavel(int p) { return {p, false}; }

// What each model sends, settled and unsettled; what a broken frame looks like; scraps of a frame followed by a
// whole one, with a pause of the line between them or cut by the next frame's start.
const Caso kCasos[] = {
    {"TruTest: one frame", Modelo::TruTest, {"[123.5]\r\n"}, {estavel(123)}, 0},
    {"TruTest: two frames in a row", Modelo::TruTest, {"[123.5]\r\n[0450.0]\r\n"}, {estavel(123), estavel(450)}, 0},
    {"TruTest: a frame cut by the next is dropped", Modelo::TruTest, {"[12[345.0]\r\n"}, {estavel(345)}, 1},
    {"TruTest: the tail of a frame begun before the port opened", Modelo::TruTest, {"5.0]\r\n[77]"}, {estavel(77)}, 1},
    {"TruTest: no digits", Modelo::TruTest, {"[  .5]"}, {}, 1},
    {"TruTest: a negative weight is no weighing", Modelo::TruTest, {"[-12.0]"}, {}, 1},
    {"TruTest: more digits than the weight box takes", Modelo::TruTest, {"[1234567]"}, {}, 1},
    {"TruTest: two figures in one frame", Modelo::TruTest, {"[12 345.0]"}, {}, 1},
    {"TruTest: a line break inside the brackets", Modelo::TruTest, {"[12\r\n3.5]\r\n[88]"}, {estavel(88)}, 2},
    {"TruTest: a scrap, a pause, a whole frame", Modelo::TruTest, {"[12", "[345.0]\r\n"}, {estavel(345)}, 1},
    {"TruTest: a frame split by a pause is two scraps", Modelo::TruTest, {"[12", "3.5]\r\n"}, {}, 2},
    {"ACR 1500: settled", Modelo::Acr1500, {">>> +00123.5;E\r\n"}, {estavel(123)}, 0},
    {"ACR 1500: unsettled", Modelo::Acr1500, {">>> +00123.5;M\r\n"}, {instavel(123)}, 0},
    {"ACR 1500: not a whole number", Modelo::Acr1500, {">>> +0x12.5;E"}, {}, 1},
    {"ACR 1500: a frame cut by the next", Modelo::Acr1500, {">>> +001>>> +00200;E"}, {estavel(200)}, 1},
    {"ACR 1500: junk before the start", Modelo::Acr1500, {"lixo>>> 300;E"}, {estavel(300)}, 1},
    {"ACR 1500: cut after \";\", the next frame's \">\" is no state", Modelo::Acr1500,
     {">>> +00123.5;>>> +00124.0;E\r\n"}, {estavel(124)}, 1},
    {"ACR 1500: cut after \";\", then a pause", Modelo::Acr1500, {">>> +00123.5;", ">>> +00124.0;E\r\n"},
     {estavel(124)}, 1},
    {"ACR 1500: a frame split by a pause is two scraps", Modelo::Acr1500, {">>> +001", "23.5;E\r\n"}, {}, 2},
    {"ACR 1500: no state letter", Modelo::Acr1500, {">>> +00123.5;\r\n>>> +00125.0;E"}, {estavel(125)}, 1},
    {"RUD500: one frame", Modelo::Rud500, {"(  0345.0)\r\n"}, {estavel(345)}, 0},
    {"RUD500: without the opening bracket", Modelo::Rud500, {"0345.0)\r\n0346.0)"}, {estavel(345), estavel(346)}, 0},
    {"RUD500: a frame cut by the next", Modelo::Rud500, {"(034(0346.0)"}, {estavel(346)}, 1},
    {"RUD500: no digits", Modelo::Rud500, {"( .0)"}, {}, 1},
    {"RUD500: a scrap, a pause, a whole frame", Modelo::Rud500, {"04", "0415.0)\r\n"}, {estavel(415)}, 1},
    {"RUD500: a bracketed scrap, a pause, a whole frame", Modelo::Rud500, {"(  04", "(  0415.0)\r\n"},
     {estavel(415)}, 1},
    {"RUD500: a scrap ended by its line break", Modelo::Rud500, {"04\r\n0415.0)\r\n"}, {estavel(415)}, 1},
    {"KM3: one line", Modelo::Km3, {"123.5kg\r\n"}, {estavel(123)}, 0},
    {"KM3: a figure without its point", Modelo::Km3, {"123kg\r\n"}, {}, 1},
    {"KM3: a line without a unit", Modelo::Km3, {"123.5\r\n88.0kg\r\n"}, {estavel(88)}, 1},
    {"KM3: a scrap, a pause, a whole frame", Modelo::Km3, {"41", "409.0kg\r\n"}, {estavel(409)}, 1},
    {"KM3: a frame split by a pause is two scraps", Modelo::Km3, {"0412", ".5kg\r\n"}, {}, 2},
    {"MGR4000: after four blanks", Modelo::Mgr4000, {"P:    0512.0kg\r\n"}, {estavel(512)}, 0},
    {"MGR4000: no run of blanks", Modelo::Mgr4000, {"77.0kg\r\n"}, {estavel(77)}, 0},
    {"MGR4000: a figure that is not a number", Modelo::Mgr4000, {"P:    5x2.0kg\r\n"}, {}, 1},
    {"MGR4000: a scrap, a pause, a whole frame", Modelo::Mgr4000, {"P:    04", "P:    0415.0kg\r\n"},
     {estavel(415)}, 1},
    {"MGR4000: a scrap run into the next frame", Modelo::Mgr4000, {"P:    04P:    0415.0kg\r\nP:    0416.0kg\r\n"},
     {estavel(416)}, 1},
    {"BeckHauser: settled, then moving", Modelo::Beckhauser, {"0450;x;y;E\r\n0452;x;y;M\r\n"},
     {estavel(450), instavel(452)}, 0},
    {"BeckHauser: frames back to back", Modelo::Beckhauser, {"0450;x;y;E0452;x;y;M"}, {estavel(450), instavel(452)}, 0},
    {"BeckHauser: fields after the state", Modelo::Beckhauser, {"0450;x;y;E;1;2\r\n0451;a;b;E"},
     {estavel(450), estavel(451)}, 0},
    {"BeckHauser: a line with fewer fields is no frame", Modelo::Beckhauser, {"0450;x\r\n"}, {}, 1},
    {"BeckHauser: a weight that is not a number never becomes the last one", Modelo::Beckhauser, {"04a0;x;y;E\r\n"},
     {}, 1},
    {"BeckHauser: a scrap, a pause, a whole frame", Modelo::Beckhauser, {"04", "0415;0;0;E\r\n"}, {estavel(415)}, 1},
    {"BeckHauser: cut before the state, the next weight is no state", Modelo::Beckhauser, {"0450;x;y;0452;x;y;E"},
     {estavel(452)}, 1},
    {"BeckHauser: a frame split by a pause is two scraps", Modelo::Beckhauser, {"0450;x", ";y;E\r\n"}, {}, 2},
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.descricao; }

class CasosQuadros : public ::testing::TestWithParam<Caso> {};

// The stretches with a pause after each but the last; the stretch `cortado` is delivered in two reads, cut
// after `corte` bytes (0: whole).
QList<Leitura> enviar(Montador& m, const QList<QByteArray>& trechos, qsizetype cortado = -1, qsizetype corte = 0)
{
    QList<Leitura> l;
    for (qsizetype i = 0; i < trechos.size(); ++i) {
        if (i > 0)
            m.pausa();
        const QByteArrayView t(trechos[i]);
        if (i == cortado && corte > 0) {
            l += m.alimentar(t.first(corte));
            l += m.alimentar(t.sliced(corte));
        } else {
            l += m.alimentar(t);
        }
    }
    return l;
}

} // namespace

// Whole, cut at every byte, and byte by byte: the same readings and the same dropped frames.
TEST_P(CasosQuadros, SameReadingsWholeAndCutAtEveryByte)
{
    const Caso& c = GetParam();
    {
        Montador m(c.modelo);
        EXPECT_EQ(enviar(m, c.trechos), c.leituras) << "whole";
        EXPECT_EQ(m.descartados(), c.descartados) << "whole";
    }
    for (qsizetype t = 0; t < c.trechos.size(); ++t)
        for (qsizetype corte = 1; corte < c.trechos[t].size(); ++corte) {
            Montador m(c.modelo);
            EXPECT_EQ(enviar(m, c.trechos, t, corte), c.leituras) << "stretch " << t << " cut after " << corte;
            EXPECT_EQ(m.descartados(), c.descartados) << "stretch " << t << " cut after " << corte;
        }
    Montador m(c.modelo);
    QList<Leitura> l;
    for (qsizetype t = 0; t < c.trechos.size(); ++t) {
        if (t > 0)
            m.pausa();
        for (char ch : c.trechos[t])
            l += m.alimentar(QByteArrayView(&ch, 1));
    }
    EXPECT_EQ(l, c.leituras) << "byte by byte";
    EXPECT_EQ(m.descartados(), c.descartados) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(Modelos, CasosQuadros, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return "caso" + std::to_string(i.index); });

// A port opened while the scale was sending: the tail of that frame may look whole ("9.0kg" of "409.0kg"),
// and is skipped up to the first start marker, line break or pause; the frames after it are read.
TEST(QuadrosBalanca, TailOfAFrameBegunBeforeThePortOpenedIsSkipped)
{
    const struct {
        Modelo modelo;
        QByteArray cauda;
        QByteArray quadro;
        int peso;
    } casos[] = {
        {Modelo::Km3, "9.0kg\r\n", "0412.5kg\r\n", 412},
        {Modelo::Mgr4000, "    09.0kg\r\n", "P:    0512.0kg\r\n", 512},
        {Modelo::Rud500, "15.0)", "(  0345.0)\r\n", 345},
        {Modelo::Beckhauser, "15;0;0;E\r\n", "0450;x;y;E\r\n", 450},
        {Modelo::TruTest, "5.0]", "[0123.5]\r\n", 123},
        {Modelo::Acr1500, "15.0;E", ">>> +00321.5;E\r\n", 321},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(nome(c.modelo).toStdString());
        Montador m(c.modelo);
        m.aguardarInicio();
        EXPECT_TRUE(m.alimentar(c.cauda).isEmpty());
        EXPECT_EQ(m.alimentar(c.quadro), QList<Leitura>{estavel(c.peso)});
        EXPECT_EQ(m.descartados(), 0) << "a tail is not a frame that was lost";
        // After a pause the line is at a frame's start again.
        Montador p(c.modelo);
        p.aguardarInicio();
        p.pausa();
        EXPECT_EQ(p.alimentar(c.quadro), QList<Leitura>{estavel(c.peso)});
    }
}

// A scale that never ends its frame does not make the buffer grow: the frame is dropped at its bound, its end
// when it comes is no frame of its own, and the next frame is read.
TEST(QuadrosBalanca, AFrameWithoutEndIsDroppedAtItsBound)
{
    const struct {
        Modelo modelo;
        QByteArray abertura, fim, inteiro;
        int peso;
    } casos[] = {
        {Modelo::TruTest, "[", ".5]", "\r\n[0123.5]", 123},
        {Modelo::Acr1500, ">>> ", ".5;E", "\r\n>>> +00321.5;E", 321},
        {Modelo::Rud500, "(", ".5)", "\r\n(  0345.0)", 345},
        {Modelo::Km3, "", ".5kg", "\r\n0412.5kg", 412},
        {Modelo::Mgr4000, "P:    ", ".5kg", "\r\nP:    0512.0kg", 512},
        {Modelo::Beckhauser, "", ";x;y;E", "\r\n0450;x;y;E", 450},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(nome(c.modelo).toStdString());
        Montador m(c.modelo);
        EXPECT_TRUE(m.alimentar(c.abertura + QByteArray(1000, '1')).isEmpty());
        EXPECT_LE(m.pendente().size(), kMaxQuadro);
        EXPECT_TRUE(m.alimentar(c.fim).isEmpty());
        EXPECT_EQ(m.descartados(), 1);
        EXPECT_EQ(m.alimentar(c.inteiro), QList<Leitura>{estavel(c.peso)});
    }
}

TEST(QuadrosBalanca, ModelNamesAsTheWindowKeepsThem)
{
    for (Modelo m : {Modelo::Beckhauser, Modelo::TruTest, Modelo::Rud500, Modelo::Km3, Modelo::Mgr4000,
                     Modelo::Acr1500})
        EXPECT_EQ(modeloDoNome(nome(m)), m);
    EXPECT_EQ(nome(Modelo::Acr1500), QString("ACR 1500"));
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
        {"two chips back to back", "982000123456789982000123456780\r\n", {"982000123456789", "982000123456780"}, 0},
        {"two chips back to back with letters", "LA982000123456789LA982000123456780\r",
         {"982000123456789", "982000123456780"}, 0},
        {"two readings of seventeen digits back to back", "9820001234567891298200012345678012\r\n",
         {"incompleta:9820001234567891298200012345678012"}, 1},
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
    EXPECT_TRUE(r.temPendente());
    EXPECT_EQ(chips(r.concluirPendente()), QStringList{"982000123456789"});
    EXPECT_FALSE(r.temPendente());
    EXPECT_TRUE(r.concluirPendente().isEmpty());
    // Two tags read within the pause.
    EXPECT_TRUE(r.alimentar("982000123456789982000").isEmpty());
    EXPECT_TRUE(r.alimentar("123456780").isEmpty());
    EXPECT_EQ(chips(r.concluirPendente()), (QStringList{"982000123456789", "982000123456780"}));
}

// A reading starts with its first digit. What a reader leaves after the line end of a chip (a prompt, a NUL, a
// check byte) is no reading in progress and dates nothing, so nothing of another line waits for it; the next chip
// is dated by its own first digit.
TEST(LeiturasRFID, BytesWithoutADigitAfterALineEndAreNoReading)
{
    const QByteArray chip = "982000123456789", outro = "982000123456780";
    const QByteArray restos[] = {">", QByteArray(1, '\0'), "\x7f", "  ", ">\0> ", QByteArray(200, '>')};
    for (const QByteArray& resto : restos) {
        SCOPED_TRACE(resto.toHex().left(20).toStdString());
        LeiturasRFID r;
        const QList<LeiturasRFID::Leitura> l = r.alimentar(chip + "\r\n" + resto, 100);
        ASSERT_EQ(chips(l), QStringList{QString(chip)});
        EXPECT_EQ(l.first().inicio, 100);
        EXPECT_FALSE(r.temPendente());
        EXPECT_EQ(r.inicioPendente(), -1);
        // The next chip, in two chunks: dated by its first digit, not by the bytes before it.
        EXPECT_TRUE(r.alimentar("LA", 150).isEmpty());
        EXPECT_EQ(r.inicioPendente(), -1);
        EXPECT_TRUE(r.alimentar(outro.left(4), 250).isEmpty());
        EXPECT_EQ(r.inicioPendente(), 250);
        const QList<LeiturasRFID::Leitura> m = r.alimentar(outro.mid(4) + "\r\n", 280);
        ASSERT_EQ(chips(m), QStringList{QString(outro)});
        EXPECT_EQ(m.first().inicio, 250);
        // A pause after such bytes ends nothing.
        EXPECT_TRUE(r.alimentar(resto, 400).isEmpty());
        EXPECT_TRUE(r.concluirPendente().isEmpty());
        EXPECT_EQ(r.descartadas(), 0);
    }
}

// A reader that frames each chip with start- and end-of-text bytes and sends a check byte after the end: the check
// byte, a digit as often as not, is no reading. A reader that only ends its chips with the end-of-text byte keeps
// its chips back to back.
TEST(LeiturasRFID, TheCheckByteAfterAFramedChipIsNoReading)
{
    const struct {
        const char* nome;
        QByteArray bytes;
        QStringList esperado;
    } casos[] = {
        {"framed chips with digit check bytes", "\x02" "982000000001010\x03" "3\x02" "982000000001011\x03" "2",
         {"982000000001010", "982000000001011"}},
        {"a framed chip, its check byte, a line break", "\x02" "982000000001010\x03" "3\r\n", {"982000000001010"}},
        {"chips ended by the end-of-text byte alone", "982000000001010\x03" "982000000001011\x03",
         {"982000000001010", "982000000001011"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        for (int corte = 0; corte <= k.bytes.size(); ++corte) {
            LeiturasRFID r;
            QList<LeiturasRFID::Leitura> l = r.alimentar(QByteArrayView(k.bytes).first(corte), 100);
            l += r.alimentar(QByteArrayView(k.bytes).sliced(corte), 200);
            EXPECT_FALSE(r.temPendente()) << "cut after " << corte;
            l += r.concluirPendente();
            EXPECT_EQ(chips(l), k.esperado) << "cut after " << corte;
            EXPECT_EQ(r.descartadas(), 0) << "cut after " << corte;
        }
    }
    // After a pause, a chip without its start byte is read again.
    LeiturasRFID r;
    r.alimentar("\x02" "982000000001010\x03" "3");
    EXPECT_TRUE(r.concluirPendente().isEmpty());
    EXPECT_EQ(chips(r.alimentar("982000000001011\r\n")), QStringList{"982000000001011"});
}

// A framed chip whose line break comes inside the frame, before its end-of-text byte, and a check byte after that
// byte: the check byte is still the frame's trailer, no reading, and holds nothing back until the next frame.
TEST(LeiturasRFID, TheCheckByteAfterAFrameWithALineBreakInsideIsNoReading)
{
    const struct {
        const char* nome;
        QByteArray fim;
    } casos[] = {{"CR LF before the end of text", "\r\n\x03"}, {"CR before the end of text", "\r\x03"},
                 {"LF before the end of text", "\n\x03"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        LeiturasRFID r;
        QList<LeiturasRFID::Leitura> l = r.alimentar(QByteArray("\x02" "982000000001010") + k.fim + "3", 100);
        EXPECT_FALSE(r.temPendente()) << "the check byte holds what comes next back";
        EXPECT_EQ(r.inicioPendente(), -1);
        l += r.alimentar(QByteArray("\x02" "982000000001011") + k.fim + "2", 200);
        l += r.concluirPendente();
        EXPECT_EQ(chips(l), (QStringList{"982000000001010", "982000000001011"}));
        EXPECT_EQ(r.descartadas(), 0);
    }
}

TEST(LeiturasRFID, EndlessReadingIsDroppedAtItsBound)
{
    LeiturasRFID r;
    EXPECT_TRUE(r.alimentar(QByteArray(10000, '7')).isEmpty());
    EXPECT_GE(r.descartadas(), 1);
    EXPECT_EQ(chips(r.alimentar("\r\n982000123456789\r\n")), QStringList{"982000123456789"});
}
