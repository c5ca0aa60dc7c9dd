#include "collection/ColetaEntradaTeste.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "collection/search/PaginaImportacao.h"
#include "core/SpreadsheetWriter.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A text list read on the page "Importação" of the window, as a user does it: the list shows every line's
// verdict and the duplicated management numbers; the tabs come back when the reading ends. A line that holds no
// number alone (a sentence whose digits make a management number, a number too short) names no animal and is
// listed as refused.
TEST(ImportacaoColeta, TextListReadThroughThePage)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    c.execute("update animais set manejo = '777777' where nro_sisbov in (:A, :B)",
              {{"A", coleta::numero(2)}, {"B", coleta::numero(3)}});
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath("lista.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QString("%1\r\n777777\r\n\r\nBrinco 77-77-77 perdido\r\n1234\r\n").arg(coleta::numero(1)).toLatin1());
    arquivo.close();

    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    ASSERT_GT(coleta::iniciarPelaJanela(w), 0);
    PaginaImportacao* p = w.Page9Importacao;
    {
        PromptScript perguntas;
        perguntas.answer(Prompt::No, "Deseja Aproveitar dados de uma coleta?");
        FileDialogScript arquivos;
        arquivos.choose(arquivo.fileName());
        QTest::mouseClick(p->btnArquivoTXT, Qt::LeftButton);
        perguntas.expectAllUsed();
    }
    ASSERT_EQ(p->MemTableLista->recordCount(), 5);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 5).toString(), "Pronto");
    EXPECT_EQ(p->MemTableLista->valueAt(1, 5).toString(), "Manejo Duplicado");
    EXPECT_EQ(p->MemTableLista->valueAt(2, 5).toString(), "Manejo Duplicado");
    for (int i : {3, 4}) {
        EXPECT_TRUE(p->MemTableLista->valueAt(i, 0).isNull());
        EXPECT_EQ(p->MemTableLista->valueAt(i, 1).toString(), QString());
        EXPECT_EQ(p->MemTableLista->valueAt(i, 3).toString(), "Linha recusada");
    }
    EXPECT_TRUE(p->MemTableLista->valueAt(3, 5).toString().endsWith("\"Brinco 77-77-77 perdido\""));
    EXPECT_TRUE(p->MemTableLista->valueAt(4, 5).toString().endsWith("\"1234\""));
    EXPECT_EQ(p->MemoManejosDuplicados->toPlainText(),
              QString("777777|%1\n777777|%2").arg(coleta::numero(2)).arg(coleta::numero(3)));
    EXPECT_TRUE(p->MemoLista->toPlainText().startsWith(QString::number(coleta::numero(1))));
    EXPECT_TRUE(p->btnArquivoTXT->isEnabled());
    EXPECT_TRUE(w.Pages->isTabEnabled(0));
    EXPECT_FALSE(w.modulo()->ProcessandoLista);
}

// An earlier collection read with its weights and imported: only the animals really inserted are marked
// "Importado!", each with its own weight, and a second "Importar" inserts nothing again.
TEST(ImportacaoColeta, EarlierCollectionImportedWithItsWeights)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    coleta::animal(c, 4, [](coleta::Animal& a) { a.propriedade = 11; a.proprietario = 3; });
    coleta::animal(c, 5);
    coleta::extrato(c, {1, 2, 3, 5}, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    const int anterior = coleta::novaColeta(c, QDate(2024, 2, 1));
    coleta::linha(c, anterior, 1, 401);
    coleta::linha(c, anterior, 2, 0);
    coleta::linha(c, anterior, 4, 399);
    coleta::linha(c, anterior, 5, 350);

    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    const int id = coleta::iniciarPelaJanela(w);
    ASSERT_GT(id, 0);
    PaginaImportacao* p = w.Page9Importacao;
    {
        PromptScript perguntas;
        perguntas.answer(Prompt::Yes, "Deseja Aproveitar dados de uma coleta?").answer(Prompt::Yes, "Importar com o Peso?");
        FormScript escolha;
        escolha.then([anterior](QDialog* d) {
            Dataset* q = DM->QryConsulta;
            q->close();
            q->clearSql();
            q->setSql("select ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO from COLETA where ID_COLETA = :ID");
            q->setParam("ID", anterior);
            q->open();
            d->accept();
        });
        QTest::mouseClick(p->btnArquivoTXT, Qt::LeftButton);
        perguntas.expectAllUsed();
    }
    ASSERT_EQ(p->MemTableLista->recordCount(), 4);
    EXPECT_EQ(p->MemTableLista->valueAt(3, 5).toString(), "Pronto");
    // Ready when read, dead by the time of the import: the insertion refuses it.
    c.execute("update animais set status = 3 where nro_sisbov = :N", {{"N", coleta::numero(5)}});
    {
        PromptScript avisos;
        avisos.autoOk();
        QTest::mouseClick(p->btnImportar, Qt::LeftButton);
    }
    const QList<QVariantList> linhas =
        c.rows("select nro_sisbov, peso from coleta_animais where id_coleta = :C order by nro_sisbov", {{"C", id}});
    EXPECT_EQ(linhas, (QList<QVariantList>{{coleta::numero(1), 401}, {coleta::numero(2), 0}}));
    QStringList veredictos;
    for (int i = 0; i < 4; ++i)
        veredictos << p->MemTableLista->valueAt(i, 5).toString();
    EXPECT_EQ(veredictos.mid(0, 3), (QStringList{"Importado!", "Importado!", "Não Pertence ao Produtor e(ou) Propriedade"}));
    EXPECT_TRUE(veredictos.at(3).startsWith("Não importado")) << veredictos.at(3).toStdString();
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->recordCount(), 2);
    EXPECT_FALSE(w.modulo()->ProcessandoLista);

    QTest::mouseClick(p->btnImportar, Qt::LeftButton);
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :C", {{"C", id}}).toInt(), 2);
}

namespace {

QString planilha(const QString& caminho, const QStringList& cabecalhos, const QList<QVariantList>& linhas)
{
    SpreadsheetMemorySource s;
    for (const QString& c : cabecalhos)
        s.addColumn(c, SpreadsheetSource::Kind::Auto);
    for (const QVariantList& l : linhas)
        s.addRow(l);
    EXPECT_TRUE(SpreadsheetWriter::write(s, caminho).ok()) << caminho.toStdString();
    return caminho;
}

// A text file of these bytes; its path.
QString texto(const QTemporaryDir& pasta, const QString& nome, const QByteArray& bytes)
{
    QFile f(pasta.filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// Reads a file through "Arquivo TXT, Excel ou Coleta Já Realizada"; the prompts shown.
QStringList lerPelaPagina(PaginaImportacao* p, const QString& arquivo)
{
    PromptScript perguntas;
    perguntas.answer(Prompt::No, "Deseja Aproveitar dados de uma coleta?").autoOk();
    FileDialogScript arquivos;
    arquivos.choose(arquivo);
    QTest::mouseClick(p->btnArquivoTXT, Qt::LeftButton);
    QStringList vistos = perguntas.texts();
    EXPECT_FALSE(vistos.isEmpty()) << "the page did not ask where the list comes from";
    if (!vistos.isEmpty())
        vistos.removeFirst();
    return vistos;
}

QStringList veredictos(const Dataset* t)
{
    QStringList l;
    for (int i = 0; i < t->recordCount(); ++i)
        l << t->valueAt(i, 5).toString();
    return l;
}

} // namespace

// The sheets the page's help shows, and a list saved as UTF-16, read through the page: a "Chip | KG" sheet and a
// "Unicode" text list used to give an empty list; a sheet without number columns says why nothing was read.
TEST(ImportacaoColeta, SheetsOfChipsAndUnicodeListsReadThroughThePage)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values ('982000000000002', :N, 'S')",
              {{"N", coleta::numero(2)}});
    QTemporaryDir pasta;
    const QString chips = planilha(pasta.filePath("chips.xlsx"), {"Chip", "KG"}, {{"982000000000002", 455}});
    const QString pesos = planilha(pasta.filePath("pesos.xlsx"), {"Animal", "KG"}, {{QString::number(coleta::numero(1)), 400}});
    QFile unicode(pasta.filePath("unicode.txt"));
    ASSERT_TRUE(unicode.open(QIODevice::WriteOnly));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    unicode.write(utf16.encode(QString("%1\r\n%2\r\n").arg(coleta::numero(1)).arg(coleta::numero(3))));
    unicode.close();

    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    ASSERT_GT(coleta::iniciarPelaJanela(w), 0);
    PaginaImportacao* p = w.Page9Importacao;

    EXPECT_EQ(lerPelaPagina(p, chips), QStringList());
    ASSERT_EQ(p->MemTableLista->recordCount(), 1);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 0).toLongLong(), coleta::numero(2));
    EXPECT_EQ(p->MemTableLista->valueAt(0, 4).toInt(), 455);
    EXPECT_EQ(veredictos(p->MemTableLista), QStringList{"Pronto"});

    const QStringList avisos = lerPelaPagina(p, pesos);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains("\"Animal\", \"KG\"")) << avisos.first().toStdString();
    EXPECT_EQ(p->MemTableLista->recordCount(), 0);
    EXPECT_TRUE(p->btnArquivoTXT->isEnabled());

    EXPECT_EQ(lerPelaPagina(p, unicode.fileName()), QStringList());
    ASSERT_EQ(p->MemTableLista->recordCount(), 2);
    EXPECT_EQ(p->MemTableLista->valueAt(1, 0).toLongLong(), coleta::numero(3));
    EXPECT_EQ(veredictos(p->MemTableLista), (QStringList{"Pronto", "Pronto"}));
}

// An entry the insertion refuses shows why in the list, on one line: the reason it gives (here a dead animal),
// and an entry a filter refused (the sex filter, answered "Não" while importing) is marked not imported.
TEST(ImportacaoColeta, ARefusedEntryShowsTheInsertionsReason)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    coleta::animal(c, 3, [](coleta::Animal& a) { a.sexo = "Fêmea"; });
    QTemporaryDir pasta;
    const QString arquivo = texto(
        pasta, "lista.txt",
        QString("%1\r\n%2\r\n%3\r\n").arg(coleta::numero(1)).arg(coleta::numero(2)).arg(coleta::numero(3)).toLatin1());

    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    const int id = coleta::iniciarPelaJanela(w);
    ASSERT_GT(id, 0);
    coleta::irParaPagina(w, 1);
    coleta::clicarCaixa(w.Page1Configuracoes->rgSexo->caixa());
    coleta::escolher(w.Page1Configuracoes->rgSexo, "Machos");
    coleta::irParaPagina(w, 0);
    if (!ComponentesColeta::ligado(w.Page0Coleta->btnFiltros))
        clicar(w.Page0Coleta->btnFiltros);
    PaginaImportacao* p = w.Page9Importacao;
    EXPECT_EQ(lerPelaPagina(p, arquivo), QStringList());
    ASSERT_EQ(veredictos(p->MemTableLista), (QStringList{"Pronto", "Pronto", "Pronto"}));

    // Between the reading and "Importar" the second animal died.
    c.execute("update animais set status = 3 where nro_sisbov = :N", {{"N", coleta::numero(2)}});
    {
        PromptScript perguntas;
        perguntas.answer(Prompt::No, "Este é uma femea");
        QTest::mouseClick(p->btnImportar, Qt::LeftButton);
        perguntas.expectAllUsed();
    }
    const QStringList v = veredictos(p->MemTableLista);
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v.at(0), "Importado!");
    EXPECT_EQ(v.at(1), "Não importado: Animal não está VIVO!");
    EXPECT_TRUE(v.at(2).startsWith("Não importado")) << v.at(2).toStdString();
    for (const QString& t : v)
        EXPECT_FALSE(t.contains('\r') || t.contains('\n')) << t.toStdString();
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :C", {{"C", id}}).toInt(), 1);
}

// A sheet whose weight column says more than any animal weighs: that row is refused with its reason, as other bad
// rows are, and "Importar" does not insert it; the row beside it with a real weight goes in. Afterwards the weight
// box is as the weighing button leaves it (off here), so a number typed and Enter reads the animal.
TEST(ImportacaoColeta, AWeightNoAnimalHasIsRefusedAndTheWeightBoxStaysAsItsButtonSays)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    QTemporaryDir pasta;
    const QString folha = planilha(pasta.filePath("pesos.xlsx"), {"Sisbov", "KG"},
                                   {{QString::number(coleta::numero(1)), 12000}, {QString::number(coleta::numero(2)), 450}});

    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    const int id = coleta::iniciarPelaJanela(w);
    ASSERT_GT(id, 0);
    ASSERT_FALSE(ComponentesColeta::ligado(w.Page0Coleta->btnBalanca));
    PaginaImportacao* p = w.Page9Importacao;
    EXPECT_EQ(lerPelaPagina(p, folha), QStringList());
    const QStringList v = veredictos(p->MemTableLista);
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v.at(0), "Peso acima de 9999 kg: 12000");
    EXPECT_EQ(v.at(1), "Pronto");
    QTest::mouseClick(p->btnImportar, Qt::LeftButton);
    EXPECT_EQ(c.rows("select nro_sisbov, peso from coleta_animais where id_coleta = :C", {{"C", id}}),
              (QList<QVariantList>{{coleta::numero(2), 450}}));

    EXPECT_FALSE(w.Page0Coleta->edtPeso->isEnabled()) << "manual weighing is off";
    coleta::digitarNumeroSisbov(w, QString::number(coleta::numero(3)));
    EXPECT_EQ(coleta::numerosNaColeta(c, id), (QList<qint64>{coleta::numero(2), coleta::numero(3)}));
}

// A sheet saved as text by a spreadsheet (";" between quoted cells, its header first, Windows-1252) read and
// imported through the page: each row's animal is named by its first cell, the header is listed as refused, and
// the animals go into the collection. Such rows used to be refused whole, and nothing was imported.
TEST(ImportacaoColeta, ASheetSavedAsTextIsReadByItsFirstColumn)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    QTemporaryDir pasta;
    const QString linhas =
        QString("\"%1\";\"Nelore\";\"450\"\r\n%2;Nelore;430\r\n;;\r\n").arg(coleta::numero(1)).arg(coleta::numero(3));
    const QString arquivo = texto(pasta, "planilha.txt", "\"Sisbov\";\"Ra\xE7""a\";\"KG\"\r\n" + linhas.toLatin1());

    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    const int id = coleta::iniciarPelaJanela(w);
    ASSERT_GT(id, 0);
    PaginaImportacao* p = w.Page9Importacao;
    EXPECT_EQ(lerPelaPagina(p, arquivo), QStringList());
    ASSERT_EQ(p->MemTableLista->recordCount(), 3);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 3).toString(), "Linha recusada");
    EXPECT_EQ(p->MemTableLista->valueAt(0, 5).toString(),
              QString::fromUtf8("Não é só um número Sisbov, chip ou manejo: \"\"Sisbov\";\"Raça\";\"KG\"\""));
    EXPECT_EQ(p->MemTableLista->valueAt(1, 0).toLongLong(), coleta::numero(1));
    EXPECT_EQ(p->MemTableLista->valueAt(2, 0).toLongLong(), coleta::numero(3));
    EXPECT_EQ(veredictos(p->MemTableLista).mid(1), (QStringList{"Pronto", "Pronto"}));

    QTest::mouseClick(p->btnImportar, Qt::LeftButton);
    EXPECT_EQ(veredictos(p->MemTableLista).mid(1), (QStringList{"Importado!", "Importado!"}));
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :C and nro_sisbov in (:A, :B)",
                       {{"C", id}, {"A", coleta::numero(1)}, {"B", coleta::numero(3)}})
                  .toInt(),
              2);
}

// A spreadsheet's CSV export chosen in the page: with its headers it is read as the sheet it was, its weights
// with it (it used to be passed over in silence: nothing read, nothing said); without headers, as a text list.
TEST(ImportacaoColeta, ACsvFileIsReadAsTheSheetItWas)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    QTemporaryDir pasta;
    const QString comCabecalho = texto(pasta, "planilha.csv",
                                       QString("\"Sisbov\";\"Raca\";\"KG\"\r\n\"%1\";\"Nelore\";\"450\"\r\n"
                                               "%2;Nelore;430,5\r\n;;\r\n")
                                           .arg(coleta::numero(1))
                                           .arg(coleta::numero(2))
                                           .toLatin1());
    const QString semCabecalho =
        texto(pasta, "lista.csv", QString("%1;450\r\n").arg(coleta::numero(3)).toLatin1());
    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    ASSERT_GT(coleta::iniciarPelaJanela(w), 0);
    PaginaImportacao* p = w.Page9Importacao;
    EXPECT_EQ(lerPelaPagina(p, comCabecalho), QStringList());
    ASSERT_EQ(p->MemTableLista->recordCount(), 2);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 0).toLongLong(), coleta::numero(1));
    EXPECT_EQ(p->MemTableLista->valueAt(0, 4).toInt(), 450);
    EXPECT_EQ(p->MemTableLista->valueAt(1, 4).toInt(), 431);
    EXPECT_EQ(veredictos(p->MemTableLista), (QStringList{"Pronto", "Pronto"}));

    EXPECT_EQ(lerPelaPagina(p, semCabecalho), QStringList());
    ASSERT_EQ(p->MemTableLista->recordCount(), 1);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 0).toLongLong(), coleta::numero(3));
    EXPECT_EQ(veredictos(p->MemTableLista), QStringList{"Pronto"});
}

// A collection numbered 0 (an older database's), reopened from the search, takes a text list like any other: the
// page asks where the list comes from and reads it, instead of doing nothing.
TEST(ImportacaoColeta, ACollectionNumberedZeroTakesATextList)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    coleta::coletaZero(c, QDate(2024, 3, 1));
    coleta::linha(c, 0, 1, 300);
    QTemporaryDir pasta;

    coleta::posicionarPesquisa(0);
    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    ASSERT_EQ(w.windowTitle(), QStringLiteral("Coleta Nº 0"));
    PaginaImportacao* p = w.Page9Importacao;
    EXPECT_EQ(lerPelaPagina(p, texto(pasta, "lista.txt", QByteArray::number(coleta::numero(2)) + "\r\n")),
              QStringList());
    ASSERT_EQ(p->MemTableLista->recordCount(), 1);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 5).toString(), "Pronto");
}
