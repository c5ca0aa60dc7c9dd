/*
 * Tests ListaColeta, which classifies entries typed in a text list, read from a spreadsheet or
 * taken from an earlier collection. Each entry is checked against the animals table and a target
 * collection. Every entry receives the animal's number, management number, chip, result, verdict
 * and weight, and management numbers shared within the farm go to Lista::duplicados. Rebanho
 * builds one animal for each verdict, and texto reduces an entry to a line with #k in place of
 * long numbers, so expected lists stay readable. Weight-cell parsing and the text-file size limit
 * are tested apart from the database.
 */
#include "ColetaTeste.h"
#include "collection/ListaColeta.h"
#include "core/SpreadsheetReader.h"
#include "data/DbError.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace LC = ListaColeta;

namespace {

QString n(int k) { return QString::number(coleta::numero(k)); }
// Adds one, modulo 10, to the digit at index 14 of the number, so a 7 becomes 8 and a 9 becomes 0.
// The reader answers Número Incorreto, whereas n(20), a well-formed but unknown number, gets Não
// encontrado.
QString errado(int k)
{
    QString s = n(k);
    s[14] = QChar('0' + (s.at(14).digitValue() + 1) % 10);
    return s;
}
// Registered below as the active chip of animal 6.
const QString kChip6 = "982000000000006";

// An entry as "number|management|chip|result|verdict|weight"; the number of animal k is written #k.
QString texto(const LC::Entrada& e)
{
    // An entry with no animal number prints as "-".
    QString nro = e.nroSisbov.isNull() ? QString("-") : e.nroSisbov.toString();
    for (int k = 1; k <= 20; ++k)
        if (nro == n(k))
            nro = "#" + QString::number(k);
    return QStringList{nro, e.manejo, e.rfid, e.resultado, e.importado, QString::number(e.peso)}.join('|');
}
QStringList textos(const LC::Lista& l)
{
    QStringList s;
    for (const LC::Entrada& e : l.entradas)
        s << texto(e);
    return s;
}

// Animals of farm 10 / producer 1 unless said: 1 ready; 2 already in the collection; 3 dead; 4 of another farm;
// 5 a stock tag; 6 with an active chip; 7 and 8 share a management number with 9 of another farm; 10 shares
// another with 11 of another farm.
struct Rebanho {
    coleta::Fixture f;
    int id = 0;
    Rebanho()
    {
        FbConnection& c = f.conn();
        for (int k = 1; k <= 11; ++k)
            coleta::animal(c, k, [k](coleta::Animal& a) {
                if (k == 3)
                    a.status = 3;
                if (k == 4 || k == 9 || k == 11) {
                    a.propriedade = 11;
                    a.proprietario = 3;
                }
                if (k == 5)
                    a.utilizado = "CERT";
            });
        c.execute("update animais set manejo = '777777' where nro_sisbov in (:A, :B, :C)",
                  {{"A", coleta::numero(7)}, {"B", coleta::numero(8)}, {"C", coleta::numero(9)}});
        c.execute("update animais set manejo = '888888' where nro_sisbov in (:A, :B)",
                  {{"A", coleta::numero(10)}, {"B", coleta::numero(11)}});
        c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:R, :N, 'S')",
                  {{"R", kChip6}, {"N", coleta::numero(6)}});
        // The target collection already holds animal 2, which produces the "already read"
        // verdicts.
        id = coleta::novaColeta(c, QDate(2024, 3, 10));
        coleta::linha(c, id, 2);
    }
};

} // namespace

TEST(ListaColeta, EveryKindOfTextLineGetsItsVerdict)
{
    Rebanho r;
    // An animal whose management number was never set shows the six characters from index 8 of its
    // number.
    const QString m1 = n(1).mid(8, 6);
    struct Caso {
        QString linha;
        QStringList esperado;
    };
    // Trailing blanks are accepted, but a leading blank or an extra digit yields no entry. 777777
    // expands to all three animals that carry it: the farm's two are duplicates and the other
    // farm's does not belong. 888888 has one animal on the farm, so it is Pronto. A chip or a
    // partial number keeps the text typed as its management field.
    const QList<Caso> casos = {
        {n(1), {"#1|" + m1 + "||Brinco Utilizado|Pronto|0"}},
        {n(2) + "  ", {"#2|" + n(2).mid(8, 6) + "||Brinco Utilizado|Já foi lido!|0"}},
        {n(3), {"#3|" + n(3).mid(8, 6) + "||Brinco Utilizado|Desligado|0"}},
        {n(4), {"#4|" + n(4).mid(8, 6) + "||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|0"}},
        {n(5), {"#5|||Brinco no Estoque|Vivo|0"}},
        {errado(1), {errado(1) + "|||Número Incorreto||0"}},
        {n(20), {"#20|||Não encontrado||0"}},
        {kChip6, {"#6|" + n(6).mid(8, 6) + "|" + kChip6 + "|Brinco Utilizado|Pronto|0"}},
        {"982000000000099", {"-||982000000000099|Não encontrado||0"}},
        {"777777", {"#7|777777||Brinco Utilizado|Manejo Duplicado|0", "#8|777777||Brinco Utilizado|Manejo Duplicado|0",
                    "#9|777777||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|0"}},
        {"888888", {"#10|888888||Brinco Utilizado|Pronto|0",
                    "#11|888888||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|0"}},
        {"123456", {"-|123456||Nenhum SISBOV encontrado com esse MANEJO||0"}},
        {"00001", {"#1|00001||Brinco Utilizado|Pronto|0"}},   // partial: digits 10 to 14
        {"0000000001", {"#1|0000000001||Brinco Utilizado|Pronto|0"}},
        {" " + n(1), {}},   // a number must begin the line
        {n(1) + "7", {}},
        {"1234", {}},
        {"", {}},
        {"peso: abc", {}},
    };
    // A fresh Lista for each case keeps one case's entries from marking the next as duplicates.
    for (const Caso& k : casos) {
        LC::Lista l;
        LC::lerTexto(r.f.conn(), r.id, {k.linha}, l);
        EXPECT_EQ(textos(l), k.esperado) << k.linha.toStdString();
    }

    // Duplicates are listed once per animal of the farm: the two of 777777, and the one of 888888.
    LC::Lista l;
    LC::lerTexto(r.f.conn(), r.id, {"777777", "888888"}, l);
    EXPECT_EQ(l.duplicados, (QStringList{"777777|" + n(7), "777777|" + n(8), "888888|" + n(10)}));
}

TEST(ListaColeta, ReadingStopsWhenTheProgressSaysSo)
{
    Rebanho r;
    LC::Lista l;
    // Returning false stops the reading before the list ends: here three lines give only two
    // entries.
    LC::lerTexto(r.f.conn(), r.id, {n(1), n(3), n(4)}, l, [](int atual, int) { return atual < 1; });
    EXPECT_EQ(l.entradas.size(), 2);
}

TEST(ListaColeta, SpreadsheetWeightsGoWithTheirOwnRowAndReadAsNumbers)
{
    Rebanho r;
    SpreadsheetTable t;
    // Columns are found by their header names. The weight column shows the rules: 450.5 and
    // "450,5" both give 451, "abc" gives weight 0 with the verdict "Peso inválido: abc", a blank
    // gives 0, and "1.234,5" gives 1235. An incorrect number still keeps its weight, 450.
    const QList<QVariantList> linhas = {
        {"Kg", "Nº Sisbov", "Chip"},
        {450.5, n(1), QVariant()},
        {"450,5", n(2), QVariant()},
        {"abc", n(10), QVariant()},
        {"300", QVariant(), kChip6},
        {QVariant(), n(3), QVariant()},
        {"1.234,5", n(4), QVariant()},
        {"450.4", errado(1), QVariant()},
    };
    for (int i = 0; i < linhas.size(); ++i)
        for (int k = 0; k < linhas.at(i).size(); ++k)
            t.setValue(i, k, linhas.at(i).at(k));
    LC::Lista l;
    LC::Classificador cl(r.f.conn(), r.id);
    ASSERT_TRUE(cl.planilha(t, l));
    const QString m = n(1).mid(8, 6);
    EXPECT_EQ(textos(l), (QStringList{
                             "#1|" + m + "||Brinco Utilizado|Pronto|451",
                             "#2|" + n(2).mid(8, 6) + "||Brinco Utilizado|Já Lançado!|451",
                             "#10|888888||Brinco Utilizado|Peso inválido: abc|0",
                             "#6|" + n(6).mid(8, 6) + "|" + kChip6 + "|Brinco Utilizado||300",
                             "#3|" + n(3).mid(8, 6) + "||Brinco Utilizado|Animais Desligado|0",
                             "#4|" + n(4).mid(8, 6) + "||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|1235",
                             errado(1) + "|||Número Incorreto||450",
                         }));

    // A sheet without the expected headers makes planilha return false and add nothing.
    SpreadsheetTable semCabecalho;
    semCabecalho.setValue(0, 0, "Número");
    semCabecalho.setValue(1, 0, n(1));
    LC::Lista vazia;
    EXPECT_FALSE(cl.planilha(semCabecalho, vazia));
    EXPECT_TRUE(vazia.entradas.isEmpty());
}

TEST(ListaColeta, WeightCells)
{
    // Weights round half up (450.5 becomes 451, 450,4 becomes 450) with either decimal sign, and
    // "1.234" reads the point as grouping. Units and blanks are ignored. An empty cell gives 0,
    // while a negative or unreadable cell gives -1.
    const QList<std::pair<QVariant, int>> casos = {
        {450, 450}, {450.5, 451}, {"450,5", 451}, {"450.5", 451}, {"450,4", 450}, {" 450 kg", 450},
        {"1.234", 1234}, {"1.234,5", 1235}, {QVariant(), 0}, {"", 0}, {"-5", -1}, {"abc", -1}, {-3.0, -1},
        {"4505,5,5", -1},
    };
    for (const auto& [celula, peso] : casos)
        EXPECT_EQ(LC::pesoDaCelula(celula), peso) << celula.toString().toStdString();
}

TEST(ListaColeta, AnEarlierCollectionMergesIntoTheList)
{
    Rebanho r;
    FbConnection& c = r.f.conn();
    const int anterior = coleta::novaColeta(c, QDate(2024, 2, 1));
    coleta::linha(c, anterior, 1, 400);
    coleta::linha(c, anterior, 2, 380);
    coleta::linha(c, anterior, 4, 390);

    LC::Lista l;
    LC::lerTexto(c, r.id, {n(1), "123456"}, l);
    // The old verdict is overwritten, showing that lerColeta classifies again the entries that
    // already exist.
    l.entradas[0].importado = "algo antigo";
    // Passing true takes each weight: animal 1 keeps its single entry and gets 400 kg, while
    // animals 2 and 4 are appended with their own verdicts.
    LC::lerColeta(c, r.id, anterior, true, l);
    EXPECT_EQ(textos(l), (QStringList{
                             "#1|" + n(1).mid(8, 6) + "||Brinco Utilizado|Pronto|400",
                             "-|123456||Nenhum SISBOV encontrado com esse MANEJO||0",
                             "#2|" + n(2).mid(8, 6) + "||Brinco Utilizado|Já foi lido!|380",
                             "#4|" + n(4).mid(8, 6) + "||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|390",
                         }));
    LC::Lista semPeso;
    // Without weights, all three animals of the earlier collection come in at 0.
    LC::lerColeta(c, r.id, anterior, false, semPeso);
    for (const LC::Entrada& e : semPeso.entradas)
        EXPECT_EQ(e.peso, 0);
    EXPECT_EQ(semPeso.entradas.size(), 3);
}

TEST(ListaColeta, TextFilesBeyondTheLimitAreRefused)
{
    QTemporaryDir d;
    QFile f(d.filePath("lista.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("105\r\n\r\n777777\n");
    f.close();
    // Lines split on CRLF or LF, a blank line is kept, and the final break leaves a trailing empty
    // string.
    EXPECT_EQ(LC::lerArquivoTexto(f.fileName()), (QStringList{"105", "", "777777", ""}));
    // A limit of 4 refuses this file with DbError, just as a missing file is refused.
    EXPECT_THROW(LC::lerArquivoTexto(f.fileName(), 4), DbError);
    EXPECT_THROW(LC::lerArquivoTexto(d.filePath("nao-existe.txt")), DbError);
}
