// The text file of numbers of the animal search: reading it (bounds, line breaks, blank lines), what each
// line is, and what it matched in a small herd.
#include "RebanhoPesquisa.h"
#include "registers/animals/ListaNumeros.h"
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ListaNumeros;
using R = RebanhoPesquisa;

TEST(ListaNumerosLeitura, LineBreaksMarksAndEncodings)
{
    struct Caso {
        const char* nome;
        QByteArray bytes;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"Windows line breaks and a final break", "105\r\n000123\r\n", {"105", "000123"}},
        {"blank lines kept for showing", "1\n\n2\n\n", {"1", "", "2", ""}},
        {"old Mac breaks", "1\r2", {"1", "2"}},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "105", {"105"}},
        {"Windows-1252 text", "N\xFAmero 1", {"Número 1"}},
        {"UTF-8 text", "N\xC3\xBAmero 1", {"Número 1"}},
        {"empty file", "", {}},
    };
    for (const Caso& k : casos) {
        const Leitura l = lerTexto(k.bytes);
        EXPECT_TRUE(l.ok) << k.nome;
        EXPECT_EQ(l.linhas, k.linhas) << k.nome;
    }
}

// A list saved by Notepad as "Unicode" (UTF-16, with or without its mark) used to read as Windows-1252 text with
// a zero byte in every other character: no line was a number.
TEST(ListaNumerosLeitura, UnicodeListsReadTheNumbersWritten)
{
    const QString texto = "105150012781618\r\n000777\r\n";
    for (const auto& [e, marca] : {std::pair{QStringConverter::Utf16LE, true}, std::pair{QStringConverter::Utf16LE, false},
                                   std::pair{QStringConverter::Utf16BE, true}, std::pair{QStringConverter::Utf16BE, false},
                                   std::pair{QStringConverter::Utf32LE, true}}) {
        QStringEncoder enc(e, marca ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const Leitura l = lerTexto(enc.encode(texto));
        EXPECT_TRUE(l.ok);
        EXPECT_EQ(l.linhas, (QStringList{"105150012781618", "000777"}))
            << QStringConverter::nameForEncoding(e) << (marca ? " with its mark" : "");
    }
}

// A list that began with a zero byte was read as UTF-16 without its mark: the whole file became one line of
// unreadable characters and every number in it was lost. Only the line that holds the zero byte is refused.
TEST(ListaNumerosLeitura, AZeroByteFirstLosesOnlyItsOwnLine)
{
    const QByteArray kNul(1, '\0');
    struct Caso {
        const char* nome;
        QByteArray bytes;
        QList<Tipo> tipos;
    };
    const Caso casos[] = {
        {"before the first number", kNul + "105150012781618\r\n000777\r\n982000000000001\r\n",
         {Tipo::Recusada, Tipo::Manejo, Tipo::Chip}},
        {"on a line of its own", kNul + "\r\n105150012781618\r\n000777\r\n",
         {Tipo::Recusada, Tipo::Sisbov, Tipo::Manejo}},
        {"second, after a digit", "1" + kNul + "\r\n105150012781618;450\r\n000777\r\n",
         {Tipo::Recusada, Tipo::Sisbov, Tipo::Manejo}},
    };
    for (const Caso& k : casos) {
        const Leitura l = lerTexto(k.bytes);
        ASSERT_TRUE(l.ok) << k.nome;
        QList<Tipo> tipos;
        for (const QString& linha : l.linhas)
            tipos << tipoDaLinha(linha);
        EXPECT_EQ(tipos, k.tipos) << k.nome;
    }
}

TEST(ListaNumerosLeitura, FilesBeyondTheBoundsAreRefused)
{
    QTemporaryDir dir;
    const QString grande = dir.filePath("grande.txt");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(kTamanhoMaximo + 1);
    }
    Leitura l = lerArquivo(grande);
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(l.linhas.isEmpty());
    EXPECT_TRUE(l.erro.contains("máximo")) << l.erro.toStdString();

    QByteArray muitas;
    for (int i = 0; i <= kLinhasMaximas; ++i)
        muitas += "1\n";
    l = lerTexto(muitas);
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(l.linhas.isEmpty());

    // Blank lines do not count towards the bound.
    QByteArray vazias(kLinhasMaximas * 2, '\n');
    vazias += "1\n";
    EXPECT_TRUE(lerTexto(vazias).ok);

    EXPECT_FALSE(lerArquivo(dir.filePath("nao-existe.txt")).ok);
    EXPECT_FALSE(lerArquivo(dir.path()).ok) << "a folder is no file";
}

TEST(ListaNumerosLeitura, WhatALineIs)
{
    struct Caso {
        QString linha;
        Tipo tipo;
    };
    const Caso casos[] = {
        // Numbers alone, as written or printed.
        {"105150012781618", Tipo::Sisbov},
        {"105 15 001  278.161 - 8", Tipo::Sisbov},   // as the range boxes show it
        {"105.1500.1278161-8", Tipo::Sisbov},
        {"105-15-0012781618", Tipo::Sisbov},
        {"  105150012781618\t", Tipo::Sisbov},      // blanks around the number are not part of it
        {"982000000000001", Tipo::Chip},
        {"982 000000000001", Tipo::Chip},
        {"000777", Tipo::Manejo},
        {" 000777 ", Tipo::Manejo},
        {"  450  ", Tipo::Parte},                      // spaces around a lone number
        {" 000777\t ", Tipo::Manejo},                  // a tab after it: an empty second cell
        {"00000101", Tipo::Parte},
        {"7", Tipo::Parte},
        {"", Tipo::Vazia},
        {"   ", Tipo::Vazia},
        // A line as a spreadsheet or a CSV export writes it: the number is its first field, up to the first ";",
        // "," or tab, without the quotes and blanks around it; the other fields are other columns.
        {"105150012781618;", Tipo::Sisbov},
        {"105150012781618;;", Tipo::Sisbov},
        {"105150012781618,", Tipo::Sisbov},
        {"\"105150012781618\"", Tipo::Sisbov},
        {"105150012781618,Nelore", Tipo::Sisbov},
        {"105150012781618\tNelore", Tipo::Sisbov},
        {"\"105150012781618\";\"Nelore\";\"450\"", Tipo::Sisbov},
        {" \" 105150012781618 \" ; Nelore", Tipo::Sisbov},
        {"\"105150012781618\",\"Nelore, mocho\"", Tipo::Sisbov},
        {"105150012781618;450", Tipo::Sisbov},        // number and weight
        {"105150012781618,450", Tipo::Sisbov},        // the same from a sheet whose decimal mark is the point
        {"105150012781618;105150012781626", Tipo::Sisbov},   // a number and another column that holds one
        {"105 15 001  278.161 - 8;Nelore", Tipo::Sisbov},
        {"982000000000001\t450", Tipo::Chip},
        {"000777;450", Tipo::Manejo},
        {"000777\t450", Tipo::Manejo},
        {"\"000777\",\"450,5\"", Tipo::Manejo},
        {"00000101;", Tipo::Parte},
        {";;", Tipo::Vazia},                         // an empty row of a sheet
        {" \"\" ; \"\" ", Tipo::Vazia},
        // Anything else is refused, whatever its digits would make.
        {"Brinco 40-00-12 perdido", Tipo::Recusada},   // 400012: a management number
        {"Data da aplicação: 12/05/24", Tipo::Recusada},   // 120524
        {"12/05/24", Tipo::Recusada},
        {"12.05.24", Tipo::Recusada},                  // separators group only a 15-digit number
        {"40-00-12", Tipo::Recusada},
        {"(11) 3456-7890", Tipo::Recusada},
        {"Fone 105 15 001 278 161 8", Tipo::Recusada},
        {"BR105150012781618", Tipo::Recusada},        // text before the number
        {"105150012781618 boi", Tipo::Recusada},      // and after it
        {"105150012781618-", Tipo::Recusada},
        {"-000777", Tipo::Recusada},
        {"105..15.0012781618", Tipo::Recusada},       // two marks between two groups
        {"105 -.15 0012781618", Tipo::Recusada},
        // Nor does a line of fields whose first field is no number alone, nor a number whose comma is a decimal
        // or thousands mark.
        {"12,5", Tipo::Recusada},
        {"000777,450", Tipo::Recusada},
        {"1,234,567", Tipo::Recusada},
        {"105,150,012,781,618", Tipo::Recusada},
        {"\"12,5\"", Tipo::Recusada},
        {"\"105150012781618,450\"", Tipo::Recusada},   // one quoted field
        {"Brinco 105150012781618;450", Tipo::Recusada},
        {"105150012781618 boi;450", Tipo::Recusada},
        {"105150012781618 105150012781626;Nelore", Tipo::Recusada},   // two numbers in one field
        {"12/05/24;105150012781618", Tipo::Recusada},
        {"(11) 3456-7890,Fone", Tipo::Recusada},
        {"Data;Brinco;Peso", Tipo::Recusada},      // a header
        {";105150012781618", Tipo::Recusada},      // the first field is empty
        // ... whatever separates the fields: a tab is a separator, not a blank around the number.
        {";002;Nelore", Tipo::Recusada},
        {"\t002\tNelore", Tipo::Recusada},
        {"\t450", Tipo::Recusada},
        {"\t000777", Tipo::Recusada},
        {"\t\t105150012781618", Tipo::Recusada},
        {"  \t450\tNelore", Tipo::Recusada},
        {"\t450;x", Tipo::Recusada},
        {" \t \t ", Tipo::Vazia},
        {"\"105150012781618", Tipo::Recusada},     // a quote never closed
        {"\"105150012781618\"8;Nelore", Tipo::Recusada},
        {"\"105150012781618\"\"\";Nelore", Tipo::Recusada},
        {"=\"105150012781618\";Nelore", Tipo::Recusada},
        {QString("000") + QChar(u'\0') + "777", Tipo::Recusada},
        {"000\u0660777", Tipo::Recusada},              // a digit of another script
        {"205150012781618", Tipo::Recusada},          // 15 digits that are neither
        {"1051500127816181", Tipo::Recusada},         // 16 digits
        {"105 15 001 278 161 8 1", Tipo::Recusada},
        {"sem número", Tipo::Recusada},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(tipoDaLinha(k.linha), k.tipo) << k.linha.toStdString();
    // The number's digits come with it.
    EXPECT_EQ(lerLinha("105 15 001  278.161 - 8").digitos, "105150012781618");
    EXPECT_EQ(lerLinha(" 000777 ").digitos, "000777");
    EXPECT_TRUE(lerLinha("Brinco 40-00-12 perdido").digitos.isEmpty());
    EXPECT_EQ(lerLinha("\"105150012781618\";\"Nelore\";\"450\"").digitos, "105150012781618");
    EXPECT_EQ(lerLinha("000777;450").digitos, "000777");
}

class ListaNumerosConferencia : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    RebanhoPesquisa herd{c};
};

TEST_F(ListaNumerosConferencia, EachLineWithWhatItMatched)
{
    const QString a1 = QString::number(R::A1);
    QString errado = a1;
    errado[14] = QChar('0' + (errado.at(14).digitValue() + 1) % 10);
    const QStringList linhas = {
        a1,                                   // in use: with its management number and chip
        "",                                   // blank lines are skipped, wherever they are
        QString::number(R::E1),               // in stock
        "  " + QString::number(R::X1),        // cancelled, written with blanks before it
        errado,                               // wrong check digit
        QString::number(sisbovCompleto(10599999999999)),   // not in the herd
        "982000000000001",                    // A1's active chip
        "982000000000004",                    // A4's chip, no longer active
        "000777",                             // three tags share this management number
        "000999",                             // no tag has it
        "00000102",                           // a part of A2's number (digits 7 to 14)
        "12345678901234567",                  // too long: adds nothing
        "Brinco 00-07-77 perdido",            // digits of a sentence: no number, though 000777 is a tag's
        "Data da aplicação: 00/01/02",        // nor those of a date (000102 ends A2's number)
        "",
    };
    const Conferencia r = conferir(c, linhas);
    ASSERT_FALSE(r.cortada);
    EXPECT_EQ(r.recusadas, (QStringList{"12345678901234567", "Brinco 00-07-77 perdido", "Data da aplicação: 00/01/02"}));
    struct Esperada {
        qint64 nro;
        QString manejo, rfid, resultado;
    };
    const QList<Esperada> esperadas = {
        {R::A1, "000101", "982000000000001", kUtilizado},
        {R::E1, "", "", kEstoque},
        {R::X1, "", "", kCancelado},
        {errado.toLongLong(), "", "", kIncorreto},
        {sisbovCompleto(10599999999999), "", "", kNaoEncontrado},
        {R::A1, "000101", "982000000000001", kUtilizado},
        {0, "", "982000000000004", kNaoEncontrado},
        {R::M1, "000777", "", kUtilizado},
        {0, "000777", "", kEstoque},
        {0, "000777", "", kCancelado},
        {0, "000999", "", kSemManejo},
        {R::A2, "00000102", "", kUtilizado},
    };
    ASSERT_EQ(r.linhas.size(), esperadas.size());
    for (int i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.linhas[i].nroSisbov, esperadas[i].nro);
        EXPECT_EQ(r.linhas[i].manejo, esperadas[i].manejo);
        EXPECT_EQ(r.linhas[i].rfid, esperadas[i].rfid);
        EXPECT_EQ(r.linhas[i].resultado, esperadas[i].resultado);
    }
    // The filter takes the tags in use, each once.
    EXPECT_EQ(numerosDoFiltro(r.linhas), (QList<qint64>{R::A1, R::M1, R::A2}));
}

TEST_F(ListaNumerosConferencia, AListWithoutTagsInUseFiltersNothing)
{
    const Conferencia r = conferir(c, {QString::number(R::E1), QString::number(R::M2)});
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_TRUE(numerosDoFiltro(r.linhas).isEmpty());
}

TEST_F(ListaNumerosConferencia, ThousandsOfLinesAreReadInBatches)
{
    // 3,000 numbers (twice the IN-list limit), the herd's own at the start, the middle and the end.
    QStringList linhas;
    for (qint64 i = 0; i < 3000; ++i)
        linhas << QString::number(sisbovCompleto(10590000000000 + i));
    linhas[0] = QString::number(R::A1);
    linhas[1500] = QString::number(R::A2);
    linhas[2999] = QString::number(R::A4);
    const Conferencia r = conferir(c, linhas);
    ASSERT_EQ(r.linhas.size(), 3000);
    EXPECT_EQ(numerosDoFiltro(r.linhas), (QList<qint64>{R::A1, R::A2, R::A4}));
    EXPECT_EQ(r.linhas[1].resultado, kNaoEncontrado);
}

TEST_F(ListaNumerosConferencia, StoppingKeepsTheWorkBounded)
{
    int chamadas = 0;
    const Conferencia r = conferir(c, {QString::number(R::A1), "000777"}, [&](int, int) {
        ++chamadas;
        return false;
    });
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(r.linhas.isEmpty());
}
