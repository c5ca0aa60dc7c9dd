// The chip window driven as a user does: a workbook chosen with "Novo!", its rows with the animals' data, and
// the save with what it left out.
#include "Controles.h"
#include "registers/RebanhoTeste.h"
#include "core/SpreadsheetWriter.h"
#include "data/Dataset.h"
#include "tools/Tfrm_VincularChipBrinco.h"
#include "widgets/DBGrid.h"
#include <QPushButton>
#include <QTemporaryDir>

using rebanho::numero;

class VincularChipBrincoTela : public ::testing::Test {
protected:
    // c refers into p, so p must stay declared before it.
    ProgramFixture p;
    FbConnection& c = p.conn();
    QTemporaryDir dir;
    Tfrm_VincularChipBrinco f;

    void SetUp() override
    {
        rebanho::cadastrar(c);
        // Animals 1 and 2 are registered, animal 2 as female; number 9, used below, never is.
        rebanho::animal(c, 1);
        rebanho::animal(c, 2, 1, 10, 1, "Fêmea");
    }
    // The workbook's file is named after the number column's title, so two workbooks with the same
    // title overwrite each other in dir.
    QString planilha(const QString& tituloNumero, const QList<QVariantList>& linhas)
    {
        SpreadsheetMemorySource s;
        s.addColumn(tituloNumero, SpreadsheetSource::Kind::Sisbov);
        s.addColumn("Chip", SpreadsheetSource::Kind::Text);
        for (const QVariantList& l : linhas)
            s.addRow(l);
        const QString caminho = dir.filePath(tituloNumero + ".xlsx");
        EXPECT_TRUE(SpreadsheetWriter::write(s, caminho).ok());
        return caminho;
    }
    QVariant celula(int linha, const char* campo) const
    {
        return f.mtAnimais_->valueAt(linha, f.mtAnimais_->findField(campo)->index());
    }
};

TEST_F(VincularChipBrincoTela, WorkbookRowsAreShownWithTheAnimalsAndSaved)
{
    EXPECT_FALSE(f.btn_Salvar->isEnabled());
    // Three rows: animal 2, animal 1 with a 14-digit chip, and the unregistered number 9.
    const QString arquivo = planilha("Sisbov", {{QString::number(numero(2)), "900000000000002"},
                                                {QString::number(numero(1)), "76123456789012"},
                                                {QString::number(numero(9)), "900000000000009"}});
    FileDialogScript files;
    files.choose(arquivo);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Importação Finalizada.");
    clicar(f.btn_Novo);
    prompts.expectAllUsed("read");
    EXPECT_EQ(files.shown()[0].caption, "Importar Cadastro de Animais");
    EXPECT_TRUE(f.btn_Salvar->isEnabled());
    // Row 0 is animal 1 even though the workbook lists it second.
    ASSERT_EQ(f.GridAnimais->model()->rowCount(), 3);
    EXPECT_EQ(celula(0, "NRO_SISBOV").toLongLong(), numero(1));
    // The 14-digit chip is stored padded to 15 digits with a leading zero.
    EXPECT_EQ(celula(0, "Chip").toString(), "076123456789012");
    // The management number is the six digits after the first eight of the full number.
    EXPECT_EQ(celula(0, "MANEJO").toString(), QString::number(numero(1)).mid(8, 6));
    EXPECT_EQ(celula(1, "SEXO").toString(), "F");
    EXPECT_EQ(celula(1, "NASCIMENTO").toDate(), QDate(2023, 1, 12));
    // The grid keeps the unregistered number's row, but with no animal data.
    EXPECT_TRUE(celula(2, "NASCIMENTO").isNull());   // not registered

    prompts.answer(Prompt::Ok, "Importação Finalizada. Chips foram vinculados com sucesso!");
    clicar(f.btn_Salvar);
    prompts.expectAllUsed("save");
    // The save links the two registered numbers and lists number 9 by count and value.
    EXPECT_TRUE(prompts.sawText("Chips vinculados: 2"));
    EXPECT_TRUE(prompts.sawText(QString("Nº Sisbov não cadastrado (1): %1").arg(numero(9))));
    EXPECT_EQ(c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S' order by nro_sisbov"),
              (QList<QVariantList>{{"076123456789012", numero(1)}, {"900000000000002", numero(2)}}));

    // Cancelar empties the grid and disables the save again, as before the import.
    clicar(f.btn_Cancelar);
    EXPECT_EQ(f.GridAnimais->model()->rowCount(), 0);
    EXPECT_FALSE(f.btn_Salvar->isEnabled());
}

// A save that links no chip says so, and why, instead of a success.
TEST_F(VincularChipBrincoTela, SaveThatLinksNothingSaysSoAndWhy)
{
    // An active link of chip ...1 on animal 1 already exists, which makes the third case a row
    // with nothing new.
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov) values ('900000000000001', :n)", {{"n", numero(1)}});
    const struct {
        const char* oque;
        QList<QVariantList> linhas;
        const char* porque;
        Prompt::Kind tipo;
    } casos[] = {
        {"numbers not registered", {{QString::number(numero(9)), "900000000000009"}},
         "Nº Sisbov não cadastrado (1)", Prompt::Kind::Warning},
        {"no chip number", {{QString::number(numero(2)), "CHIP"}}, "sem número de chip válido (1)", Prompt::Kind::Warning},
        {"the chip already linked", {{QString::number(numero(1)), "900000000000001"}},
         "Já eram o vínculo ativo do seu número antes: 1", Prompt::Kind::Information},
    };
    // The same window serves every case; Cancelar at the end of each clears it for the next.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.oque);
        FileDialogScript files;
        files.choose(planilha("Sisbov", caso.linhas));
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Importação Finalizada.");
        clicar(f.btn_Novo);
        prompts.answer(Prompt::Ok, "Nenhum chip foi vinculado.");
        clicar(f.btn_Salvar);
        prompts.expectAllUsed("save");
        EXPECT_FALSE(prompts.sawText("sucesso"));
        EXPECT_TRUE(prompts.sawText(QString::fromUtf8(caso.porque))) << prompts.texts().join("|").toStdString();
        // The last message is a warning when rows were left out, and information when the row was
        // already the active link.
        EXPECT_EQ(prompts.shown().back().kind, caso.tipo);
        // The table still holds only the link from before, still active, whatever the case.
        EXPECT_EQ(c.rows("select rfid, nro_sisbov, ativo from rfid_sisbov"),
                  (QList<QVariantList>{{"900000000000001", numero(1), "S"}}));
        clicar(f.btn_Cancelar);
    }
}

TEST_F(VincularChipBrincoTela, WrongTitlesAndEmptyListsAreTold)
{
    PromptScript prompts;
    FileDialogScript files;
    // "SISBOV" is not the exact title, so the read is refused.
    files.choose(planilha("SISBOV", {{QString::number(numero(1)), "900000000000001"}}));
    prompts.answer(Prompt::Ok, "Não encontrei ou a coluna Sisbov ou a Coluna Chip, tem que estar com este nome!");
    clicar(f.btn_Novo);
    prompts.expectAllUsed("titles");
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Plain);

    // After the refused read the list is empty, and the save says there is nothing to save.
    prompts.answer(Prompt::Ok, "Sem Animais para Salvar!");
    clicar(f.btn_Salvar);
    prompts.expectAllUsed("empty");
    EXPECT_EQ(rebanho::contar(c, "RFID_SISBOV"), 0);

    // A cancelled file dialog imports nothing, so the save stays disabled.
    files.cancel();
    clicar(f.btn_Novo);
    EXPECT_FALSE(f.btn_Salvar->isEnabled());
}
