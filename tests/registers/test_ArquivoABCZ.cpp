// The breed registry's fixed-width file, byte for byte.
#include "registers/animals/ArquivoABCZ.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ArquivoABCZ;

TEST(ArquivoABCZ, BreedCodesIgnoreAccentsAndCase)
{
    struct Caso {
        const char* raca;
        const char* codigo;
    };
    const Caso casos[] = {
        {"Gir Mocho", "001"}, {"Gir", "002"},         {"GUZERA", "003"},      {"Guzerá", "003"},
        {"guzerá", "003"},    {"Indubrasil", "004"},  {"Nelore", "005"},      {"NELORE MOCHO", "006"},
        {"Sindi", "007"},     {"Tabapuã", "008"},     {"TABAPUÃ", "008"},     {"Kangaian", "010"},
        {"Brahman", "014"},   {" Nelore ", "005"},    {"Guzerá Leiteiro", ""}, {"Holandês", ""},
        {"Gir Leiteiro", ""}, {"", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(codigoRaca(QString::fromUtf8(k.raca)), QString::fromLatin1(k.codigo)) << k.raca;
}

TEST(ArquivoABCZ, LinesFieldByField)
{
    struct Caso {
        const char* nome;
        Animal animal;
        const char* cnpj;
        const char* linha;   // 56 characters
    };
    // Layout of the 56 characters: registration letters in six places (at most four kept),
    // registration digits in seven (first seven kept), sex in one, birth date as ddMMyyyy in
    // eight, breed code in three, animal number in fifteen, certifier digits in fourteen, and
    // "PO". For example, "ABCDE123" becomes "ABCD  " and "123    ".
    const Caso casos[] = {
        {"letters longer than their field, digits shorter",
         {"ABCDE123", "Macho", QDate(2023, 6, 30), "Gir", 105150012781618}, "12.345.678/0001-95",
         "ABCD  123    M3006202300210515001278161812345678000195PO"},
        {"letters and digits apart",
         {"AB 1234", "Fêmea", QDate(2021, 1, 5), "Guzerá", 105510433142820}, "12345678000195",
         "AB    1234   F0501202100310551043314282012345678000195PO"},
        {"no registration digits, no birth date, a breed without code",
         {"XYZ", "Macho", QDate(), "Holandês", 105150012781618}, "1.2",
         "XYZ          M           105150012781618" "12            PO"},
        {"more than seven digits are cut",
         {"R123456789", "", QDate(2020, 2, 29), "Nelore Mocho", 105150012781618}, "",
         "R     1234567 29022020006105150012781618              PO"},
    };
    for (const Caso& k : casos) {
        // The CNPJ is reduced to its digits and left-aligned: "1.2" becomes "12" followed by
        // twelve blanks.
        const QString l = linha(k.animal, QString::fromUtf8(k.cnpj));
        EXPECT_EQ(l.size(), 56) << k.nome;
        EXPECT_EQ(l, QString::fromLatin1(k.linha)) << k.nome;
    }
}

// A sex an older database stored with blanks around it is written as its letter, never as a blank.
TEST(ArquivoABCZ, TheSexIsItsLetterWhateverBlanksStandAroundIt)
{
    const struct {
        const char* sexo;
        char letra;
    } casos[] = {{"Macho", 'M'}, {"Fêmea", 'F'}, {" Fêmea", 'F'}, {" Macho", 'M'}, {"Macho ", 'M'},
                 {"  Fêmea ", 'F'}, {"", ' '},  {" ", ' '}};
    for (const auto& k : casos) {
        // Only the sex changes between cases.
        const QString l = linha({"AB 1", QString::fromUtf8(k.sexo), QDate(2023, 1, 2), "Gir", 105150012781618}, "1");
        ASSERT_EQ(l.size(), 56) << "'" << k.sexo << "'";
        // An empty or blank-only sex leaves a blank at index 13.
        EXPECT_EQ(l.at(13), QLatin1Char(k.letra)) << "'" << k.sexo << "'";
    }
}

TEST(ArquivoABCZ, FileInWindowsCodePageWithCrLfAfterEveryLine)
{
    // A breed without a code after one with a code gets blanks: nothing is carried from line to line.
    const QList<Animal> animais = {{"AB 1", "Macho", QDate(2023, 1, 2), "Gir", 105150012781618},
                                   {"AB 2", "Fêmea", QDate(2023, 1, 3), "Holandês", 105510433142820}};
    const QByteArray esperado = "AB    1      M0201202300210515001278161812345678000195PO\r\n"
                                "AB    2      F03012023   10551043314282012345678000195PO\r\n";
    EXPECT_EQ(conteudo(animais, "12.345.678/0001-95"), esperado);
    // An empty list gives empty bytes, not a lone line break.
    EXPECT_TRUE(conteudo({}, "1").isEmpty());
    // A registration letter outside the code page keeps its field width.
    const QByteArray l = conteudo({{"Ωx 9", "Macho", QDate(2023, 1, 2), "Gir", 105150012781618}}, "1");
    EXPECT_EQ(l.size(), 58);
    EXPECT_TRUE(l.startsWith("?x    9"));
    // Accented letters are single Windows-1252 bytes.
    EXPECT_TRUE(conteudo({{"ÁB 9", "", {}, "", 1}}, "").startsWith("\xC1" "B    9"));

    QTemporaryDir dir;
    const QString caminho = dir.filePath(nomeSugerido(QDate(2024, 6, 15)));
    EXPECT_TRUE(caminho.endsWith("Arquivo ABCZ Dia 15-06-2024.txt"));
    QString erro;
    // A successful write stores exactly the bytes given.
    ASSERT_TRUE(gravar(caminho, esperado, &erro)) << erro.toStdString();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
    // Writing into a folder that does not exist fails and fills the error text.
    EXPECT_FALSE(gravar(dir.filePath("sem/pasta/arquivo.txt"), esperado, &erro));
    EXPECT_FALSE(erro.isEmpty());
}
