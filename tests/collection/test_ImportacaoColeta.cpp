#include "ColetaJanelaTeste.h"
#include "collection/PaginaImportacao.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A text list read on the page "Importação" of the window, as a user does it: the list shows every line's
// verdict and the duplicated management numbers; the tabs come back when the reading ends.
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
    arquivo.write(QString("%1\r\n777777\r\n\r\n1234\r\n").arg(coleta::numero(1)).toLatin1());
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
    ASSERT_EQ(p->MemTableLista->recordCount(), 3);
    EXPECT_EQ(p->MemTableLista->valueAt(0, 5).toString(), "Pronto");
    EXPECT_EQ(p->MemTableLista->valueAt(1, 5).toString(), "Manejo Duplicado");
    EXPECT_EQ(p->MemoManejosDuplicados->toPlainText(),
              QString("777777|%1\n777777|%2").arg(coleta::numero(2)).arg(coleta::numero(3)));
    EXPECT_TRUE(p->MemoLista->toPlainText().startsWith(QString::number(coleta::numero(1))));
    EXPECT_TRUE(p->btnArquivoTXT->isEnabled());
    EXPECT_TRUE(w.Pages->isTabEnabled(0));
    EXPECT_FALSE(w.modulo()->ProcessandoLista);
}
