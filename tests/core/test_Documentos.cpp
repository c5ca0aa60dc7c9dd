#include "core/Documentos.h"

#include <gtest/gtest.h>

using namespace Documentos;

// Readable failure messages for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(Documentos, CpfECnpj)
{
    struct Caso {
        const char* texto;
        bool valido;
        const char* motivoContem;   // words the reason must hold when invalid
    } casos[] = {
        {"111.444.777-35", true, ""},            // the Receita's worked example
        {"11144477735", true, ""},
        {"529.982.247-25", true, ""},
        {"304.011.980-06", true, ""},            // first check digit from remainder 1
        {"111.444.777-36", false, "CPF"},
        {"111.444.777-53", false, "CPF"},        // the two check digits swapped
        {"111.111.111-11", false, "iguais"},     // passes the arithmetic, not a CPF
        {"000.000.000-00", false, "iguais"},
        {"111.444.777-3", false, "CPF deve ter 11"},
        {"___.___.___-__", false, "CPF deve ter 11"},
        {"11.222.333/0001-81", true, ""},        // the Receita's worked example
        {"11222333000181", true, ""},
        {"70.533.181/2342-70", true, ""},        // second check digit from remainder 0
        {"11.222.333/0001-80", false, "CNPJ"},
        {"11.222.333/0002-81", false, "CNPJ"},
        {"11.111.111/1111-11", false, "iguais"},
        {"11.222.333/0001-8", false, "CNPJ deve ter 14"},   // 13 digits: more than 11, so a CNPJ
        {"123456789012", false, "CNPJ deve ter 14"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        const QString motivo = ValidarCpfCnpj(texto);
        if (c.valido) {
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        } else {
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivoContem))) << motivo.toStdString();
        }
        const QString d = Digitos(texto);
        if (d.size() == 11) {
            EXPECT_EQ(CpfValido(texto), c.valido);
            EXPECT_FALSE(CnpjValido(texto));
        }
        if (d.size() == 14) {
            EXPECT_EQ(CnpjValido(texto), c.valido);
            EXPECT_FALSE(CpfValido(texto));
        }
    }
}

TEST(Documentos, FormatacaoETipo)
{
    struct Caso {
        const char* texto;
        const char* formatado;
        TipoDocumento tipo;
    } casos[] = {
        {"11144477735", "111.444.777-35", TipoDocumento::Cpf},
        {"111.444.777-35", "111.444.777-35", TipoDocumento::Cpf},
        {"11222333000181", "11.222.333/0001-81", TipoDocumento::Cnpj},
        {"11 222 333 0001 81", "11.222.333/0001-81", TipoDocumento::Cnpj},
        {"1234", "1234", TipoDocumento::Nenhum},   // neither: unchanged
        {"", "", TipoDocumento::Nenhum},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(FormatarCpfCnpj(QString::fromUtf8(c.texto)), QString::fromUtf8(c.formatado));
        EXPECT_EQ(TipoPelosDigitos(QString::fromUtf8(c.texto)), c.tipo);
    }
    EXPECT_EQ(FormatarCpf("11222333000181"), "11222333000181");   // a CNPJ is not forced into the CPF layout
    EXPECT_EQ(FormatarCnpj("11144477735"), "11144477735");

    // The producer screen opens a stored text of 11 digits as a person, anything else as a company: blanks, tabs or
    // missing punctuation around or between the digits (an older database, the database tool) change nothing.
    for (const char* cpf : {"111.444.777-35", " 111.444.777-35", "111.444.777-35 ", "  111.444.777-35 ",
                            "\t111.444.777-35", "111.444.777-35\t", "\u00a0111.444.777-35", "11144477735"})
        EXPECT_EQ(TipoPeloTextoGravado(QString::fromUtf8(cpf)), TipoDocumento::Cpf) << cpf;
    for (const char* cnpj : {"11.222.333/0001-81", " 11.222.333/0001-81", "11222333000181", "\t11222333000181", ""})
        EXPECT_EQ(TipoPeloTextoGravado(QString::fromUtf8(cnpj)), TipoDocumento::Cnpj) << cnpj;
}
