// The treatment form driven as the user does: producer and farm from the chooser, animals gathered one by one,
// by a range, from a collection and from a lot, products chosen and given, and the event saved.
#include "Controles.h"
#include "ProgramFixture.h"
#include "TratoTeste.h"
#include "registers/EscolhaTeste.h"
#include "registers/animals/ListaNumeros.h"
#include "treatments/Tfrm_TratoCadastro.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using TratoTeste::kBase;
using TratoTeste::n;

namespace {

QList<qint64> numeros(Dataset* d, const QString& campo = "NRO_SISBOV")
{
    QList<qint64> out;
    for (int i = 0; i < d->recordCount(); ++i)
        out << d->valueAt(i, d->fieldByName(campo).index()).toLongLong();
    return out;
}

// A double click as the user makes it: the first click selects the row.
void duploClique(QAbstractItemView* grade, int linha)
{
    clicarLinha(grade, linha);
    duploCliqueLinha(grade, linha);
}

} // namespace

class TratoCadastro : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    qint64 vermifugo = 0, vacina = 0;
    std::unique_ptr<Tfrm_TratoCadastro> f;

    void SetUp() override
    {
        TratoTeste::produtoresEFazendas(c);
        TratoTeste::animais(c, kBase, 10);   // n(0) .. n(9), alive on farm 10
        vermifugo = TratoTeste::produto(c, "VERMIFUGO", 30);
        vacina = TratoTeste::produto(c, "VACINA", QVariant());
    }

    void abrir()
    {
        DM->FecharQrys();
        f.reset(qobject_cast<Tfrm_TratoCadastro*>(FormRegistry::create("Tfrm_TratoCadastro")));
        ASSERT_TRUE(f);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }

    // "Novo!" with the producer and farm chosen in the chooser.
    void novo(int propriedade = 10, int produtor = 1)
    {
        FormScript forms;
        forms.then(escolherProdutorPropriedade(propriedade, produtor));
        clicar(f->btnNovo);
        EXPECT_EQ(forms.pending(), 0);
    }

    void adicionarProduto(const QString& nome)
    {
        FormScript forms;
        forms.then(escolherLinha("NOME", nome));
        clicar(f->btnAdicionarTrato);
        EXPECT_EQ(forms.pending(), 0);
    }

    void faixa(const QString& inicial, const QString& final_, QAbstractButton* botao)
    {
        f->edtSisbovInicial->clear();
        f->edtSisbovFinal->clear();
        digitar(f->edtSisbovInicial, inicial);
        digitar(f->edtSisbovFinal, final_);
        clicar(botao);
    }

    // The listed animals and the products each has, by product ID.
    QMap<qint64, QList<qint64>> tratos() const
    {
        QMap<qint64, QList<qint64>> out;
        for (const auto& a : f->listas().animais()) {
            QList<qint64> ids;
            for (const auto& pr : f->listas().tratosDe(a.first))
                ids << pr.id;
            out.insert(a.first, ids);
        }
        return out;
    }

    qint64 salvar()
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Salvar os Tratos Listados?");
        prompts.answer(Prompt::Ok, "Tratos Sanitários Salvos Com Sucesso no Lote de Trato Santiário Nº ");
        clicar(f->btnSalvar);
        prompts.expectAllUsed();
        if (prompts.shown().size() < 2)
            return 0;
        return prompts.shown()[1].text.section("Nº ", -1).chopped(1).toLongLong();
    }
};

// The main road: a farm chosen, products listed, animals added by a double click, a range, a collection and a
// lot, one removed, the list given to all, and the save of one event with a row per animal and product.
TEST_F(TratoCadastro, AnEventGathersAnimalsFromEverySourceAndIsSaved)
{
    const qint64 morto = TratoTeste::animais(c, kBase + 20, 1, 3).first();
    const qint64 outro = TratoTeste::animais(c, kBase + 30, 1, 1, 2, 11).first();
    const qint64 coleta = TratoTeste::coleta(c, {n(5), n(6), morto, outro});
    const qint64 lote = TratoTeste::lote(c);
    c.execute("update ANIMAIS set ID_LOTE = :l where NRO_SISBOV in (:a, :b)", {{"l", lote}, {"a", n(8)}, {"b", n(9)}});
    Clock::setFixed(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));

    abrir();
    EXPECT_EQ(f->windowTitle(), "Trato Sanitário");
    EXPECT_TRUE(f->btnNovo->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    EXPECT_FALSE(f->grpAnimaisTratamento->isEnabled());
    EXPECT_EQ(f->edtDataTrato->date(), QDate(2024, 1, 10));

    novo();
    EXPECT_EQ(f->edtPropriedade->text(), "BOA VISTA");
    EXPECT_EQ(f->edtProprietario->text(), "ANA");
    EXPECT_FALSE(f->grpCabecalho->isEnabled());
    EXPECT_TRUE(f->grpAnimaisTratamento->isEnabled());
    EXPECT_EQ(f->QryNumeros->recordCount(), 10) << "the living animals of the producer on the farm";

    adicionarProduto("VERMIFUGO");
    ASSERT_EQ(f->MemTableTratos->recordCount(), 1);
    EXPECT_EQ(f->MemTableTratos->fieldByName("FIM_TRATO").asDate(), QDate(2024, 2, 9));
    EXPECT_FALSE(f->edtDataTrato->isEnabled()) << "the date is fixed once a product is listed";
    EXPECT_TRUE(f->btnSalvar->isEnabled());

    duploClique(f->GridNumeros, 0);
    faixa(QString::number(n(1)), QString::number(n(2)), f->btnAdicionar);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Pesquisar Animais de Uma Coleta?");
        FormScript forms;
        forms.then(escolherLinha("ID_COLETA", coleta));
        clicar(f->btnBuscar);
        prompts.expectAllUsed();
    }
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, "Pesquisar Animais de Uma Coleta?");
        prompts.answer(Prompt::Yes, "Pesquisar Animais de Um Lote?");
        FormScript forms;
        forms.then(escolherLinha("ID_LOTE", lote));
        clicar(f->btnBuscar);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(0), n(1), n(2), n(5), n(6), n(8), n(9)}))
        << "the dead animal and the other farm's animal of the collection are passed over";
    for (const auto& [animal, ids] : tratos().asKeyValueRange())
        EXPECT_EQ(ids, (QList<qint64>{vermifugo})) << animal;

    // Removing a range (management numbers) and the selected animal.
    faixa("000101", "000102", f->btnExcluir);
    EXPECT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(0), n(5), n(6), n(8), n(9)}));
    ASSERT_TRUE(f->MemTableAnimais->locate("NRO_SISBOV", n(6)));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Excluir o Animal Tratato e os Tratos que recebeu?");
        prompts.answer(Prompt::Ok, "Animal e tratamentos removidos com Sucesso!");
        clicar(f->btnRemover);
        prompts.expectAllUsed();
    }
    adicionarProduto("VACINA");
    EXPECT_EQ(f->MemTableTratos->fieldByName("FIM_TRATO").asDate(), QDate(2024, 1, 10)) << "no period: 0 days";
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Definir os Tratos para Todos os Animais Conforme Abaixo?");
        clicar(f->btnTodos);
        prompts.expectAllUsed();
    }
    ASSERT_TRUE(f->MemTableAnimais->locate("NRO_SISBOV", n(8)));
    EXPECT_EQ(numeros(f->MemTableAnimaisTratos, "ID_PRODUTO"), (QList<qint64>{vermifugo, vacina}));

    const qint64 id = salvar();
    ASSERT_GT(id, 0);
    QList<QVariantList> esperado;
    for (int i : {0, 5, 8, 9})
        for (qint64 pr : {vermifugo, vacina})
            esperado.append({n(i), pr, QString::number(kBase + i).right(6)});
    EXPECT_EQ(TratoTeste::linhas(c, id), esperado);
    EXPECT_EQ(c.rows("select COD_PROPRIEDADE, COD_PROPRIETARIO, DATA from TRAT_LOTES where ID = :i", {{"i", id}}).value(0),
              (QVariantList{10, 1, QDate(2024, 1, 10)}));
    // Back to idle, empty; the next event's date is free until its first animal or product.
    EXPECT_TRUE(f->btnNovo->isEnabled());
    EXPECT_TRUE(f->edtPropriedade->text().isEmpty());
    EXPECT_EQ(f->MemTableAnimais->recordCount(), 0);
    EXPECT_EQ(f->MemTableTratos->recordCount(), 0);
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    novo();
    EXPECT_TRUE(f->edtDataTrato->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    Clock::setFixed({});
}

// The product list given by a double click, "Todos" and the management range follows the two ticks; a newly
// added animal always gets the list.
TEST_F(TratoCadastro, TheTwoTicksDecideHowTheListIsGiven)
{
    abrir();
    novo();
    adicionarProduto("VERMIFUGO");
    faixa("000100", "000103", f->btnAdicionar);
    ASSERT_EQ(f->MemTableAnimais->recordCount(), 4);
    adicionarProduto("VACINA");

    // Unticked "Aplicar Tratos Abaixo": nothing is given, but a new animal still gets the list.
    f->chkAplicarTratos->setChecked(false);
    duploClique(f->GridAnimais, 0);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Todos");
        clicar(f->btnTodos);
    }
    f->edtManejoInicial->setText("103");
    f->edtManejoFinal->setText("100");
    clicar(f->btnAplicar);
    EXPECT_EQ(f->edtManejoInicial->text(), "100") << "the management boxes are put in order";
    EXPECT_EQ(tratos().value(n(0)), (QList<qint64>{vermifugo}));
    duploClique(f->GridNumeros, 4);
    EXPECT_EQ(tratos().value(n(4)), (QList<qint64>{vermifugo, vacina}));

    // Ticked: a double click gives the list to the selected animal, the range to its management numbers.
    f->chkAplicarTratos->setChecked(true);
    clicarLinha(f->GridAnimais, 0);
    duploClique(f->GridAnimais, 0);
    EXPECT_EQ(tratos().value(n(0)), (QList<qint64>{vermifugo, vacina}));
    f->edtManejoInicial->setText("102");
    f->edtManejoFinal->setText("103");
    clicar(f->btnAplicar);
    EXPECT_EQ(tratos().value(n(2)), (QList<qint64>{vermifugo, vacina}));
    EXPECT_EQ(tratos().value(n(1)), (QList<qint64>{vermifugo}));

    // A product removed from the list stays with the animals that got it; one removed from an animal goes.
    ASSERT_TRUE(f->MemTableTratos->locate("ID_PRODUTO", vermifugo));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Remover O Tratamento desta Lista?");
        prompts.answer(Prompt::Ok, "Tratamento da Lista foi Removido com Sucesso!");
        clicar(f->btnRemoverTrato);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(f->MemTableTratos->recordCount(), 1);
    EXPECT_EQ(tratos().value(n(2)), (QList<qint64>{vermifugo, vacina}));
    ASSERT_TRUE(f->MemTableAnimais->locate("NRO_SISBOV", n(1)));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Remover O Tratamento deste Animal?");
        prompts.answer(Prompt::Ok, "Tratamento do Animal Selecionado foi Removido com Sucesso!");
        clicar(f->btnRemoverTratoAnimal);
        prompts.expectAllUsed();
    }
    EXPECT_TRUE(tratos().value(n(1)).isEmpty());

    // One animal without products: nothing is saved.
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Salvar os Tratos Listados?");
        prompts.answer(Prompt::Ok, "Há animais sem tratos Lançados!");
        clicar(f->btnSalvar);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown().at(1).kind, Prompt::Kind::Warning);
    }
    // With "Somente os Listados" and an empty list, "Todos" leaves every animal without products.
    ASSERT_TRUE(f->MemTableTratos->locate("ID_PRODUTO", vacina));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes).answer(Prompt::Ok);
        clicar(f->btnRemoverTrato);
        prompts.answer(Prompt::Yes, "Todos");
        clicar(f->btnTodos);
        prompts.answer(Prompt::Yes, "Deseja Salvar os Tratos Listados?");
        prompts.answer(Prompt::Ok, "Não há tratos para os Animais Lançados!");
        clicar(f->btnSalvar);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES").toInt(), 0);
}

// The animals' grid shows the letter of a sex an older database stored with blanks around it.
TEST_F(TratoCadastro, TheGridShowsTheLetterOfASexStoredWithBlanksAroundIt)
{
    const struct {
        int i;
        const char* gravado;
        const char* letra;
    } casos[] = {{0, "Macho", "M"}, {1, "Fêmea", "F"}, {2, " Fêmea", "F"}, {3, " Macho", "M"}, {4, "Macho ", "M"}};
    for (const auto& k : casos)
        c.execute("update ANIMAIS set SEXO = :s where NRO_SISBOV = :n",
                  {{"s", QString::fromUtf8(k.gravado)}, {"n", n(k.i)}});
    abrir();
    novo();
    faixa(QString::number(n(0)), QString::number(n(4)), f->btnAdicionar);
    ASSERT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(0), n(1), n(2), n(3), n(4)}));
    const int coluna = f->GridAnimais->datasetModel()->columnOfField("SEXO");
    ASSERT_GE(coluna, 0);
    for (const auto& k : casos)
        EXPECT_EQ(f->GridAnimais->model()->index(k.i, coluna).data().toString(), QString::fromLatin1(k.letra))
            << "'" << k.gravado << "'";
}

// A farm without living animals cannot be treated; a 15-character range box with a wrong check digit is
// refused when left; an animal added twice is listed once.
TEST_F(TratoCadastro, RefusalsLeaveTheListsAsTheyWere)
{
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (12, 'VAZIA', 'PROPRIEDADE')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (12, 1, '')");
    abrir();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Sem Animais para Lançar Tratamento!");
        novo(12, 1);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown().at(0).kind, Prompt::Kind::Error);
    }
    EXPECT_TRUE(f->btnNovo->isEnabled());
    EXPECT_TRUE(f->edtPropriedade->text().isEmpty());

    novo();
    duploClique(f->GridNumeros, 3);
    duploClique(f->GridNumeros, 3);
    faixa(QString::number(n(3)), QString::number(n(3)), f->btnAdicionar);
    EXPECT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(3)}));
    {
        f->activateWindow();   // the chooser's window took the activation
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Nº Sisbov Incorreto!");
        f->edtSisbovInicial->clear();
        digitar(f->edtSisbovInicial, QString::number(n(4) / 10 * 10 + (n(4) % 10 + 1) % 10));
        QTest::keyClick(f->edtSisbovInicial, Qt::Key_Tab);
        prompts.expectAllUsed();
    }
    // 15 characters in one box and 6 in the other: no range, no message.
    faixa(QString::number(n(0)), "000109", f->btnAdicionar);
    EXPECT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(3)}));
}

// "Buscar...", after the collection and the lot, offers a text file of numbers: the farm's living animals it
// names by number, management number or chip are added with the product list, and the user is told what the
// file gave and which lines gave nothing. The file here is saved as Notepad saves "Unicode" (UTF-16 with its
// mark), and one line is a sentence whose digits would make n(8)'s management number: it adds nothing and is
// named. A file beyond the reader's bounds is refused and changes nothing.
TEST_F(TratoCadastro, AListFileAddsTheFarmsAnimalsItNames)
{
    const qint64 outro = TratoTeste::animais(c, kBase + 30, 1, 1, 2, 11).first();
    c.execute("insert into RFID_SISBOV (RFID, NRO_SISBOV, ATIVO) values ('982000000000007', :n, 'S')", {{"n", n(7)}});
    QTemporaryDir pasta;
    auto arquivo = [&](const QString& nome, const QByteArray& conteudo) {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    };
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString lista = arquivo("lista.txt", utf16.encode(QString::number(n(1)) + "\r\n000104\r\n982000000000007\r\n" +
                                                            QString::number(outro) +
                                                            "\r\nBOI MANCO\r\nBrinco 00-01-08 perdido\r\n\r\n"));
    abrir();
    novo();
    adicionarProduto("VERMIFUGO");
    duploClique(f->GridNumeros, 1);   // n(1), before the file names it
    auto buscarNoArquivo = [&](const QString& caminho, const QString& resposta) {
        PromptScript prompts;
        prompts.answer(Prompt::No, "Pesquisar Animais de Uma Coleta?");
        prompts.answer(Prompt::No, "Pesquisar Animais de Um Lote?");
        prompts.answer(Prompt::Yes, "Filtrar Animais de um Arquivo?");
        prompts.answer(Prompt::Ok, resposta);
        FileDialogScript arquivos;
        arquivos.choose(caminho);
        clicar(f->btnBuscar);
        prompts.expectAllUsed();
        EXPECT_EQ(arquivos.shown().size(), 1u);
        return prompts.shown().empty() ? Prompt::Request{} : prompts.shown().back();
    };
    const Prompt::Request resumo = buscarNoArquivo(lista, "Animais da propriedade adicionados do arquivo: 2");
    EXPECT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(1), n(4), n(7)}));
    for (const auto& [animal, ids] : tratos().asKeyValueRange())
        EXPECT_EQ(ids, (QList<qint64>{vermifugo})) << animal;
    EXPECT_EQ(resumo.kind, Prompt::Kind::Warning);
    EXPECT_EQ(resumo.text, "Animais da propriedade adicionados do arquivo: 2\r\nJá estavam na lista: 1\r\n"
                           "Linhas sem animal vivo desta propriedade: 1\r\n"
                           "Linhas que não são Nº Sisbov, Manejo ou Chip: 2");
    EXPECT_TRUE(resumo.details.contains("Sem animal vivo desta propriedade: " + QString::number(outro)))
        << resumo.details.toStdString();
    EXPECT_TRUE(resumo.details.contains("Não é Nº Sisbov, Manejo ou Chip: BOI MANCO"));
    EXPECT_TRUE(resumo.details.contains("Não é Nº Sisbov, Manejo ou Chip: Brinco 00-01-08 perdido"));

    // More lines than the reader takes: refused before anything is read into the list.
    const QString enorme = arquivo("enorme.txt", QByteArray("000105\n").repeated(ListaNumeros::kLinhasMaximas + 1));
    buscarNoArquivo(enorme, "o máximo aceito é");
    EXPECT_EQ(numeros(f->MemTableAnimais), (QList<qint64>{n(1), n(4), n(7)}));

    // Every answer No: nothing is asked for and nothing changes.
    {
        PromptScript prompts;
        prompts.answer(Prompt::No).answer(Prompt::No).answer(Prompt::No, "Filtrar Animais de um Arquivo?");
        FileDialogScript nenhum;
        clicar(f->btnBuscar);
        prompts.expectAllUsed();
        EXPECT_TRUE(nenhum.shown().empty());
    }
    EXPECT_EQ(f->MemTableAnimais->recordCount(), 3);

    // A sheet saved as CSV by a spreadsheet: ";" between quoted cells, its header first. Each row's animal is
    // named by its first cell; the header is no number. Such rows used to be refused whole.
    const QString linhas = QString("\"%1\";\"Nelore\";\"450\"\r\n\"%2\";\"Nelore\";\"430,5\"\r\n").arg(n(2)).arg(n(3));
    const QString csv = arquivo("planilha.csv", "\"Sisbov\";\"Ra\xE7""a\";\"KG\"\r\n" + linhas.toLatin1());
    const Prompt::Request doCsv = buscarNoArquivo(csv, "Animais da propriedade adicionados do arquivo: 2");
    EXPECT_EQ(doCsv.text, "Animais da propriedade adicionados do arquivo: 2\r\n"
                          "Linhas que não são Nº Sisbov, Manejo ou Chip: 1");
    EXPECT_TRUE(doCsv.details.contains("Não é Nº Sisbov, Manejo ou Chip: \"Sisbov\";\"Raça\";\"KG\""))
        << doCsv.details.toStdString();
    QList<qint64> lidos = numeros(f->MemTableAnimais);
    std::sort(lidos.begin(), lidos.end());
    EXPECT_EQ(lidos, (QList<qint64>{n(1), n(2), n(3), n(4), n(7)}));
}
