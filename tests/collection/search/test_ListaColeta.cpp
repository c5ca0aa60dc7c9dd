#include "collection/ColetaTeste.h"
#include "collection/search/ListaColeta.h"
#include "core/SpreadsheetReader.h"
#include <gtest/gtest.h>

namespace LC = ListaColeta;

namespace {

QString n(int k) { return QString::number(coleta::numero(k)); }
QString errado(int k)
{
    QString s = n(k);
    s[14] = QChar('0' + (s.at(14).digitValue() + 1) % 10);
    return s;
}
const QString kChip6 = "982000000000006";

// An entry as "number|management|chip|result|verdict|weight"; the number of animal k is written #k.
QString texto(const LC::Entrada& e)
{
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

// A sheet of these rows, row 0 first.
SpreadsheetTable tabela(const QList<QVariantList>& linhas)
{
    SpreadsheetTable t;
    for (int i = 0; i < linhas.size(); ++i)
        for (int k = 0; k < linhas.at(i).size(); ++k)
            t.setValue(i, k, linhas.at(i).at(k));
    return t;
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
        id = coleta::novaColeta(c, QDate(2024, 3, 10));
        coleta::linha(c, id, 2);
    }
};

} // namespace

TEST(ListaColeta, EveryKindOfTextLineGetsItsVerdict)
{
    Rebanho r;
    const QString m1 = n(1).mid(8, 6);
    struct Caso {
        QString linha;
        QStringList esperado;
    };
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
        {"", {}},
    };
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

// A line is a number only when it holds that number alone: the blanks around it and the separators a printed number
// carries are no part of it. The digits of a sentence, a date, a phone number or a number with a weight after it
// used to be gathered into a number that could name an animal of the farm and be imported; such a line, like any
// other line that gives no number the list takes, is listed as refused, names no animal and is never imported.
// A line that a spreadsheet or a CSV export writes is read by its first field, the number alone there; the other
// fields are columns a text list does not read (its weight among them).
TEST(ListaColeta, ALineIsANumberOnlyWhenItHoldsThatNumberAlone)
{
    Rebanho r;
    coleta::animal(r.f.conn(), 12);
    r.f.conn().execute("update animais set manejo = '120524' where nro_sisbov = :N", {{"N", coleta::numero(12)}});
    const QString pronto1 = "#1|" + n(1).mid(8, 6) + "||Brinco Utilizado|Pronto|0";
    const QString impresso = n(1).left(3) + " " + n(1).mid(3, 2) + " " + n(1).mid(5, 3) + "  " + n(1).mid(8, 3) + "." +
                             n(1).mid(11, 3) + " - " + n(1).right(1);
    auto recusada = [](const QString& motivo) { return QStringList{"-|||Linha recusada|" + motivo + "|0"}; };
    auto naoSo = [&](const QString& linha) {
        return recusada("Não é só um número Sisbov, chip ou manejo: \"" + linha + "\"");
    };
    auto vazia = [&](const QString& linha) {
        return recusada("Primeira célula vazia (o número deve estar na primeira coluna): \"" + linha + "\"");
    };
    struct Caso {
        QString linha;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        // The number alone, as written or printed.
        {" " + n(1) + "\t", {pronto1}},
        {impresso, {pronto1}},
        {n(1).left(3) + "." + n(1).mid(3, 4) + "." + n(1).mid(7, 7) + "-" + n(1).right(1), {pronto1}},
        {"982 000000000006", {"#6|" + n(6).mid(8, 6) + "|" + kChip6 + "|Brinco Utilizado|Pronto|0"}},
        {" 00001 ", {"#1|00001||Brinco Utilizado|Pronto|0"}},
        // A line of a sheet saved as text: the number in its first field.
        {"\"" + n(1) + "\";\"Nelore\";\"450\"", {pronto1}},
        {n(1) + ";450", {pronto1}},
        {n(1) + ",Nelore", {pronto1}},
        {n(1) + "\tNelore\t450", {pronto1}},
        {n(1).mid(8, 6) + ";;", {pronto1}},   // its management number
        // Digits gathered from what is no number alone; the comment says what the old reading made of them.
        {"Brinco 00-00-01 perdido", naoSo("Brinco 00-00-01 perdido")},           // management number of #1
        {"00-00-01", naoSo("00-00-01")},                                         // the same
        {"-000001", naoSo("-000001")},                                           // the same
        {"Data da aplicação: 12/05/24", naoSo("Data da aplicação: 12/05/24")},   // management number of #12
        {"12.05.24", naoSo("12.05.24")},                                         // the same
        {"Fone (00) 0000-0001", naoSo("Fone (00) 0000-0001")},                   // digits 5 to 14 of #1
        {"Brinco " + n(1) + " perdido", naoSo("Brinco " + n(1) + " perdido")},   // ignored
        {"BR" + n(1), naoSo("BR" + n(1))},
        {n(1) + " 450", naoSo(n(1) + " 450")},   // a text list carries no weight
        {n(1) + " 450;Nelore", naoSo(n(1) + " 450;Nelore")},
        {"12,5", naoSo("12,5")},   // a decimal mark, not a column
        {"Sisbov;Raça;KG", naoSo("Sisbov;Raça;KG")},
        {"peso:\tabc", naoSo("peso: abc")},
        {"Sisbov " + QString(80, 'x'), naoSo("Sisbov " + QString(53, 'x') + "…")},
        // Digits alone that make no number the list takes (ignored before, without a word).
        {"1234", recusada("Número curto demais (4 dígitos; o menor aceito tem 5): \"1234\"")},
        {n(1) + "7", recusada("Número de 16 dígitos (Sisbov e chip têm 15): \"" + n(1) + "7\"")},
        {"2" + n(1).mid(1), recusada("15 dígitos que não começam por 105 (Sisbov) nem por 9 (chip): \"2" + n(1).mid(1) + "\"")},
        {n(1) + "7;Nelore", recusada("Número de 16 dígitos (Sisbov e chip têm 15): \"" + n(1) + "7;Nelore\"")},
        {"\"1234\";\"Nelore\"",
         recusada("Número curto demais (4 dígitos; o menor aceito tem 5): \"\"1234\";\"Nelore\"\"")},
        // A row whose first cell is empty is not read by a later one, whatever separates its cells (the quote
        // shows tabs as blanks).
        {";" + n(1).mid(8, 6) + ";Nelore", vazia(";" + n(1).mid(8, 6) + ";Nelore")},
        {"\t" + n(1).mid(8, 6) + "\tNelore", vazia(n(1).mid(8, 6) + " Nelore")},
        {"\t" + n(1), vazia(n(1))},
        {"\t\t" + n(1), vazia(n(1))},
        {"  \t" + n(1).mid(8, 6) + "\tNelore", vazia(n(1).mid(8, 6) + " Nelore")},
        {"\t" + n(1).mid(8, 6) + ";x", vazia(n(1).mid(8, 6) + ";x")},
        // A blank line is no entry.
        {" \t ", {}},
    };
    for (const Caso& k : casos) {
        LC::Lista l;
        LC::lerTexto(r.f.conn(), r.id, {k.linha}, l);
        EXPECT_EQ(textos(l), k.esperado) << k.linha.toStdString();
    }
}

// A file that is no list (a letter, a log) is not listed line by line without end: the first refused lines are,
// one entry counts the rest, and the numbers among them are still read.
TEST(ListaColeta, RefusedLinesAreListedUpToABound)
{
    Rebanho r;
    QStringList linhas;
    for (int i = 0; i < LC::kRecusadasListadas + 3; ++i)
        linhas << QString("linha %1 de uma carta").arg(i);
    linhas << n(1);
    LC::Lista l;
    LC::lerTexto(r.f.conn(), r.id, linhas, l);
    ASSERT_EQ(l.entradas.size(), LC::kRecusadasListadas + 2);
    EXPECT_EQ(texto(l.entradas.at(LC::kRecusadasListadas - 1)),
              "-|||Linha recusada|Não é só um número Sisbov, chip ou manejo: \"linha " +
                  QString::number(LC::kRecusadasListadas - 1) + " de uma carta\"|0");
    EXPECT_EQ(texto(l.entradas.at(LC::kRecusadasListadas)), "#1|" + n(1).mid(8, 6) + "||Brinco Utilizado|Pronto|0");
    EXPECT_EQ(texto(l.entradas.last()), "-|||Linha recusada|Mais 3 linhas recusadas, não listadas uma a uma|0");
}

TEST(ListaColeta, ReadingStopsWhenTheProgressSaysSo)
{
    Rebanho r;
    LC::Lista l;
    LC::lerTexto(r.f.conn(), r.id, {n(1), n(3), n(4)}, l, [](int atual, int) { return atual < 1; });
    EXPECT_EQ(l.entradas.size(), 2);
}

TEST(ListaColeta, SpreadsheetWeightsGoWithTheirOwnRowAndReadAsNumbers)
{
    Rebanho r;
    const SpreadsheetTable t = tabela({
        {"Kg", "Nº Sisbov", "Chip"},
        {450.5, n(1), QVariant()},
        {"450,5", n(2), QVariant()},
        {"abc", n(10), QVariant()},
        {"300", QVariant(), kChip6},
        {QVariant(), n(3), QVariant()},
        {"1.234,5", n(4), QVariant()},
        {"450.4", errado(1), QVariant()},
    });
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

    SpreadsheetTable semCabecalho;
    semCabecalho.setValue(0, 0, "Número");
    semCabecalho.setValue(1, 0, n(1));
    LC::Lista vazia;
    EXPECT_FALSE(cl.planilha(semCabecalho, vazia));
    EXPECT_TRUE(vazia.entradas.isEmpty());
}

TEST(ListaColeta, WeightCells)
{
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
    coleta::linha(c, anterior, 8, 12000);   // kept by an older version: no animal weighs that much
    coleta::linha(c, anterior, 4, 390);

    LC::Lista l;
    LC::lerTexto(c, r.id, {n(1), "123456"}, l);
    l.entradas[0].importado = "algo antigo";
    LC::lerColeta(c, r.id, anterior, true, l);
    EXPECT_EQ(textos(l), (QStringList{
                             "#1|" + n(1).mid(8, 6) + "||Brinco Utilizado|Pronto|400",
                             "-|123456||Nenhum SISBOV encontrado com esse MANEJO||0",
                             "#2|" + n(2).mid(8, 6) + "||Brinco Utilizado|Já foi lido!|380",
                             "#8|777777||Brinco Utilizado|Peso acima de 9999 kg: 12000|12000",
                             "#4|" + n(4).mid(8, 6) + "||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|390",
                         }));
    LC::Lista semPeso;
    LC::lerColeta(c, r.id, anterior, false, semPeso);
    for (const LC::Entrada& e : semPeso.entradas)
        EXPECT_EQ(e.peso, 0);
    EXPECT_EQ(semPeso.entradas.size(), 4);
}

// The verdict of a refused entry carries the insertion's reason on one line, whole up to the column's size.
TEST(ListaColeta, ARefusalNamesItsReasonOnOneLine)
{
    const QList<std::pair<QString, QString>> casos = {
        {"", "Não importado"},
        {"Animal não está VIVO!", "Não importado: Animal não está VIVO!"},
        {"Este Número não pertence:\rPropriedade : 11\r\nProprietário : 3", "Não importado: Este Número não pertence: "
                                                                           "Propriedade : 11 Proprietário : 3"},
    };
    for (const auto& [motivo, veredito] : casos)
        EXPECT_EQ(LC::naoImportado(motivo), veredito) << motivo.toStdString();
    EXPECT_EQ(LC::naoImportado(QString(400, 'x')).size(), LC::kTamanhoVeredito);
}

// The page's help shows sheets headed "Chip | KG" and names a "Manejo" column: such sheets used to read as an
// empty list with no message, since only a sheet with a "Sisbov" column was read.
TEST(ListaColeta, SheetsLaidOutAsTheHelpShowsAreRead)
{
    Rebanho r;
    r.f.conn().execute("update animais set manejo = '004567' where nro_sisbov = :N", {{"N", coleta::numero(1)}});
    struct Caso {
        const char* oque;
        QList<QVariantList> linhas;   // row 0: the headers
        QStringList esperado;
    };
    const QString m6 = n(6).mid(8, 6);
    const QList<Caso> casos = {
        {"Chip | KG",
         {{"Chip", "KG"}, {kChip6, 300}, {"982000000000099", 10}},
         {"#6|" + m6 + "|" + kChip6 + "|Brinco Utilizado|Pronto|300", "-||982000000000099|Não encontrado||10"}},
        {"Manejo | Kg, the leading zeros lost by a number cell",
         {{"Manejo", "Kg"}, {4567.0, "451"}, {"888888", 390}, {"123456", 1}},
         {"#1|004567||Brinco Utilizado|Pronto|451", "#10|888888||Brinco Utilizado|Pronto|390",
          "#11|888888||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|390",
          "-|123456||Nenhum SISBOV encontrado com esse MANEJO||1"}},
        {"the weight left of the chip",
         {{"Peso", "Chip"}, {280, kChip6}},
         {"#6|" + m6 + "|" + kChip6 + "|Brinco Utilizado|Pronto|280"}},
        {"Sisbov, Manejo: the management number only where the number is missing",
         {{"Sisbov", "Manejo"}, {n(2), "888888"}, {QVariant(), "888888"}},
         {"#2|" + n(2).mid(8, 6) + "||Brinco Utilizado|Já Lançado!|0", "#10|888888||Brinco Utilizado|Pronto|0",
          "#11|888888||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|0"}},
        {"a dead animal by its chip", {{"CHIP"}, {"982000000000033"}}, {"#3|" + n(3).mid(8, 6) + "|982000000000033|Brinco Utilizado|Animais Desligado|0"}},
    };
    r.f.conn().execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values ('982000000000033', :N, 'S')",
                       {{"N", coleta::numero(3)}});
    LC::Classificador cl(r.f.conn(), r.id);
    for (const Caso& c : casos) {
        const SpreadsheetTable t = tabela(c.linhas);
        LC::Lista l;
        EXPECT_TRUE(cl.planilha(t, l)) << c.oque;
        EXPECT_EQ(textos(l), c.esperado) << c.oque;
        EXPECT_EQ(LC::semColunas(t), QString()) << c.oque;
    }
    r.f.conn().execute("insert into coleta_animais (id_coleta, nro_sisbov) values (:C, :N)",
                       {{"C", r.id}, {"N", coleta::numero(6)}});
    SpreadsheetTable chip;
    chip.setValue(0, 0, "Chip");
    chip.setValue(1, 0, kChip6);
    LC::Lista l;
    ASSERT_TRUE(cl.planilha(chip, l));
    EXPECT_EQ(textos(l), QStringList{"#6|" + m6 + "|" + kChip6 + "|Brinco Utilizado|Já Lançado!|0"});
}

// A cell of a sheet's number columns is read as a line of a text list is: a sentence or a date there names no
// animal. A row whose cells name none is listed as refused, without its weight. A chip beside a number only
// informs, so a chip cell that is no number adds nothing there, and a chip beside a number cell that is no number
// does not hide that cell's refusal; nor does a refused chip keep the management number from naming the row's
// animal.
TEST(ListaColeta, ASheetCellIsANumberOnlyWhenItHoldsThatNumberAlone)
{
    Rebanho r;
    coleta::animal(r.f.conn(), 12);
    r.f.conn().execute("update animais set manejo = '120524' where nro_sisbov = :N", {{"N", coleta::numero(12)}});
    auto recusada = [](const QString& celula) {
        return "-|||Linha recusada|Não é só um número Sisbov, chip ou manejo: \"" + celula + "\"|0";
    };
    const QString impresso = n(10).left(3) + " " + n(10).mid(3, 2) + " " + n(10).mid(5, 3) + "  " + n(10).mid(8, 3) +
                             "." + n(10).mid(11, 3) + " - " + n(10).right(1);
    struct Caso {
        const char* oque;
        QList<QVariantList> linhas;   // row 0: the headers
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"Sisbov | KG",
         {{"Sisbov", "KG"},
          {"Brinco " + n(1) + " perdido", 450},
          {"abc", 440},
          {impresso, 460},
          {" " + n(1) + " ", 470},
          {n(2) + ";450", 480}},   // a cell is one value: no columns within it
         {recusada("Brinco " + n(1) + " perdido"), recusada("abc"), "#10|888888||Brinco Utilizado|Pronto|460",
          "#1|" + n(1).mid(8, 6) + "||Brinco Utilizado|Pronto|470", recusada(n(2) + ";450")}},
        {"Manejo | KG: dates",
         {{"Manejo", "KG"}, {"12/05/24", 300}, {QDate(2024, 5, 12), 310}, {"120524", 320}},
         {recusada("12/05/24"), recusada("12/05/2024"),
          "#12|120524||Brinco Utilizado|Pronto|320"}},
        {"Chip | KG", {{"Chip", "KG"}, {"chip " + kChip6, 280}}, {recusada("chip " + kChip6)}},
        {"Sisbov | Chip: the chip only informs", {{"Sisbov", "Chip"}, {n(2), "sem chip"}},
         {"#2|" + n(2).mid(8, 6) + "||Brinco Utilizado|Já Lançado!|0"}},
        {"Sisbov | Chip: a number cell that is no number", {{"Sisbov", "Chip"}, {"perdido", kChip6}},
         {recusada("perdido")}},
        {"Chip | Manejo",
         {{"Chip", "Manejo"}, {"n/d", "888888"}, {"n/d", "n/d"}},
         {"#10|888888||Brinco Utilizado|Pronto|0", "#11|888888||Brinco Utilizado|Não Pertence ao Produtor e(ou) Propriedade|0",
          recusada("n/d")}},
    };
    LC::Classificador cl(r.f.conn(), r.id);
    for (const Caso& c : casos) {
        LC::Lista l;
        EXPECT_TRUE(cl.planilha(tabela(c.linhas), l)) << c.oque;
        EXPECT_EQ(textos(l), c.esperado) << c.oque;
    }
}

// A sheet without a number column is explained: what the first row should hold and what it holds.
TEST(ListaColeta, ASheetWithoutNumberColumnsIsExplained)
{
    Rebanho r;
    LC::Classificador cl(r.f.conn(), r.id);
    struct Caso {
        const char* oque;
        QList<QVariantList> linhas;
        QString traz;
    };
    const QList<Caso> casos = {
        {"only a weight column", {{"KG", "Obs"}, {"450", "x"}}, "traz: \"KG\", \"Obs\"."},
        {"the numbers without headers", {{n(1), 450}, {n(2), 460}}, "traz: \"" + n(1) + "\", \"450\"."},
        {"a first row left empty", {{QVariant()}, {"Sisbov"}, {n(1)}}, "primeira linha desta planilha está vazia"},
        {"an empty sheet", {}, "A planilha está vazia"},
    };
    for (const Caso& c : casos) {
        const SpreadsheetTable t = tabela(c.linhas);
        LC::Lista l;
        EXPECT_FALSE(cl.planilha(t, l)) << c.oque;
        EXPECT_TRUE(l.entradas.isEmpty()) << c.oque;
        const QString porque = LC::semColunas(t);
        EXPECT_TRUE(porque.contains("\"Sisbov\", \"Manejo\" ou \"Chip\"")) << porque.toStdString();
        EXPECT_TRUE(porque.contains(c.traz)) << c.oque << ": " << porque.toStdString();
        EXPECT_TRUE(porque.endsWith("Nada foi lido.")) << c.oque;
    }
}
