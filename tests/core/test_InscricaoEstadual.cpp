#include "core/InscricaoEstadual.h"

#include <gtest/gtest.h>

using namespace InscricaoEstadual;

// Readable failure messages for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Every state, at least one valid and one invalid number. The "published" rows are worked examples
// from the state revenue offices' own descriptions of their check digits; the others were computed
// separately from the same rules.
TEST(InscricaoEstadual, ValidaPorEstado)
{
    struct Caso {
        const char* uf;
        const char* inscricao;
        bool valida;
    } casos[] = {
        {"AC", "01.004.823/001-12", true},
        {"AC", "0178778932896", true},
        {"AC", "0178778932897", false},
        {"AC", "0278778932896", false},         // must begin with 01
        {"AL", "240000048", true},
        {"AL", "240792173", true},
        {"AL", "240792174", false},
        {"AL", "250000048", false},             // must begin with 24
        {"AM", "679290818", true},
        {"AM", "67.929.081-9", false},
        {"AP", "030123459", true},              // first range (p = 5)
        {"AP", "030170071", true},              // middle range, 11 - r = 11 gives d = 1
        {"AP", "030180009", true},
        {"AP", "035001232", true},              // last range (p = 0)
        {"AP", "030170070", false},
        {"AP", "035001233", false},
        {"BA", "123456-63", true},              // published, 8 digits, modulo 10
        {"BA", "612345-57", true},              // 8 digits, modulo 11
        {"BA", "1234567-48", true},             // published, 9 digits (module chosen by the 2nd digit)
        {"BA", "1623456-51", true},             // published, 9 digits, modulo 11
        {"BA", "160174653", true},              // 9 digits, modulo 11
        {"BA", "70757990", true},
        {"BA", "85260108", true},               // first digit 8: modulo 10
        {"BA", "088159054", true},              // second digit 8: modulo 10
        {"BA", "123456-36", false},
        {"BA", "1234567-84", false},
        {"BA", "1234567", false},               // 7 digits
        {"CE", "06000001-5", true},
        {"CE", "814538401", true},
        {"CE", "814538402", false},
        {"DF", "07300001001-09", true},
        {"DF", "0719161461021", true},
        {"DF", "0719161461022", false},
        {"DF", "0619161461021", false},         // wrong prefix
        {"ES", "999999990", true},
        {"ES", "033.076.66-9", true},
        {"ES", "033.076.66-8", false},
        {"GO", "10.987.654-7", true},           // published
        {"GO", "101934513", true},
        {"GO", "101031051", true},              // remainder 1 inside 10103105..10119997 gives 1
        {"GO", "101200030", true},              // remainder 1 outside that range gives 0
        {"GO", "101200031", false},
        {"GO", "110944020", true},              // 11094402: 0 and 1 both accepted
        {"GO", "110944021", true},
        {"GO", "10.987.654-8", false},
        {"GO", "12.987.654-7", false},          // prefix 12 is not Goiás
        {"MA", "120000385", true},
        {"MA", "124506127", true},
        {"MA", "124506128", false},
        {"MG", "062.307.904/0081", true},       // published
        {"MG", "6630494032629", true},
        {"MG", "062.307.904/0082", false},      // second digit
        {"MG", "062.307.904/0091", false},      // first digit
        {"MS", "288326610", true},
        {"MS", "288326611", false},
        {"MS", "388326610", false},             // must begin with 28 or 50
        {"MT", "0013000001-9", true},
        {"MT", "13000001-9", true},             // zeros on the left may be left out
        {"MT", "31007728379", true},
        {"MT", "31007728378", false},
        {"MT", "310077283790", false},          // 12 digits
        {"PA", "15-999999-5", true},
        {"PA", "159910234", true},
        {"PA", "159910235", false},
        {"PB", "06000001-5", true},
        {"PB", "740954610", true},
        {"PB", "740954611", false},
        {"PE", "0321418-40", true},             // published, eFisco layout
        {"PE", "18.1.001.0000004-9", true},     // published, older 14-digit layout
        {"PE", "597297916", true},
        {"PE", "26224393328364", true},
        {"PE", "85995289078661", true},         // 11 - 0 = 11 loses ten: 1
        {"PE", "85995289078660", false},
        {"PE", "0321418-41", false},
        {"PE", "18.1.001.0000004-8", false},
        {"PI", "012345679", true},
        {"PI", "791601102", true},
        {"PI", "791601103", false},
        {"PR", "123.45678-50", true},
        {"PR", "1139309509", true},
        {"PR", "1139309508", false},
        {"PR", "1139309519", false},
        {"RJ", "99.999.99-3", true},
        {"RJ", "84364690", true},
        {"RJ", "84364691", false},
        {"RN", "20.040.040-1", true},           // 9 digits
        {"RN", "20.0.040.040-0", true},         // 10 digits
        {"RN", "207482128", true},
        {"RN", "2037899149", true},
        {"RN", "207482129", false},
        {"RN", "2037899148", false},
        {"RO", "101.62521-3", true},            // published, before August 2000
        {"RO", "0000000062521-3", true},        // published, the same company today
        {"RO", "02458921527584", true},
        {"RO", "929007544", true},
        {"RO", "62819482199351", true},         // 11 - 0 = 11 loses ten: 1
        {"RO", "62819482199350", false},
        {"RO", "0000000062521-4", false},
        {"RO", "101.62521-4", false},
        {"RR", "24006628-1", true},
        {"RR", "240091711", true},
        {"RR", "240091712", false},
        {"RS", "224/3658792", true},
        {"RS", "3301467301", true},
        {"RS", "224/3658793", false},
        {"SC", "251.040.852", true},
        {"SC", "452117852", true},
        {"SC", "452117853", false},
        {"SE", "27123456-3", true},
        {"SE", "146569776", true},
        {"SE", "146569777", false},
        {"SP", "110.042.490.114", true},        // trade and industry
        {"SP", "025517169070", true},
        {"SP", "110.042.490.115", false},       // second digit
        {"SP", "110.042.491.114", false},       // first digit
        {"SP", "P-01100424.3/002", true},       // rural producer
        {"SP", "p011004243002", true},
        {"SP", "P909669090111", true},
        {"SP", "P-01100424.4/002", false},
        {"SP", "P-01100424.3/02", false},       // rural numbers have 12 digits after the P
        {"TO", "29.022.783-6", true},           // 9 digits
        {"TO", "29010227836", true},            // published, older 11-digit layout
        {"TO", "29014917039", true},
        {"TO", "29.022.783-7", false},
        {"TO", "29040227836", false},           // kind 04 does not exist
        {"TO", "29010227837", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.uf << " " << c.inscricao);
        const QString motivo = Validar(QString::fromUtf8(c.inscricao), QString::fromUtf8(c.uf));
        EXPECT_EQ(motivo.isEmpty(), c.valida) << motivo.toStdString();
        EXPECT_EQ(Valida(QString::fromUtf8(c.inscricao), QString::fromUtf8(c.uf)), c.valida);
    }
}

TEST(InscricaoEstadual, CadaEstadoTemRegra)
{
    // Every state of the list has a rule: a five-digit number is refused for its length or check
    // digit, never for an unknown state, and "ISENTO" passes everywhere.
    for (const QString& uf : Estados()) {
        SCOPED_TRACE(uf.toStdString());
        const QString motivo = Validar("12345", uf);
        EXPECT_FALSE(motivo.isEmpty());
        EXPECT_FALSE(motivo.startsWith(u"UF inválida"));
        EXPECT_EQ(Validar("ISENTO", uf), QString());
    }
    EXPECT_EQ(Estados().first(), "AC");
    EXPECT_EQ(Estados().last(), "TO");
}

TEST(InscricaoEstadual, TextosEspeciais)
{
    struct Caso {
        const char* uf;
        const char* texto;
        const char* motivoContem;   // "" = valid
    } casos[] = {
        {"GO", "ISENTO", ""},
        {"GO", " isento ", ""},
        {"GO", "", "não informada"},
        {"GO", "----------", "não informada"},    // the inscriptions screen's placeholder
        {"CE", "000000000", "inválida"},          // zeros pass the arithmetic; refused
        {"MT", "0", "inválida"},
        {"GO", "10.987.654-7A", "caracteres"},
        {"GO", "10987654", "9 dígitos"},
        {"BA", "1234567890", "8 ou 9 dígitos"},
        {"XX", "109876547", "UF inválida"},
        {"", "109876547", "UF inválida"},
        {"go", "109876547", ""},                  // the state in small letters is still Goiás
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.uf << " " << c.texto);
        const QString motivo = Validar(QString::fromUtf8(c.texto), QString::fromUtf8(c.uf));
        if (*c.motivoContem == 0) {
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        }
        else {
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivoContem))) << motivo.toStdString();
        }
    }
}

TEST(InscricaoEstadual, FormataComOLayoutDoEstado)
{
    struct Caso {
        const char* uf;
        const char* texto;
        const char* formatado;
    } casos[] = {
        {"AC", "0100482300112", "01.004.823/001-12"},
        {"AL", "240000048", "240000048"},
        {"AM", "679290818", "67.929.081-8"},
        {"AP", "030123459", "030123459"},
        {"BA", "12345663", "123456-63"},
        {"BA", "123456748", "1234567-48"},
        {"CE", "060000015", "06000001-5"},
        {"DF", "0730000100109", "07300001001-09"},
        {"ES", "999999990", "999.999.99-0"},
        {"GO", "109876547", "10.987.654-7"},
        {"MA", "120000385", "120000385"},
        {"MG", "0623079040081", "062.307.904/0081"},
        {"MS", "288326610", "28.832.661-0"},
        {"MT", "130000019", "0013000001-9"},          // completed with zeros
        {"MT", "00130000019", "0013000001-9"},
        {"PA", "159999995", "15-999999-5"},
        {"PB", "060000015", "06000001-5"},
        {"PE", "032141840", "0321418-40"},
        {"PE", "18100100000049", "18.1.001.0000004-9"},
        {"PI", "012345679", "012345679"},
        {"PR", "1234567850", "12345678-50"},
        {"RJ", "99999993", "99.999.99-3"},
        {"RN", "200400401", "20.040.040-1"},
        {"RN", "2000400400", "20.0.040.040-0"},
        {"RO", "101625213", "101.62521-3"},
        {"RO", "00000000625213", "0000000062521-3"},
        {"RR", "240066281", "24006628-1"},
        {"RS", "2243658792", "224/3658792"},
        {"SC", "251040852", "251.040.852"},
        {"SE", "271234563", "27123456-3"},
        {"SP", "110042490114", "110.042.490.114"},
        {"SP", "P011004243002", "P-01100424.3/002"},
        {"TO", "290227836", "29.022.783-6"},
        {"TO", "29010227836", "29010227836"},
        {"GO", "10.987.654-7", "10.987.654-7"},     // punctuation typed already: same layout
        {"GO", "1098765", "1098765"},               // fits no layout: unchanged
        {"XX", "109876547", "109876547"},
        {"GO", "isento", "ISENTO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.uf << " " << c.texto);
        const QString formatado = Formatar(QString::fromUtf8(c.texto), QString::fromUtf8(c.uf));
        EXPECT_EQ(formatado, QString::fromUtf8(c.formatado));
    }
    // What the slaughterhouse screen does: format the digits, then check the formatted text.
    for (const QString& uf : {QStringLiteral("GO"), QStringLiteral("MG"), QStringLiteral("SP"), QStringLiteral("RO")}) {
        SCOPED_TRACE(uf.toStdString());
        const char* digitos = uf == u"GO" ? "109876547" : uf == u"MG" ? "0623079040081" : uf == u"SP" ? "110042490114" : "101625213";
        EXPECT_TRUE(Valida(Formatar(QString::fromUtf8(digitos), uf), uf));
    }
}
