// The background pictures window: adding pictures from files, stepping through them, and removing them.
#include "Controles.h"
#include "ProgramFixture.h"
#include "core/Fundos.h"
#include "tools/Tfrm_FundosPersonalizados.h"
#include "registers/stock/FiguraLogotipo.h"
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

class FundosPersonalizadosTela : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    // Holds the picture files made for the test and is removed along with the fixture.
    QTemporaryDir dir;

    // Writes a 40x20 picture of one color. The format follows the file's extension, so both PNG
    // and JPEG are tried.
    QString figura(const QString& nome, Qt::GlobalColor cor)
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(cor);
        const QString caminho = dir.filePath(nome);
        EXPECT_TRUE(img.save(caminho));
        return caminho;
    }
};

TEST_F(FundosPersonalizadosTela, PicturesAreAddedSteppedThroughAndRemoved)
{
    Tfrm_FundosPersonalizados f;
    EXPECT_EQ(f.lblPosicao->text(), "Nenhum fundo cadastrado");
    EXPECT_FALSE(f.btnExcluir->isEnabled());

    FileDialogScript files;
    // Each click on New uses the next chosen file, so two clicks add two pictures.
    files.choose(figura("verde.png", Qt::green)).choose(figura("azul.jpg", Qt::blue));
    clicar(f.btnNovo);
    clicar(f.btnNovo);
    // After adding, the last picture is the one shown, so there is no next picture to step to.
    EXPECT_EQ(f.lblPosicao->text(), "Fundo 2 de 2");
    EXPECT_FALSE(f.imgFundo->vazia());
    EXPECT_FALSE(f.btnProximo->isEnabled());
    EXPECT_EQ(Fundos::chaves(c).size(), 2);
    EXPECT_TRUE(c.scalar("select count(*) from lista_fundos where data_hora is not null").toInt() == 0);

    clicar(f.btnAnterior);
    EXPECT_EQ(f.lblPosicao->text(), "Fundo 1 de 2");
    // A green top-left pixel shows that the first picture is the one made from verde.png.
    EXPECT_EQ(f.imgFundo->imagem().pixelColor(0, 0), QColor(Qt::green));

    PromptScript prompts;
    // Answering No keeps both pictures.
    prompts.answer(Prompt::No, "Deseja excluir o fundo?");
    clicar(f.btnExcluir);
    EXPECT_EQ(Fundos::chaves(c).size(), 2);
    prompts.answer(Prompt::Yes, "Deseja excluir o fundo?");
    prompts.answer(Prompt::Ok, "Fundo Removido com Sucesso!");
    clicar(f.btnExcluir);
    prompts.expectAllUsed("remove");
    EXPECT_EQ(prompts.shown()[0].title, "Telva");
    // Once the first picture is removed, the remaining one becomes picture 1 of 1.
    EXPECT_EQ(f.lblPosicao->text(), "Fundo 1 de 1");
    EXPECT_EQ(Fundos::chaves(c).size(), 1);
}

TEST_F(FundosPersonalizadosTela, FileThatIsNoPictureIsRefused)
{
    Tfrm_FundosPersonalizados f;
    const QString falso = dir.filePath("falso.png");
    QFile arq(falso);
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    // Text is written under a .png name, so only the content can show it is no picture.
    arq.write("isto não é uma imagem");
    arq.close();
    FileDialogScript files;
    files.choose(falso);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "O arquivo não é uma imagem PNG, JPEG ou BMP.");
    clicar(f.btnNovo);
    prompts.expectAllUsed("not a picture");
    EXPECT_TRUE(Fundos::chaves(c).isEmpty());
}
