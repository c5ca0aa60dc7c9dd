#include "core/RotinasSisbov.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace RotinasSisbov;

// Readable failure messages for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QDateTime dh(int a, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min));
}

} // namespace

// ---- SISBOV check digit -------------------------------------------------------------------------

TEST(RotinasSisbov, DigitoSisbovDeTextos)
{
    struct Caso {
        const char* texto;
        const char* digito;
    } casos[] = {
        {"105150012781618", "8"},          // weighted sum 179, remainder 3
        {"10515001278161", "8"},           // the 14 digits alone
        {"105150012781610", "8"},          // the typed 15th digit plays no part
        {"105 15 001 278161 8", "8"},      // blanks between the groups
        {"105.15.001.278.161-8", "8"},     // dots and dash
        {"105-15-0012781618", "8"},
        {"105510433142820", "0"},          // remainder 0
        {"105033224538320", "0"},          // remainder 1
        {"105720198603959", "9"},          // remainder 2
        {"00000000000032", "9"},           // a sum of 13
        {"1051500127816", ""},             // 13 digits: no digit rather than a failure
        {"105 15 001 27", ""},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(DigitoSisbov(QString::fromUtf8(c.texto)), QString::fromUtf8(c.digito));
        EXPECT_EQ(CalcularDigitoSisbov(QString::fromUtf8(c.texto)), QString::fromUtf8(c.digito));
    }
}

TEST(RotinasSisbov, DigitoENumeroCompletoDeInteiros)
{
    struct Caso {
        qint64 numero;
        const char* digito;
        const char* completo;
    } casos[] = {
        {105150012781618, "8", "105150012781618"},
        {105150012781613, "8", "105150012781618"},   // a wrong last digit is replaced
        {10515001278161, "8", "105150012781618"},    // 14 digits get theirs appended
        {105510433142820, "0", "105510433142820"},
        {1051500127816, "", ""},                     // below 10^13
        {0, "", ""},
        {-105150012781618, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(DigitoSisbovNum(c.numero), QString::fromUtf8(c.digito));
        EXPECT_EQ(NumSisbovNum(c.numero), QString::fromUtf8(c.completo));
    }
}

TEST(RotinasSisbov, SisbovValido)
{
    struct Caso {
        const char* texto;
        bool valido;
    } casos[] = {
        {"105150012781618", true},
        {"105.15.001.278161-8", true},
        {"105 15 001  278.161 - 8", true},   // the range boxes' own layout
        {"105510433142820", true},
        {"105720198603959", true},
        {"105150012781617", false},          // other last digit
        {"105150012781619", false},
        {"1051500127816180", false},         // 16 digits
        {"10515001278161", false},           // 14 digits
        {"", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(SisbovValido(QString::fromUtf8(c.texto)), c.valido);
    }

    struct CasoNumero {
        qint64 numero;
        bool valido;
    } numeros[] = {
        {105150012781618, true},
        {105150012781617, false},
        {10515001278161, false},
        {1051500127816180, false},
        {-105150012781618, false},
    };
    for (const auto& c : numeros) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(SisbovValidoNumero(c.numero), c.valido);
    }
}

TEST(RotinasSisbov, LayoutsDoNumero)
{
    EXPECT_EQ(FormatarSisbovFaixa("105150012781618"), "105 15 001  278.161 - 8");
    EXPECT_EQ(FormatarSisbovFaixa("105.15.001.278161-8"), "105 15 001  278.161 - 8");
    EXPECT_EQ(FormatarSisbovFaixa("278161"), "278161");   // not a complete number: untouched
    EXPECT_EQ(FormatarSisbovGrade(105150012781618), "10  51  5001  278161 - 8");
    EXPECT_EQ(FormatarSisbovExtrato(105150012781618), "105  15  001  278 161 - 8");
    EXPECT_EQ(AplicarMascara("105150012781618", "*** ** ***  ****** - *"), "105 15 001  278161 - 8");
    EXPECT_EQ(FormatarNumero(5, "000"), "005");
    EXPECT_EQ(FormatarNumero(12345, "0-00"), "123-45");
    EXPECT_EQ(ManejoDoSisbov("105150012781618"), "278161");
    EXPECT_EQ(ManejoDoSisbov("105 15 001 27"), "");
}

// ---- numbers ------------------------------------------------------------------------------------

TEST(RotinasSisbov, SoNumerosEEhNumero)
{
    EXPECT_EQ(SoNumeros("105.15-001 a/b 9"), "105150019");
    EXPECT_EQ(SoNumeros("Nº ²³"), "");   // superscripts are not decimal digits

    struct Caso {
        const char* texto;
        bool numero;
        qint64 valor;
    } casos[] = {
        {"105150012781618", true, 105150012781618},
        {"  42", true, 42},
        {"-7", true, -7},
        {"+7", true, 7},
        {"9223372036854775807", true, 9223372036854775807},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
        {"9223372036854775808", false, 0},   // one past the largest
        {"99999999999999999999", false, 0},
        {"42 ", false, 0},
        {"4 2", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"x12", false, 0},                   // a rump number, not hexadecimal
        {"$1A", false, 0},
        {"0x1A", false, 0},
        {"12,5", false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        bool ok = !c.numero;
        EXPECT_EQ(EhNumero(QString::fromUtf8(c.texto)), c.numero);
        EXPECT_EQ(TextoParaInt64(QString::fromUtf8(c.texto), &ok), c.valor);
        EXPECT_EQ(ok, c.numero);
    }
}

TEST(RotinasSisbov, NumeroParImpar)
{
    struct Caso {
        qint64 n;
        bool par;
    } casos[] = {{0, true}, {2, true}, {3, false}, {-3, false}, {-4, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(NumeroPar(c.n), c.par);
        EXPECT_EQ(NumeroImPar(c.n), !c.par);
    }
}

// ---- NIRF ---------------------------------------------------------------------------------------

TEST(RotinasSisbov, DigitoNirf)
{
    struct Caso {
        const char* nirf;
        bool valido;
    } casos[] = {
        {"12345679", true},
        {"12345670", false},
        {"04567897", true},    // leading zero kept in the seven-digit base
        {"76447910", true},    // remainder 1 gives 0
        {"76447911", false},
        {"24432490", true},    // remainder 0 gives 0
        {"35468270", true},
        {"35468275", false},
        {"", false},
        {"1234567A", false},   // not a whole number: refused, not a failure
        {"-12345679", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nirf);
        EXPECT_EQ(DigitoNirf(QString::fromUtf8(c.nirf)), c.valido);
    }
}

// ---- registry dates -----------------------------------------------------------------------------

TEST(RotinasSisbov, DatasDoRegistro)
{
    struct Caso {
        const char* texto;
        QDate data;       // null = refused
        const char* str;  // "" = refused
    } casos[] = {
        {"2021-07-05", QDate(2021, 7, 5), "05/07/2021"},
        {"2020-02-29", QDate(2020, 2, 29), "29/02/2020"},
        {"05/07/2021", QDate(), ""},        // already day/month/year
        {"", QDate(), ""},                  // no date at all, not today
        {"2021-7-5", QDate(), ""},
        {"20210705xx", QDate(), ""},
        {"2021-13-05", QDate(), "05/13/2021"},   // well formed, impossible date
        {"2021-02-30", QDate(), "30/02/2021"},
        {"abcd-ef-gh", QDate(), "gh/ef/abcd"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QDate d = DataSisbovDate(QString::fromUtf8(c.texto));
        EXPECT_EQ(d, c.data);
        EXPECT_EQ(d.isNull(), c.data.isNull());
        EXPECT_EQ(DataSisbovStr(QString::fromUtf8(c.texto)), QString::fromUtf8(c.str));
        EXPECT_EQ(DataSisbovString(QString::fromUtf8(c.texto)), QString::fromUtf8(c.str));
    }
}

// ---- ages ---------------------------------------------------------------------------------------

TEST(RotinasSisbov, TelvaMeses)
{
    struct Caso {
        QDateTime t1;
        QDateTime t2;
        double meses;
    } casos[] = {
        {dh(2020, 1, 10), dh(2021, 3, 15), 14.05},
        {dh(2021, 1, 31), dh(2021, 3, 31), 2.03},     // 31/01 -> 28/02 -> 28/03, then 3 days
        {dh(2020, 1, 31), dh(2020, 3, 31), 2.02},     // leap year: 29/02 -> 29/03
        {dh(2020, 1, 10), dh(2020, 2, 9), 0.30},
        {dh(2020, 1, 10), dh(2020, 2, 10), 1.0},
        {dh(2020, 5, 5), dh(2020, 5, 5), 0.0},
        {dh(2020, 1, 10, 12), dh(2020, 1, 11, 11), 0.0},   // 23 hours: no whole day
        {dh(2020, 1, 10, 12), dh(2020, 1, 11, 12), 0.01},
        {dh(2019, 12, 31, 23, 59), dh(2020, 1, 31, 23, 58), 0.30},   // a month less one minute
        {dh(2020, 3, 1), dh(2020, 10, 31), 7.30},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.t1.toString("dd/MM/yyyy hh:mm").toStdString() + " - " + c.t2.toString("dd/MM/yyyy hh:mm").toStdString());
        EXPECT_NEAR(telva_meses(c.t1, c.t2, true), c.meses, 1e-9);
        EXPECT_NEAR(telva_meses(c.t2, c.t1, true), c.meses, 1e-9);   // order does not matter
        EXPECT_NEAR(telva_meses(c.t1, c.t2, false), c.meses, 1e-9);  // Truncar changes nothing
    }
    EXPECT_NEAR(telva_meses(QDate(2020, 1, 10), QDate(2021, 3, 15)), 14.05, 1e-9);
    EXPECT_EQ(telva_meses(QDateTime(), dh(2021, 3, 15)), 0.0);
    EXPECT_EQ(telva_meses(QDate(), QDate(2021, 3, 15)), 0.0);
}

// Brazil's daylight saving (until 2019) skipped the local midnight of its first day: a birth
// on 04/11/2018 read as local midnight is an invalid QDateTime, and adding a month to 04/10/2018
// in local time lands at 01:00. Ages are counted on the wall clock all the same.
TEST(RotinasSisbov, TelvaMesesComHorarioDeVerao)
{
    const QByteArray tzAnterior = qgetenv("TZ");
    const bool tinhaTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();

    struct Caso {
        QDateTime t1, t2;
        double meses;
    } casos[] = {
        {dh(2018, 10, 4), dh(2018, 11, 5), 1.01},
        {dh(2018, 11, 4), dh(2019, 1, 4), 2.0},    // born on the skipped midnight
        {dh(2018, 10, 4), dh(2018, 11, 4), 1.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.t1.date().toString("dd/MM/yyyy").toStdString() + " - " + c.t2.date().toString("dd/MM/yyyy").toStdString());
        EXPECT_NEAR(telva_meses(c.t1, c.t2), c.meses, 1e-9);
        EXPECT_NEAR(telva_meses(c.t1.date(), c.t2.date()), c.meses, 1e-9);
    }

    if (tinhaTz)
        qputenv("TZ", tzAnterior);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(RotinasSisbov, ClassesDeIdade)
{
    struct Caso {
        int idade;
        const char* classe;
    } casos[] = {
        {0, "0 a 12 Meses"},   {12, "0 a 12 Meses"},   {13, "13 a 24 Meses"}, {24, "13 a 24 Meses"},
        {25, "25 a 36 Meses"}, {36, "25 a 36 Meses"},  {37, "+36 Meses"},     {200, "+36 Meses"},
        {-1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idade);
        EXPECT_EQ(telva_eraanimal(c.idade), QString::fromUtf8(c.classe));
    }
}

TEST(RotinasSisbov, CotaHiltonComLimitesInclusivos)
{
    struct Caso {
        int idade, identificado, maxIdade, maxIdentificado;
        const char* resultado;
    } casos[] = {
        {30, 20, 30, 20, "HILTON"},
        {31, 20, 30, 20, "NÃO"},
        {30, 21, 30, 20, "NÃO"},
        {0, 0, 30, 20, "HILTON"},
        {40, 25, 30, 20, "NÃO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.idade << "/" << c.identificado);
        EXPECT_EQ(telva_hilton(c.idade, c.identificado, c.maxIdade, c.maxIdentificado), QString::fromUtf8(c.resultado));
    }
}

TEST(RotinasSisbov, DifDiasEmMesesDeTrintaDias)
{
    struct Caso {
        QDateTime a, b;
        const char* meses;
    } casos[] = {
        {dh(2021, 1, 1), dh(2021, 1, 31), "1"},    // 30 days
        {dh(2021, 1, 1), dh(2021, 1, 16), "1"},    // 15 days: half a month rounds up
        {dh(2021, 1, 1), dh(2021, 1, 15), "0"},
        {dh(2021, 1, 1), dh(2021, 2, 15), "2"},    // 45 days = 1.5
        {dh(2021, 1, 1), dh(2021, 2, 14), "1"},
        {dh(2021, 1, 1), dh(2021, 1, 1), "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.b.toString("dd/MM/yyyy").toStdString());
        EXPECT_EQ(DifDias(c.a, c.b), QString::fromUtf8(c.meses));
        EXPECT_EQ(DifDias(c.b, c.a), QString::fromUtf8(c.meses));
    }
}

// ---- words --------------------------------------------------------------------------------------

TEST(RotinasSisbov, PalavrasELetras)
{
    EXPECT_EQ(UltimaPalavra("JOAO DA SILVA"), "SILVA");
    EXPECT_EQ(UltimaPalavra("SILVA"), "SILVA");
    EXPECT_EQ(UltimaPalavra("JOAO "), "");

    struct Caso {
        const char* texto;
        int posicao;
    } casos[] = {
        {"12-AB", 4},
        {"A", 1},
        {"123", 0},
        {"abc", 0},
        {"ÁB", 2},   // accented capitals do not count
        {"", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(PrimeiraLetraPalavra(QString::fromUtf8(c.texto)), c.posicao);
    }

    EXPECT_EQ(AjustaStr("AB", 4), "AB  ");
    EXPECT_EQ(AjustaStr("ABCDEF", 4), "ABCD");
    EXPECT_EQ(AjustaStr("AB", 0), "");
}

TEST(RotinasSisbov, TrocaCaracterEspecial)
{
    struct Caso {
        const char* texto;
        bool limpar;
        const char* resultado;
    } casos[] = {
        {"Úlcera", false, "Ulcera"},
        {"São João da Conceição", false, "Sao Joao da Conceicao"},
        {"ÁÀÃÂÄ áàãâä ÉÈ éè ÍÌ íì ÓÒÖÕÔ óòöõô ÚÙÜ úùü Çç Ññ", false,
         "AAAAA aaaaa EE ee II ii OOOOO ooooo UUU uuu Cc Nn"},
        {"ê Ê î Î û Û ë", true, "ê Ê î Î û Û ë"},   // not in the table
        {"AÇÃO <teste>!", false, "ACAO <teste>!"},
        {"AÇÃO <teste>!", true, "ACAO teste"},
        {"a*b¨c´d`e\"f", true, "abcdef"},
        {"ß½¼µþýÝæÆøØ£ƒªº¿®", true, ""},
        {"1.2-3/4 'x'", true, "1.2-3/4 'x'"},    // dots, dashes, slashes and quotes stay
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TrocaCaracterEspecial(QString::fromUtf8(c.texto), c.limpar), QString::fromUtf8(c.resultado));
    }
}

TEST(RotinasSisbov, SepararEMedirNomes)
{
    EXPECT_EQ(SeparaNomes("  ANA   MARIA  SILVA "), QStringList({"ANA", "MARIA", "SILVA"}));
    EXPECT_EQ(SeparaNomes("ANA SILVA", {"X"}), QStringList({"X", "ANA", "SILVA"}));
    EXPECT_EQ(SeparaNomes("   "), QStringList());

    EXPECT_EQ(VerTamanhoNome({"ANA", "MARIA", "SILVA"}), 15);
    EXPECT_EQ(VerTamanhoNome({"ANA", " ", "SILVA"}), 9);   // a blanked word adds nothing

    struct Caso {
        QStringList nomes;
        int indice;
    } casos[] = {
        {{"JOAO", "PEDRO", "SILVA"}, 0},                        // fewer than four: the first word
        {{"JOAO", "DE", "SOUZA", "MARTINS", "FILHO"}, 3},       // longest between the second and the last
        {{"A", "BBBBBBBB", "XX", "YYY", "ZZ", "CCCCCCCC"}, 3},   // first two and last never chosen
        {{"A", "B", "XX", "YY", "C"}, 2},                       // equal lengths: the earlier
        {{"A", "B", "dos", "E", "C"}, 0},                       // only connectors in range
        {{"A", "B", "DA", "SILVA", "C"}, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nomes.join(u' ').toStdString());
        EXPECT_EQ(ObterMaiorNome(c.nomes), c.indice);
    }
}

TEST(RotinasSisbov, NomeAbreviado)
{
    struct Caso {
        const char* nome;
        int maximo;
        const char* resultado;
    } casos[] = {
        {"  JOAO SILVA  ", 20, "JOAO SILVA"},                  // fits: trimmed only
        {"JOAO PEDRO SILVA", 16, "JOAO PEDRO SILVA"},
        {"JOAO PEDRO SILVA", 14, "J. PEDRO SILVA"},            // three words: the first word first
        {"JOSE CARLOS DE OLIVEIRA SANTOS", 25, "JOSE CARLOS DE O. SANTOS"},
        {"JOAO DE SOUZA MARTINS FILHO", 22, "JOAO DE SOUZA M. FILHO"},
        {"JOAO DE SOUZA MARTINS FILHO", 19, "JOAO DE S. M. FILHO"},
        {"JOAO DE SOUZA MARTINS FILHO", 15, "JOAO DE     FIL"},   // blanked words stay as blanks, then cut
        {"JOAO", 2, "J."},
        {"JOAO", 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nome << " / " << c.maximo);
        EXPECT_EQ(NomeAbreviado(QString::fromUtf8(c.nome), c.maximo), QString::fromUtf8(c.resultado));
    }
    EXPECT_EQ(ReduzNome({"JOAO", "DE", "SOUZA", "MARTINS", "FILHO"}, 15), "JOAO DE     FILHO");
    EXPECT_EQ(ReduzNome({"AB", "CD", "EF"}, 4), "CD EF");   // a two-letter word turns into a blank
    EXPECT_EQ(ReduzNome({}, 4), "");
}

// ---- breeds -------------------------------------------------------------------------------------

TEST(RotinasSisbov, ConsultaDeRacas)
{
    const QList<Raca> racas = {{"AN", "ANGUS"}, {"NE", "NELORE"}, {"NM", "NELORE MOCHO"}};
    struct Caso {
        const char* argumento;
        const char* codigo;      // RetornaRacaDescricao
        const char* descricao;   // RetornaRacaCodigo
    } casos[] = {
        {"nelore", "NE", "nelore"},
        {"NELORE MO", "NM", "NELORE MO"},
        {"GIR", "GIR", "GIR"},           // unknown: unchanged
        {"an", "AN", "ANGUS"},
        {"N", "NE", "NELORE"},           // the first row that begins with it
        {"", "", ""},                    // empty never matches the first row
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumento);
        EXPECT_EQ(RetornaRacaDescricao(QString::fromUtf8(c.argumento), racas), QString::fromUtf8(c.codigo));
        EXPECT_EQ(RetornaRacaCodigo(QString::fromUtf8(c.argumento), racas), QString::fromUtf8(c.descricao));
    }
    EXPECT_EQ(RetornaRacaDescricao("NELORE", {}), "NELORE");
}
