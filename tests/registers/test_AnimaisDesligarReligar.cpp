// The disconnection and reconnection screen driven through its own controls: the operation asked at
// "Novo!", the producer x farm chosen, a source loaded (file, collection or range) and saved.
#include "Controles.h"
#include "EscolhaTeste.h"
#include "RebanhoTeste.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/disconnections/Tfrm_AnimaisDesligarReligar.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using rebanho::numero;

namespace {

// PromptScript answers each question by its text. kReligar is asked first at "Novo!", kDesligar
// only after a No to it, and kAtencao is the confirmation answered first in each save that has
// animals loaded.
const char* const kReligar = "Você deseja Religar animais que estão desligados no Sistema?";
const char* const kDesligar = "Você deseja Desligar animais que estão vivos no Sistema?";
const char* const kAtencao = "Atenção! O Uso deste recurso pode causar riscos";

} // namespace

// Members are built in declaration order, so p must precede c, which binds to p.conn(). The form f
// is built last, once the database exists. dir holds the text file and is removed with the
// fixture.
class AnimaisDesligarReligar : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    QTemporaryDir dir;
    Tfrm_AnimaisDesligarReligar f;

    // Animals 1-3 alive, 4 slaughtered, 5 dead, 6 disconnected, all of producer 1 on farm 10; 7 alive of
    // producer 2. Collection 50 holds 1, 4, 5 and 7.
    void SetUp() override
    {
        rebanho::cadastrar(c);
        // Each tuple is (number, status, producer), and every animal is put on farm 10. The status
        // numbers are the ones the comment above names.
        for (const auto& [n, status, produtor] : {std::tuple{1, 1, 1}, std::tuple{2, 1, 1}, std::tuple{3, 1, 1},
                                                  std::tuple{4, 2, 1}, std::tuple{5, 3, 1}, std::tuple{6, 5, 1},
                                                  std::tuple{7, 1, 2}})
            rebanho::animal(c, n, status, 10, produtor);
        // The collection's date is what edtDataColeta shows, day first, once it is chosen.
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (50, '2024-05-02', 10, 1)");
        // Animal 7, of producer 2, is in the collection, so a collection source brings in an
        // animal of another producer.
        for (int n : {1, 4, 5, 7})
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (50, :n)", {{"n", numero(n)}});
        f.show();
    }

    // "Novo!" clicked: the two questions answered, then producer 1 on farm 10 chosen in the chooser.
    void novo(bool religar)
    {
        // Yes to kReligar ends the questions with the reconnect operation. No leads to kDesligar,
        // whose Yes chooses disconnect.
        PromptScript prompts;
        if (religar) {
            prompts.answer(Prompt::Yes, QString::fromUtf8(kReligar));
        } else {
            prompts.answer(Prompt::No, QString::fromUtf8(kReligar));
            prompts.answer(Prompt::Yes, QString::fromUtf8(kDesligar));
        }
        FormScript forms;
        // The chooser's answer is queued before the click opens it. pending() at 0 afterwards
        // shows that the chooser did open and consumed it.
        forms.then(escolherProdutorPropriedade(10, 1));
        clicar(f.btnNovo);
        prompts.expectAllUsed("novo");
        // front() is the first prompt shown, the reconnect question, so its title is checked for
        // both operations.
        EXPECT_EQ(prompts.shown().front().title, "Desligar ou Religar Animais");
        EXPECT_EQ(forms.pending(), 0);
    }
    // The file always gets the same name in dir and is written as raw bytes, so line ends and
    // encoding are exactly those given.
    QString arquivo(const QByteArray& conteudo)
    {
        const QString caminho = dir.filePath("numeros.txt");
        QFile a(caminho);
        a.open(QIODevice::WriteOnly);
        a.write(conteudo);
        return caminho;
    }
    // The grid shows numbers with spaces and hyphens. Stripping them lets a row compare with n(i),
    // which is the plain digits.
    QStringList listados(DBGrid* g)
    {
        QStringList r;
        for (int row = 0; row < g->model()->rowCount(); ++row)
            r << g->model()->index(row, 0).data().toString().remove(' ').remove('-');
        return r;
    }
    static QString n(int i) { return QString::number(numero(i)); }
};

TEST_F(AnimaisDesligarReligar, DisconnectsTheLivingAnimalsOfATextFile)
{
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.grpListaArquivo->isEnabled());
    novo(false);
    EXPECT_TRUE(f.rbDesligar->isChecked());
    // The operation is fixed by the answers at "Novo!" and cannot be changed afterwards on the
    // radio group.
    EXPECT_FALSE(f.rgOperacao->isEnabled()) << "the operation is shown, not chosen here";
    EXPECT_EQ(f.edtProprietario->text(), "ANA MARIA");
    EXPECT_EQ(f.edtIDSisbov->text(), "4321");
    EXPECT_FALSE(f.btnNovo->isEnabled());

    // A heading, blank lines, a number of another producer and a dead animal.
    const QString caminho = arquivo(("NUMEROS\r\n\r\n" + n(1) + "\r\n\r\n" + n(2) + ";obs\r\n" + n(7) + "\r\n" + n(5) + "\r\n").toLatin1());
    FileDialogScript arquivos;
    arquivos.choose(caminho);
    // The box's button opens the file dialog, and FileDialogScript returns the path instead of the
    // user.
    clicarBotaoDaCaixa(f.edtArquivo);
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(f.edtArquivo->text(), caminho);
    clicar(f.btnArquivoTXT);
    EXPECT_EQ(f.lblVivosArquivo->text(), "2");
    EXPECT_EQ(f.lblInativosArquivo->text(), "1");
    EXPECT_EQ(listados(f.GridArquivo), (QStringList{n(1), n(2), n(5)}));
    EXPECT_EQ(controle<QLabel>(f.grpListaArquivo, "lblRegistros")->text(), "3 registro(s)");
    // Row 2 is animal 5, and column 1 is its status text.
    EXPECT_EQ(f.GridArquivo->model()->index(2, 1).data().toString(), "MORTO");

    PromptScript prompts;
    prompts.answer(Prompt::Yes, QString::fromUtf8(kAtencao));
    // Only the leading text is given, since the transaction number that follows changes with each
    // run.
    prompts.answer(Prompt::Ok, QString("Operação Realizada com Sucesso!\r\n\r\nNº da Transação é "));
    clicar(f.btnSalvar);
    prompts.expectAllUsed("salvar");
    // The count is 2, the living animals; the dead animal 5 is listed but is not disconnected.
    EXPECT_TRUE(prompts.shown().back().text.endsWith("Animais desligados: 2"));
    EXPECT_EQ(rebanho::statusDe(c, 1), 5);
    EXPECT_EQ(rebanho::statusDe(c, 2), 5);
    // Animal 5 keeps status 3, so a dead animal is not turned into a disconnected one.
    EXPECT_EQ(rebanho::statusDe(c, 5), 3);
    QFile guardado(caminho);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    // The saved operation keeps the text file's bytes, compared byte for byte with what is on
    // disk.
    EXPECT_EQ(c.scalar("select arquivo from religar_desligar").toByteArray(), guardado.readAll()) << "the file is kept";
    // Back to idle, empty.
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.lblVivosArquivo->text(), "0");
    EXPECT_TRUE(f.edtArquivo->text().isEmpty());
    // No operation is checked after the reset, so the next "Novo!" has to ask again.
    EXPECT_FALSE(f.rbDesligar->isChecked());
    EXPECT_EQ(f.GridArquivo->model()->rowCount(), 0);
}

TEST_F(AnimaisDesligarReligar, ReconnectingACollectionAsksBeforeRevivingTheDead)
{
    novo(true);
    EXPECT_TRUE(f.rbReligar->isChecked());
    PromptScript prompts;
    // Loading a collection before choosing one only shows this message.
    prompts.answer(Prompt::Ok, QString("Localize uma Coleta Primeiro!"));
    clicar(f.btnColeta);
    prompts.expectAllUsed("no collection yet");

    // The collection chooser opens with the producer and farm as its filters.
    FormScript forms;
    QString filtros;
    // While the chooser is open, the filters it was given are captured. The query is replaced with
    // one returning collection 50 and 4 animals, and the chooser is accepted as if the user had
    // chosen.
    forms.then([&](QDialog* d) {
        filtros = DM->Repasse.FiltroProprietario + "/" + DM->Repasse.FiltroPropriedade + "/" + DM->Repasse.FiltroColetaOpcoes;
        Dataset* q = DM->QryConsulta;
        q->close();
        q->setSql("select c.ID_COLETA, c.DATA, 4 as QTD_ANIMAIS from COLETA c where c.ID_COLETA = 50");
        q->open();
        d->accept();
    });
    clicarBotaoDaCaixa(f.edtDataColeta);
    // "1/10/" is producer 1, farm 10 and no collection options.
    EXPECT_EQ(filtros, "1/10/");
    EXPECT_TRUE(DM->Repasse.FiltroProprietario.isEmpty()) << "the filters are emptied again";
    EXPECT_EQ(f.edtNColeta->text(), "50");
    EXPECT_EQ(f.edtDataColeta->text(), "02/05/2024");
    EXPECT_EQ(f.edtQTDColeta->text(), "4");
    clicar(f.btnColeta);
    // The collection holds 1, 4, 5 and 7. Animals 1 and 7 are alive, which gives 2; 4
    // (slaughtered) and 5 (dead) give 2 inactive.
    EXPECT_EQ(f.lblVivosColeta->text(), "2") << "animal 7 of another producer counts too";
    EXPECT_EQ(f.lblInativosColeta->text(), "2");

    // A full snapshot of the animals, to show that the refused save changes none of them.
    const QList<QStringList> antes = rebanho::animais(c);
    prompts.answer(Prompt::Yes, QString::fromUtf8(kAtencao));
    // The second question appears because the two inactive animals are dead or slaughtered, and No
    // stops the save.
    prompts.answer(Prompt::No, QString("2 dos animais a religar estão registrados como mortos ou abatidos"));
    clicar(f.btnSalvar);
    prompts.expectAllUsed("revive refused");
    EXPECT_EQ(prompts.shown().back().defaultButton, Prompt::No);
    EXPECT_EQ(rebanho::animais(c), antes);
    EXPECT_EQ(rebanho::contar(c, "religar_desligar"), 0);

    // The save is repeated with Yes to both questions. Animals 4 and 5 then come back to status 1,
    // and the record keeps the count 2 and the collection's id.
    prompts.answer(Prompt::Yes, QString::fromUtf8(kAtencao));
    prompts.answer(Prompt::Yes, QString("mortos ou abatidos"));
    prompts.answer(Prompt::Ok, QString("Animais religados: 2"));
    clicar(f.btnSalvar);
    prompts.expectAllUsed("revived");
    EXPECT_EQ(rebanho::statusDe(c, 4), 1);
    EXPECT_EQ(rebanho::statusDe(c, 5), 1);
    EXPECT_EQ(c.scalar("select ativados from religar_desligar").toInt(), 2);
    EXPECT_EQ(c.scalar("select id_coleta from religar_desligar").toInt(), 50);
}

TEST_F(AnimaisDesligarReligar, ARangeIsCheckedSwappedAndReplacesTheOtherSources)
{
    novo(false);
    // A collection loaded first...
    FormScript forms;
    forms.then([](QDialog* d) {
        DM->QryConsulta->close();
        DM->QryConsulta->setSql("select c.ID_COLETA, c.DATA, 4 as QTD_ANIMAIS from COLETA c where c.ID_COLETA = 50");
        DM->QryConsulta->open();
        d->accept();
    });
    clicarBotaoDaCaixa(f.edtDataColeta);
    clicar(f.btnColeta);
    EXPECT_EQ(f.lblVivosColeta->text(), "2");

    // ... a number with a wrong check digit is refused when its box is left.
    QString errado = n(2);
    // The 15th digit is raised by one modulo 10, so a 9 becomes 0 and a 4 becomes 5, and the check
    // digit fails.
    errado[14] = QChar('0' + (errado.at(14).digitValue() + 1) % 10);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Número Sisbov Inválido!"));
    digitar(f.edtSisbovInicial, errado);
    // Return leaves the box, which runs the check; the refused text is then cleared.
    QTest::keyClick(f.edtSisbovInicial, Qt::Key_Return);
    prompts.expectAllUsed("invalid number");
    EXPECT_TRUE(f.edtSisbovInicial->text().isEmpty());

    // ... then a range typed backwards replaces it.
    digitar(f.edtSisbovInicial, n(6));
    digitar(f.edtSisbovFinal, n(3));
    clicar(f.btnFaixa);
    EXPECT_EQ(f.edtSisbovInicial->text(), n(3));
    EXPECT_EQ(f.edtSisbovFinal->text(), n(6));
    // Animals 3 to 6: 3 is alive, while 4 (slaughtered), 5 (dead) and 6 (disconnected) give 3
    // inactive.
    EXPECT_EQ(f.lblVivosFaixa->text(), "1");
    EXPECT_EQ(f.lblInativosFaixa->text(), "3");
    EXPECT_EQ(listados(f.GridFaixa), (QStringList{n(3), n(4), n(5), n(6)}));
    // Loading the range empties the collection's labels, boxes and grid, so only one source is
    // kept for the save.
    EXPECT_EQ(f.lblVivosColeta->text(), "0");
    EXPECT_TRUE(f.edtNColeta->text().isEmpty());
    EXPECT_EQ(f.GridColeta->model()->rowCount(), 0);

    prompts.answer(Prompt::Yes, QString::fromUtf8(kAtencao));
    // Only animal 3 is alive in the range, so one animal is disconnected.
    prompts.answer(Prompt::Ok, QString("Animais desligados: 1"));
    clicar(f.btnSalvar);
    prompts.expectAllUsed("saved");
    EXPECT_EQ(rebanho::statusDe(c, 3), 5);
    // The record keeps the source's name, both ends as numbers and the count of animals
    // disconnected.
    const QList<QVariantList> op = c.rows("select origem, sisbov_inicial, sisbov_final, inativados from religar_desligar");
    ASSERT_EQ(op.size(), 1);
    EXPECT_EQ(op[0][0].toString(), QString("Faixa de Números"));
    EXPECT_EQ(op[0][1].toLongLong(), numero(3));
    EXPECT_EQ(op[0][2].toLongLong(), numero(6));
    EXPECT_EQ(op[0][3].toInt(), 1);
}

TEST_F(AnimaisDesligarReligar, WhatCannotBeSavedSaysWhyAndWritesNothing)
{
    {
        // Neither operation wanted.
        PromptScript prompts;
        // answer returns the script, so the calls chain. Two Nos give the third message, and Novo
        // stays enabled for another try.
        prompts.answer(Prompt::No, QString::fromUtf8(kReligar))
            .answer(Prompt::No, QString::fromUtf8(kDesligar))
            .answer(Prompt::Ok, QString("Não foi Possível Constatar a Necessidade do Usuário!"));
        clicar(f.btnNovo);
        prompts.expectAllUsed("no operation");
        EXPECT_TRUE(f.btnNovo->isEnabled());
    }

    novo(true);
    PromptScript prompts;
    // Saving with no source loaded stops at this message, before any confirmation.
    prompts.answer(Prompt::Ok, QString("Não há nenhuma animal informado para realizar a operação!"));
    clicar(f.btnSalvar);
    prompts.expectAllUsed("no source");

    // Only living animals in the range: nothing to reconnect.
    digitar(f.edtSisbovInicial, n(1));
    digitar(f.edtSisbovFinal, n(3));
    clicar(f.btnFaixa);
    prompts.answer(Prompt::Yes, QString::fromUtf8(kAtencao))
        .answer(Prompt::Ok, QString("Não há animais inativos para religar!"));
    clicar(f.btnSalvar);
    prompts.expectAllUsed("nothing to reconnect");

    // A database refusal is shown and the screen stays as it was, ready to try again.
    f.edtSisbovFinal->clear();
    digitar(f.edtSisbovFinal, n(6));
    clicar(f.btnFaixa);
    // The refusal is tied to numero(6) in RELIGAR_DESLIGAR_ANIMAIS, so the save fails after
    // animals 4 and 5 have been handled.
    rebanho::recusarNumero(c, "RELIGAR_DESLIGAR_ANIMAIS", numero(6));
    prompts.answer(Prompt::Yes, QString::fromUtf8(kAtencao))
        .answer(Prompt::Yes, QString("mortos ou abatidos"))
        .answer(Prompt::Ok, "recusado pelo teste");
    clicar(f.btnSalvar);
    prompts.expectAllUsed("refused");
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Error);
    EXPECT_EQ(rebanho::contar(c, "religar_desligar"), 0);
    // Animal 4 still has status 2, so nothing of the failed save remains. The screen keeps its
    // range and counts for a retry.
    EXPECT_EQ(rebanho::statusDe(c, 4), 2);
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.lblInativosFaixa->text(), "3");
}
