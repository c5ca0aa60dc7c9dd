// The result pages and context operations as the user meets them in the collection window: the stock search,
// a spreadsheet export, the menus of the collection grid, of the stock and of the re-identified list.
#include "collection/ColetaJanelaTeste.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaEstoque.h"
#include "collection/pages/PaginaResultado.h"
#include "collection/devices/ChipColeta.h"
#include "collection/module/LinhaColeta.h"
#include "collection/operations/OperacoesColeta.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "collection/operations/Tfrm_ColetaEditar.h"
#include "widgets/MaskEdit.h"
#include "widgets/DBGrid.h"
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

using namespace coleta;

namespace {

class OperacoesNaJanela : public ::testing::Test {
protected:
    Fixture f;
    FbConnection& c = f.conn();
    std::unique_ptr<Tfrm_ColetaCompleta> janela;
    int id = 0;

    // Request 900 of farm 10 / producer 1 with stock numbers 101..104; animals 1..3 read in collection `id`.
    void SetUp() override
    {
        c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                  "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
                  "values (1, 900, '2024-01-05', 10, 1, 0, 0, 4, 0, 0, 4)");
        for (int n = 101; n <= 104; ++n)
            c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, solicitacao, utilizado, "
                      "manejo) values (:n, 10, 1, 900, 'CERT', :m)",
                      {{"n", numero(n)}, {"m", QString::number(numero(n)).mid(8, 6)}});
        animais(c, 1, 3);
        id = novaColeta(c, QDate(2024, 3, 10));
        for (int n = 1; n <= 3; ++n)
            LinhaColeta::recalcular(c, id, {linha(c, id, n, 300 + n)});
        c.execute("update coleta set qtd = 3, pesototal = 906 where id_coleta = :c", {{"c", id}});
        posicionarPesquisa(id);
        f.dm();
        janela = std::make_unique<Tfrm_ColetaCompleta>();
        janela->show();
        QApplication::processEvents();
    }
    Dataset* grade() { return janela->modulo()->QryAnimaisColetaGrid; }
    void selecionar(int n) { ASSERT_TRUE(grade()->locate("NRO_SISBOV", numero(n))); }
    // An entry triggered although the menu no longer offers it (the row changed after the menu opened).
    void acionarMesmoAssim(const char* acao)
    {
        QAction* a = janela->findChild<QAction*>(QString::fromLatin1(acao));
        ASSERT_TRUE(a) << acao;
        a->setEnabled(true);
        acionar(acao);
    }
    void acionar(const char* acao)
    {
        QAction* a = janela->findChild<QAction*>(QString::fromLatin1(acao));
        ASSERT_TRUE(a) << acao;
        a->trigger();
        QApplication::processEvents();
    }
    // Opens a grid's context menu as a right click on its current row does; the entries it offers, by object
    // name (sorted), or "no menu" when none opened.
    QStringList menuDe(DBGrid* g, QMenu* menu)
    {
        QApplication::processEvents();
        const QRect r = g->visualRect(g->currentIndex());
        const QPoint p = r.isValid() ? r.center() : QPoint(5, 5);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, p, g->viewport()->mapToGlobal(p));
        QApplication::sendEvent(g->viewport(), &ev);
        if (!menu->isVisible())
            return {"no menu"};
        QStringList ligadas;
        for (QAction* a : menu->actions())
            if (a->isEnabled())
                ligadas << a->objectName();
        menu->hide();
        ligadas.sort();
        return ligadas;
    }
    QStringList menuDaGrade() { return menuDe(janela->Page0Coleta->GridAnimaisColeta, janela->Page0Coleta->popMenuAnimaisGrid); }
    QStringList menuDoEstoque()
    {
        return menuDe(janela->Page6EstoqueBrincos->GridEstoque, janela->Page6EstoqueBrincos->popMenuEstoqueBrincos);
    }
    // The flags of animal n's row written as another routine would, and the grid read again.
    void marcarLinha(int n, const QString& colunas)
    {
        c.execute(QStringLiteral("update coleta_animais set %1 where id_coleta = :c and nro_sisbov = :n").arg(colunas),
                  {{"c", id}, {"n", numero(n)}});
        janela->modulo()->RecarregarGrade();
        selecionar(n);
    }
    QList<qint64> numerosDaGrade()
    {
        QList<qint64> r;
        for (int i = 0; i < grade()->recordCount(); ++i)
            r << grade()->valueAt(i, grade()->fieldByName("NRO_SISBOV").index()).toLongLong();
        std::sort(r.begin(), r.end());
        return r;
    }
};

} // namespace

TEST_F(OperacoesNaJanela, StockSearchThroughThePageAndItsRefusalOfMismatchedRanges)
{
    PaginaEstoque* e = janela->Page6EstoqueBrincos;
    irParaPagina(*janela, 5);
    escolherNaLista(e->BoxSituacao, "Todos");
    digitar(e->edtSisbovInicial, QString::number(numero(103)));
    digitar(e->edtSisbovFinal, QString::number(numero(102)));
    clicar(e->btnBuscarEstoque);
    const Dataset* q = janela->modulo()->QryEstoqueBrincos;
    ASSERT_EQ(q->recordCount(), 2);
    EXPECT_EQ(e->edtSisbovInicial->text(), QString::number(numero(102))) << "the greater number first: swapped";
    EXPECT_EQ(e->findChild<QLabel*>("lblSolicitacao_SOLICITACAO")->text(), QString("900"));

    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    e->edtSisbovFinal->clear();
    digitar(e->edtSisbovFinal, "1234");
    clicar(e->btnBuscarEstoque);
    prompts.expectAllUsed();
    EXPECT_EQ(q->recordCount(), 2) << "the previous result stays";

    // The stock grid exports what it shows.
    QTemporaryDir dir;
    FileDialogScript arquivos;
    arquivos.choose(dir.filePath("estoque.xlsx"));
    prompts.autoOk();
    clicar(e->btnExcelEstoque);
    EXPECT_TRUE(QFile::exists(dir.filePath("estoque.xlsx")));
    EXPECT_TRUE(prompts.sawText(QStringLiteral("Arquivo Exportado com Sucesso!")));
}

TEST_F(OperacoesNaJanela, ExcludingARowKeepsTheOthersAndTheTotals)
{
    selecionar(2);
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QStringLiteral("Deseja Excluir da Coleta o Animal Selecionado?"))
        .answer(Prompt::Ok, QStringLiteral("Animal Excluído com Sucesso!"));
    acionar("mniExcluir1");
    prompts.expectAllUsed();
    EXPECT_EQ(numerosDaGrade(), (QList<qint64>{numero(1), numero(3)}));
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :c", {{"c", id}}),
              (QList<QVariantList>{{2, 301 + 303}}));
}

TEST_F(OperacoesNaJanela, ReidentifyFromTheStockAndUndoFromTheReidentifiedList)
{
    irParaPagina(*janela, 5);
    ASSERT_EQ(janela->Page6EstoqueBrincos->BoxSituacao->currentText(), QStringLiteral("Disponíveis"));
    clicar(janela->Page6EstoqueBrincos->btnBuscarEstoque);
    ASSERT_TRUE(janela->modulo()->QryEstoqueBrincos->locate("NRO_SISBOV", numero(102)));
    selecionar(2);
    const qint64 idLinha = grade()->value("ID").toLongLong();
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QStringLiteral("para receber o novo Brinco:"))
        .answer(Prompt::Ok, QStringLiteral("Reidentificação Realizada com Sucesso!"));
    acionar("mniReidentificarcomEstenmero1");
    prompts.expectAllUsed();
    EXPECT_EQ(janela->Pages->currentIndex(), 0);
    EXPECT_EQ(grade()->value("ID").toLongLong(), idLinha) << "the grid stays on the same row";
    EXPECT_EQ(grade()->value("NRO_SISBOV").toLongLong(), numero(102));
    EXPECT_EQ(grade()->value("REIDENTIFICADO").toString(), QString("S"));
    const Dataset* lista = janela->modulo()->QryReidentificadosGrid;
    ASSERT_EQ(lista->recordCount(), 1);
    EXPECT_EQ(lista->value("SISBOV_ANTIGO").toLongLong(), numero(2));
    EXPECT_FALSE(janela->modulo()->QryEstoqueBrincos->locate("NRO_SISBOV", numero(102)))
        << "the stock search ran again: the number is no longer available";

    irParaPagina(*janela, 4);
    prompts.answer(Prompt::Yes, QStringLiteral("Confirma o Cancelamento desta reidentificação"))
        .answer(Prompt::Yes, QStringLiteral("Voltar o Brinco Antigo para a Coleta?"))
        .answer(Prompt::Ok, QStringLiteral("Reidentificação Cancelada com Sucesso!"));
    acionar("mniCancelarestaReidentificao1");
    prompts.expectAllUsed();
    EXPECT_EQ(grade()->value("ID").toLongLong(), idLinha);
    EXPECT_EQ(grade()->value("NRO_SISBOV").toLongLong(), numero(2));
    EXPECT_EQ(lista->recordCount(), 0);
    EXPECT_EQ(numerosDaGrade(), (QList<qint64>{numero(1), numero(2), numero(3)}));
    EXPECT_EQ(c.scalar("select status from animais where nro_sisbov = :n", {{"n", numero(2)}}).toInt(), 1);
}

TEST_F(OperacoesNaJanela, RegistrationAndRumpNumbersAskOnlyWhenChanged)
{
    selecionar(3);
    PromptScript prompts;
    prompts.input("", QStringLiteral("Digite o Número do Registro"));   // unchanged (empty): nothing asked
    janela->operacoes->lblLabel12DblClick();
    prompts.input("ab7", QStringLiteral("Digite o Número do Registro")).answer(Prompt::Yes, QStringLiteral("Deseja Atualizar?"));
    janela->operacoes->lblLabel14DblClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select registro, nro_anca from animais where nro_sisbov = :n", {{"n", numero(3)}}),
              (QList<QVariantList>{{QVariant(), "AB7"}}));
    EXPECT_EQ(grade()->value("NRO_SISBOV").toLongLong(), numero(3));
}

TEST_F(OperacoesNaJanela, ReconciliationPageFollowsTheSelectedAnimalAndRedsSystemValuesThatDiffer)
{
    // The extract holds animals 1..3 as the system held them; then the system's breed of animal 2 changed.
    const int e = extrato(c, {1, 2, 3}, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    c.execute("update coleta set p_id_extrato = :e where id_coleta = :c", {{"e", e}, {"c", id}});
    c.execute("update animais set raca = 'GI' where nro_sisbov = :n", {{"n", numero(2)}});
    janela->modulo()->RecarregarColeta();
    janela->modulo()->SolicitarConferencia();

    selecionar(2);
    irParaPagina(*janela, 6);
    ASSERT_TRUE(waitUntil([&] { return janela->modulo()->ConferenciaAtual(); }));
    const Dataset* lista = janela->modulo()->QryConferenciaExtrato;
    ASSERT_EQ(lista->recordCount(), 3);
    for (const Dataset* d : {janela->modulo()->QryConferenciaExtrato, janela->modulo()->QryConferenciaSistema})
        EXPECT_EQ(d->value("NRO_SISBOV").toLongLong(), numero(2));

    // Each choice of "Coletados"/"Faltam" brings new lists: they follow the selected animal too.
    for (const char* forma : {"Faltam", "Coletados"}) {
        escolher(controle<QWidget>(janela.get(), "rgConferenciaSistema"), forma);
        ASSERT_TRUE(waitUntil([&] { return janela->modulo()->ConferenciaAtual(); })) << forma;
    }
    EXPECT_EQ(janela->modulo()->QryConferenciaSistema->value("NRO_SISBOV").toLongLong(), numero(2));

    DBGrid* g = janela->findChild<DBGrid*>("GridFaltamExtrato");
    ASSERT_TRUE(g);
    DatasetModel* m = g->datasetModel();
    ASSERT_TRUE(m);
    const auto corDe = [&](int linha, const QString& coluna) {
        const int k = m->columnOfField(coluna);
        if (k < 0) {
            ADD_FAILURE() << "no column " << coluna.toStdString();
            return QVariant();
        }
        return m->data(m->index(linha, k), Qt::ForegroundRole);
    };
    for (int i = 0; i < lista->recordCount(); ++i) {
        const bool dois = lista->valueAt(i, lista->fieldByName("NRO_SISBOV").index()).toLongLong() == numero(2);
        SCOPED_TRACE(i);
        EXPECT_EQ(corDe(i, "RACA_C"), dois ? QVariant(QColor(255, 0, 0)) : QVariant());
        EXPECT_EQ(corDe(i, "SEXO_C"), QVariant());
        EXPECT_EQ(corDe(i, "RACA"), QVariant()) << "the extract's own columns are drawn as they are";
    }
}

TEST_F(OperacoesNaJanela, RemovingAWeightLowersTheTotalAndKeepsTheRowSelected)
{
    selecionar(2);
    const qint64 idLinha = grade()->value("ID").toLongLong();
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Peso Removido com Sucesso!"));
    acionar("mniRemoverPeso1");
    prompts.expectAllUsed();
    EXPECT_EQ(grade()->value("ID").toLongLong(), idLinha);
    EXPECT_EQ(grade()->value("PESO").toInt(), 0);
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :c", {{"c", id}}),
              (QList<QVariantList>{{3, 301 + 303}}));
}

// The correction dialog opens on the stored birth date with the age worked out from it, whatever rounded age the
// row keeps: saving it untouched must not move the birth date.
TEST_F(OperacoesNaJanela, CorrectingARegistrationOpensOnTheStoredBirthDate)
{
    c.execute("update coleta_animais set idade = 99, cadastrado = 'S' where id_coleta = :c and nro_sisbov = :n",
              {{"c", id}, {"n", numero(1)}});
    janela->modulo()->RecarregarGrade();
    selecionar(1);
    QDate nascimento;
    QString idade;
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaCadastro*>(d);
        ASSERT_TRUE(f);
        nascimento = f->campos->nascimento();
        idade = f->campos->edtIdade->text();
        d->reject();
    });
    acionar("mniCorrigirCadastro1");
    EXPECT_EQ(nascimento, QDate(2022, 1, 10));
    EXPECT_NE(idade, QString("99"));
    EXPECT_FALSE(idade.isEmpty());
    EXPECT_FALSE(janela->modulo()->QryBuscaPorSisbov->active()) << "the lookup is closed after the dialog";
}

// Each entry of the grid's menu is offered by the state of the selected row: a re-identified animal offers
// its undo; a row the collection registered offers the registration's undo and correction.
TEST_F(OperacoesNaJanela, TheGridMenuOffersWhatTheSelectedRowAllows)
{
    struct Caso {
        int n;
        const char* flags;
        QStringList esperadas;
    };
    const std::vector<Caso> casos{
        {1, "peso = 301", {"mniAlterar1", "mniExcluir1", "mniMaisInformaes1", "mniReidentificar1", "mniRemoverPeso1"}},
        {2, "reidentificado = 'S', peso = 0", {"mniCancelarReidentificao1", "mniMaisInformaes1"}},
        {3, "cadastrado = 'S'", {"mniCancelarCadastro1", "mniCorrigirCadastro1", "mniMaisInformaes1", "mniRemoverPeso1"}},
    };
    for (const Caso& k : casos) {
        marcarLinha(k.n, QString::fromLatin1(k.flags));
        EXPECT_EQ(menuDaGrade(), k.esperadas) << k.flags;
    }
}

// The stock's entries follow the stock number selected (and the collection row it would re-identify); one
// offered when the row changed meanwhile still says why it does nothing.
TEST_F(OperacoesNaJanela, TheStockMenuOffersWhatTheSelectedNumberAllows)
{
    // Number 104 was registered in this collection.
    c.execute("update animais set utilizado = 'USO', status = 1, sexo = 'Macho', raca = 'NE', data_nasc = '2023-01-01' "
              "where nro_sisbov = :n",
              {{"n", numero(104)}});
    LinhaColeta::recalcular(c, id, {linha(c, id, 104)});
    c.execute("update coleta_animais set cadastrado = 'S' where nro_sisbov = :n", {{"n", numero(104)}});
    janela->modulo()->RecarregarGrade();
    selecionar(1);
    PaginaEstoque* e = janela->Page6EstoqueBrincos;
    irParaPagina(*janela, 5);
    escolherNaLista(e->BoxSituacao, "Todos");
    clicar(e->btnBuscarEstoque);
    Dataset* q = janela->modulo()->QryEstoqueBrincos;

    ASSERT_TRUE(q->locate("NRO_SISBOV", numero(101)));
    EXPECT_EQ(menuDoEstoque(), (QStringList{"mniCadastrarAnimalcomEsteNmerodeBrinco1", "mniReidentificarcomEstenmero1"}));
    ASSERT_TRUE(q->locate("NRO_SISBOV", numero(104)));
    EXPECT_EQ(menuDoEstoque(), QStringList{"mniCancelaresteCadastro1"});
    // A re-identified animal selected in the collection takes no other number.
    marcarLinha(1, "reidentificado = 'S'");
    ASSERT_TRUE(q->locate("NRO_SISBOV", numero(101)));
    EXPECT_EQ(menuDoEstoque(), QStringList{"mniCadastrarAnimalcomEsteNmerodeBrinco1"});

    // Triggered anyway (the menu was opened before the row changed): told, nothing asked, nothing written.
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("já foi reidentificado ou cadastrado nesta coleta"));
    acionarMesmoAssim("mniReidentificarcomEstenmero1");
    ASSERT_TRUE(q->locate("NRO_SISBOV", numero(104)));
    prompts.answer(Prompt::Ok, QStringLiteral("não está disponível no estoque"));
    acionarMesmoAssim("mniCadastrarAnimalcomEsteNmerodeBrinco1");
    ASSERT_TRUE(q->locate("NRO_SISBOV", numero(102)));
    prompts.answer(Prompt::Ok, QStringLiteral("não foi cadastrado nesta coleta"));
    acionarMesmoAssim("mniCancelaresteCadastro1");
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select count(*) from reidentificacao_animais").toInt(), 0);
    EXPECT_EQ(c.scalar("select utilizado from animais where nro_sisbov = :n", {{"n", numero(104)}}).toString(),
              QString("USO"));
}

// A re-identification carries the old number's chip to the new one, linked in this collection: "Remover Chip"
// is offered on the new number, and "Sim" gives the chip back to the old number.
TEST_F(OperacoesNaJanela, RemovingTheChipAReidentificationCarriedGivesItBackToTheOldNumber)
{
    const QString chip = "982000000000777";
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo, datahora) values (:r, :n, 'S', '2024-01-01 10:00')",
              {{"r", chip}, {"n", numero(2)}});
    janela->modulo()->RecarregarGrade();
    irParaPagina(*janela, 5);
    clicar(janela->Page6EstoqueBrincos->btnBuscarEstoque);
    ASSERT_TRUE(janela->modulo()->QryEstoqueBrincos->locate("NRO_SISBOV", numero(102)));
    selecionar(2);
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QStringLiteral("para receber o novo Brinco:"))
        .answer(Prompt::Ok, QStringLiteral("Reidentificação Realizada com Sucesso!"));
    acionar("mniReidentificarcomEstenmero1");
    ASSERT_EQ(grade()->value("NRO_SISBOV").toLongLong(), numero(102));
    EXPECT_TRUE(menuDaGrade().contains("mniRemoverChip1"));

    prompts.answer(Prompt::Yes, QStringLiteral("Escolha Sim para remover o CHIP lido para ao animal antigo!"))
        .answer(Prompt::Ok, QStringLiteral("Chip Removido e Vinculado ao Antigo com Sucesso!"));
    acionar("mniRemoverChip1");
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select nro_sisbov from rfid_sisbov where rfid = :r and ativo = 'S'", {{"r", chip}}),
              (QList<QVariantList>{{numero(2)}}));
    // The removed link stays as history, inactive, for cancelling the collection to undo.
    EXPECT_EQ(c.rows("select ativo from rfid_sisbov where nro_sisbov = :n", {{"n", numero(102)}}),
              (QList<QVariantList>{{"N"}}));
    EXPECT_TRUE(grade()->value("CHIP_ATIVO").isNull()) << "the row read again shows the new number without a chip";
}

// What the re-identification would refuse is said before the operator confirms it.
TEST_F(OperacoesNaJanela, ReidentificationRefusalsComeBeforeTheQuestion)
{
    c.execute("update animais set utilizado = 'CANC' where nro_sisbov = :n", {{"n", numero(103)}});
    selecionar(1);
    struct Caso {
        qint64 novo;
        QString recusa;
    };
    const std::vector<Caso> casos{
        {numero(300), "Número Sisbov não foi encontrado no estoque!"},
        {numero(103), "Número Sisbov para Reidentificação já está em USO ou está CANCELADO!"},
        {numero(101) / 10 * 10 + (numero(101) % 10 + 1) % 10, "Número Sisbov para Reidentificação é Inválido!"},
    };
    for (const Caso& k : casos) {
        PromptScript prompts;
        prompts.input(QString::number(k.novo), QStringLiteral("Nº Sisbov Completo")).answer(Prompt::Ok, k.recusa);
        acionar("mniReidentificar1");
        prompts.expectAllUsed(k.recusa.toUtf8().constData());
    }
    // A row already re-identified is refused before the number is even asked.
    marcarLinha(3, "reidentificado = 'S'");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("já foi reidentificado ou cadastrado nesta coleta"));
    acionarMesmoAssim("mniReidentificar1");
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select count(*) from reidentificacao_animais").toInt(), 0);
}

// An undo of a change that the collection does not hold says so, before asking and instead of a success.
TEST_F(OperacoesNaJanela, UndoingAChangeThatIsNotThereSaysSo)
{
    marcarLinha(2, "alterado = 'S'");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("O animal selecionado não tem alteração nesta coleta"));
    acionar("mniCancelarAlterao1");
    prompts.expectAllUsed();
    EXPECT_FALSE(prompts.sawText(QStringLiteral("Alteração Cancelada com Sucesso!")));
}

// Another station cancelled the collection, after removing an animal from it, while this window was open: removing
// a weight or an animal here is refused with what happened, nothing is written, and the grid shows the collection
// as the database holds it.
TEST_F(OperacoesNaJanela, AnOperationOnACollectionCancelledElsewhereIsRefusedAndTheGridReadAgain)
{
    struct Caso {
        const char* acao;
        QStringList respostas;   // the questions answered Yes before the refusal
    };
    const Caso casos[] = {
        {"mniRemoverPeso1", {}},
        {"mniExcluir1", {QStringLiteral("Deseja Excluir da Coleta o Animal Selecionado?")}},
    };
    c.execute("delete from coleta_animais where id_coleta = :c and nro_sisbov = :n", {{"c", id}, {"n", numero(3)}});
    c.execute("update coleta set status = 'C', qtd = 2, pesototal = 603 where id_coleta = :c", {{"c", id}});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.acao);
        selecionar(2);
        PromptScript prompts;
        for (const QString& q : k.respostas)
            prompts.answer(Prompt::Yes, q);
        prompts.answer(Prompt::Ok, QStringLiteral("Esta coleta foi cancelada em outro computador"));
        acionar(k.acao);
        prompts.expectAllUsed();
        EXPECT_EQ(c.rows("select nro_sisbov, peso from coleta_animais where id_coleta = :c order by nro_sisbov",
                         {{"c", id}}),
                  (QList<QVariantList>{{numero(1), 301}, {numero(2), 302}}));
        EXPECT_EQ(numerosDaGrade(), (QList<qint64>{numero(1), numero(2)}));
        EXPECT_EQ(janela->modulo()->QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 603);
    }
}

namespace {

// What a change of animal data and its undo touch: the animals, the change rows, the collection's rows, and what
// the grid shows of each row (every column, rows by number).
struct RetratoAlteracao {
    QList<QVariantList> animais, alteracoes, linhas, grade;
    bool operator==(const RetratoAlteracao&) const = default;
};

class AlteracaoNaJanela : public OperacoesNaJanela {
protected:
    RetratoAlteracao retrato()
    {
        RetratoAlteracao r;
        r.animais = c.rows("select * from animais order by nro_sisbov");
        r.alteracoes = c.rows("select * from alteracoes_animais order by id");
        r.linhas = c.rows("select * from coleta_animais where id_coleta = :c order by id", {{"c", id}});
        const Dataset* g = grade();
        for (int i = 0; i < g->recordCount(); ++i) {
            QVariantList l;
            for (int k = 0; k < g->fieldCount(); ++k)
                l << g->valueAt(i, k);
            r.grade << l;
        }
        std::sort(r.grade.begin(), r.grade.end(), [&](const QVariantList& a, const QVariantList& b) {
            const int n = g->fieldByName("NRO_SISBOV").index();
            return a[n].toLongLong() < b[n].toLongLong();
        });
        return r;
    }
    // "Alterar" on animal n's row: born 10/05/2021, a female, saved.
    void alterarPelaJanela(int n)
    {
        selecionar(n);
        FormScript forms;
        forms.then([](QDialog* d) {
            auto* e = qobject_cast<Tfrm_ColetaEditar*>(d);
            ASSERT_TRUE(e);
            e->novos->edtNascimento->selectAll();
            digitar(e->novos->edtNascimento, "10052021");
            QTest::keyClick(e->novos->edtNascimento, Qt::Key_Return);
            escolherNaLista(e->novos->cbSexo, QStringLiteral("F"));
            clicar(e->btnSalvar);
        });
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QStringLiteral("Dados Atualizados Com Sucesso!"));
        acionar("mniAlterar1");
        prompts.expectAllUsed();
        ASSERT_EQ(grade()->value("ALTERADO").toString(), QString("S"));
    }
    bool temTabelaDeTrabalho()
    {
        return !c.scalar("select 1 from rdb$relations where rdb$relation_name = 'PESQUISA_LISTA'").isNull();
    }
};

} // namespace

// "Cancelar Alteração" from the grid's menu, on a database where no undo has run yet: the animal and its row are
// as before "Alterar", in the database and in the grid.
TEST_F(AlteracaoNaJanela, UndoingAChangeOnANewDatabaseLeavesEveryRowAsBefore)
{
    ASSERT_FALSE(temTabelaDeTrabalho()) << "the test needs a database that never ran an undo";
    const RetratoAlteracao antes = retrato();
    alterarPelaJanela(2);
    ASSERT_NE(retrato(), antes);

    ASSERT_TRUE(menuDaGrade().contains("mniCancelarAlterao1"));
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QStringLiteral("Deseja Cancelar a Alteração Selecionada?"))
        .answer(Prompt::Ok, QStringLiteral("Alteração Cancelada com Sucesso!"));
    acionar("mniCancelarAlterao1");
    prompts.expectAllUsed();
    const RetratoAlteracao depois = retrato();
    EXPECT_EQ(depois.animais, antes.animais);
    EXPECT_EQ(depois.alteracoes, antes.alteracoes);
    EXPECT_EQ(depois.linhas, antes.linhas);
    EXPECT_EQ(depois.grade, antes.grade);
    EXPECT_EQ(grade()->value("NRO_SISBOV").toLongLong(), numero(2)) << "the grid stays on the animal";
}

// A change that a later one depends on is refused: the operator reads the animal and what it has, and nothing
// changes.
TEST_F(AlteracaoNaJanela, ARefusedUndoNamesTheAnimalAndWritesNothing)
{
    alterarPelaJanela(2);
    alteracaoPosterior(c, novaColeta(c, QDate(2024, 3, 20)), 2);
    const RetratoAlteracao antes = retrato();

    ASSERT_TRUE(menuDaGrade().contains("mniCancelarAlterao1"));
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QStringLiteral("Deseja Cancelar a Alteração Selecionada?"))
        .answer(Prompt::Ok, QStringLiteral("%1: Alteração posterior").arg(numero(2)));
    acionar("mniCancelarAlterao1");
    prompts.expectAllUsed();
    EXPECT_EQ(retrato(), antes);
}

namespace {

// Each row of the grid with the chip it shows as active, and the same read from the database: the active link of
// each number of the collection.
QMap<qint64, QVariant> chipsNaGrade(const Dataset* g)
{
    QMap<qint64, QVariant> r;
    for (int i = 0; i < g->recordCount(); ++i)
        r.insert(g->valueAt(i, g->fieldByName("NRO_SISBOV").index()).toLongLong(),
                 g->valueAt(i, g->fieldByName("CHIP_ATIVO").index()));
    return r;
}

QMap<qint64, QVariant> chipsGravados(FbConnection& c, int idColeta)
{
    QMap<qint64, QVariant> r;
    for (const QVariantList& l : c.rows("select ca.nro_sisbov, (select max(r.rfid) from rfid_sisbov r where r.ativo = 'S' "
                                        "and r.nro_sisbov = ca.nro_sisbov) from coleta_animais ca where ca.id_coleta = :c",
                                        {{"c", idColeta}}))
        r.insert(l.value(0).toLongLong(), l.value(1));
    return r;
}

} // namespace

// A chip read at the chute onto a registered number goes back to the animal it was taken from when the registration
// is cancelled through the grid's menu: that animal's row shows it again, and no row shows it where it is no more.
TEST_F(OperacoesNaJanela, CancellingARegistrationShowsItsChipBackOnTheRowOfItsAnimal)
{
    const QString chip2 = QStringLiteral("982000000000222");
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo, datahora) values (:r, :n, 'S', '2024-01-01 10:00')",
              {{"r", chip2}, {"n", numero(2)}});
    // Stock number 101 registered in this collection, and animal 2's chip read on it.
    const QVariant lote = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                                   "values (10, 1, '2024-03-10', :c) returning id",
                                   {{"c", id}});
    c.execute("update coleta set cadastro_id = :k where id_coleta = :c", {{"k", lote}, {"c", id}});
    c.execute("update animais set raca = 'NE', sexo = 'Macho', data_nasc = '2023-12-01', status = 1, utilizado = 'USO', "
              "origem = 'S' where nro_sisbov = :n",
              {{"n", numero(101)}});
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov, tipo_entrada_id) values (:k, :n, 1)",
              {{"k", lote}, {"n", numero(101)}});
    const qint64 l101 = linha(c, id, 101);
    c.execute("update coleta_animais set cadastrado = 'S' where id = :l", {{"l", l101}});
    ChipColeta::vincularNaLinha(c, l101, chip2);
    janela->modulo()->RecarregarColeta();
    janela->modulo()->RecarregarGrade();
    ASSERT_EQ(chipsNaGrade(grade()).value(numero(101)), QVariant(chip2));
    ASSERT_EQ(chipsNaGrade(grade()), chipsGravados(c, id));

    selecionar(101);
    ASSERT_TRUE(menuDaGrade().contains("mniCancelarCadastro1"));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Cadastro Cancelado com Sucesso!"));
    acionar("mniCancelarCadastro1");
    prompts.expectAllUsed();
    EXPECT_EQ(chipsGravados(c, id).value(numero(2)), QVariant(chip2));
    EXPECT_EQ(chipsNaGrade(grade()), chipsGravados(c, id));
}
