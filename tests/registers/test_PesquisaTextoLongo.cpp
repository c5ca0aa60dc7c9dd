#include "test_EstoqueComum.h"
#include "registers/producers/Tfrm_ProprietariosPesquisa.h"
#include "registers/stock/Tfrm_EstoquesPesquisa.h"
#include "widgets/EditButton.h"
#include <QLineEdit>
#include <QTest>

using namespace estoque;

namespace {

// A name that fills its 100-character column, accents included.
const QString kNomeCheio = QString("JOÃO ") + QString(94, QChar('A')) + "Z";

} // namespace

// "Contains" and "begins with" searches with a text as long as the column (or nearly) find the row: the
// pattern with its wildcards is longer than the column, and must still be accepted.
TEST(PesquisaTextoLongo, ProducerSearchWithTheWholeNameOrItsStart)
{
    ProgramFixture p;
    FbConnection& c = p.conn();
    ASSERT_EQ(kNomeCheio.size(), 100);
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '11.222.333/0001-81', :n)",
              {{"n", kNomeCheio}});
    Tfrm_ProprietariosPesquisa s;
    s.show();
    struct Caso {
        QString cgc, nome;
        int linhas;
    };
    const Caso casos[] = {
        {"", kNomeCheio, 1},                 // contains: 102 characters with the wildcards
        {"", kNomeCheio.mid(1), 1},
        {"", kNomeCheio.left(99) + "Y", 0},  // as long, but not the name
        {"11.222.333/0001-81", "", 1},       // begins with: the whole formatted CNPJ
    };
    for (const Caso& k : casos) {
        s.edtCGC->setText(k.cgc);
        s.edtProprietario->clear();
        QTest::keyClicks(s.edtProprietario, k.nome);
        ASSERT_EQ(s.edtProprietario->text(), k.nome);
        PromptScript prompts;
        if (k.linhas == 0)
            prompts.answer(Prompt::Ok, "Nenhum Proprietário Encontrado com os Filtros Selecionados!");
        s.btnBuscarClick();
        prompts.expectAllUsed(qPrintable(k.nome));
        EXPECT_EQ(DM->QryPesquisa->recordCount(), k.linhas) << k.nome.size();
    }
}

TEST(PesquisaTextoLongo, StockSearchByTheWholeProducerAndFarmNames)
{
    ProgramFixture p;
    FbConnection& c = p.conn();
    cadastrarVinculos(c);
    c.execute("update proprietarios set nome_pro = :n where cod_proprietario = 1", {{"n", kNomeCheio}});
    c.execute("update propriedades set razao_social = :n where cod_propriedade = 10", {{"n", kNomeCheio}});
    c.execute("insert into SOLICITACAO (SOLICITACAO, DATA_SOLICITACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, "
              "SISBOV_INICIAL, SISBOV_FINAL, QTD_AUTORIZADA, QTD_USO, QTD_CANCELADA, QTD_CERTIFICADORA) "
              "values (800, '2021-03-05', 10, 1, :n, :n, 1, 0, 0, 1)",
              {{"n", sisbovCompleto(kBase)}});
    c.execute("insert into ANIMAIS (NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, UTILIZADO, SOLICITACAO) "
              "values (:n, '000100', 10, 1, 'CERT', 800)",
              {{"n", sisbovCompleto(kBase)}});
    Tfrm_EstoquesPesquisa s;
    s.show();
    for (QLineEdit* caixa : {static_cast<QLineEdit*>(s.edtProprietario), s.edtPropriedade}) {
        s.edtProprietario->clear();
        s.edtPropriedade->clear();
        caixa->setText(kNomeCheio);
        PromptScript prompts;
        s.btnBuscarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(DM->QryPesquisa->recordCount(), 1) << caixa->objectName().toStdString();
    }
}
