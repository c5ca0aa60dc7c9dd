/*
 * Builds a dialog that browses the background pictures stored through Fundos, one at a time.
 * FormCreate loads the stored keys into m_chaves. m_posicao is the index of the key shown, or -1
 * when the list is empty. mostrar is the only place that sets it; it loads the picture and enables
 * the buttons to match. Deleting and adding change m_chaves in memory along with the database, so
 * the list is not reloaded after either. Errors while loading go to DM->EventosException, while
 * errors from adding or deleting are shown to the user.
 */
#include "Tfrm_FundosPersonalizados.h"
#include "core/Fundos.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "registers/stock/FiguraLogotipo.h"
#include "widgets/Caixas.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include <QFile>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Title of the delete question and its messages; the other messages use the window title.
const QString kTituloAplicacao = QStringLiteral("Telva");
}

Tfrm_FundosPersonalizados::Tfrm_FundosPersonalizados(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_FundosPersonalizados");
    setWindowTitle(QStringLiteral("Personalização dos Fundos do Sistema"));
    auto* lay = new QVBoxLayout(this);
    imgFundo = new FiguraLogotipo(this);
    imgFundo->setObjectName("imgFundo");
    imgFundo->setAccessibleName(QStringLiteral("Fundo"));
    lay->addWidget(imgFundo, 1);
    lblPosicao = new QLabel(this);
    lblPosicao->setObjectName("lblPosicao");
    lblPosicao->setAlignment(Qt::AlignCenter);
    lay->addWidget(lblPosicao);

    auto* botoes = new QHBoxLayout;
    btnAnterior = Caixas::novoBotao(this, "btnAnterior", QStringLiteral("Anterior"));
    btnProximo = Caixas::novoBotao(this, "btnProximo", QStringLiteral("Próximo"));
    btnExcluir = Caixas::novoBotao(this, "btnExcluir", QStringLiteral("Excluir"));
    btnNovo = Caixas::novoBotao(this, "btnNovo", QStringLiteral("Novo!"));
    btnFechar = Caixas::novoBotao(this, "btnFechar", QStringLiteral("Fechar"));
    botoes->addWidget(btnAnterior);
    botoes->addWidget(btnProximo);
    botoes->addStretch(1);
    for (QPushButton* b : {btnExcluir, btnNovo, btnFechar})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    connect(btnAnterior, &QPushButton::clicked, this, &Tfrm_FundosPersonalizados::btnAnteriorClick);
    connect(btnProximo, &QPushButton::clicked, this, &Tfrm_FundosPersonalizados::btnProximoClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_FundosPersonalizados::btnExcluirClick);
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_FundosPersonalizados::btnNovoClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    resize(720, 520);
    // Runs last, since mostrar uses the label and the buttons created above.
    FormCreate();
}

void Tfrm_FundosPersonalizados::FormCreate()
{
    try {
        m_chaves = Fundos::chaves(*DM->Conexao);
    } catch (const DbError& e) {
        DM->EventosException(e);
        // After a failed load the list is empty and the label reads "Nenhum fundo cadastrado".
        m_chaves.clear();
    }
    mostrar(m_chaves.isEmpty() ? -1 : 0);
}

int Tfrm_FundosPersonalizados::atual() const
{
    // An index out of range gives 0, which btnExcluirClick takes as nothing shown; with an empty
    // list, m_posicao is -1 and the result is 0.
    return m_posicao >= 0 && m_posicao < m_chaves.size() ? m_chaves[m_posicao] : 0;
}

void Tfrm_FundosPersonalizados::mostrar(int posicao)
{
    // Clamping lets callers pass m_posicao ± 1 or a stale index. With 3 keys, mostrar(5) shows
    // index 2 and mostrar(-1) shows index 0. An empty list forces -1.
    m_posicao = m_chaves.isEmpty() ? -1 : std::clamp(posicao, 0, int(m_chaves.size()) - 1);
    QByteArray bytes;
    if (m_posicao >= 0) {
        try {
            bytes = Fundos::imagem(*DM->Conexao, m_chaves[m_posicao]);
        } catch (const DbError& e) {
            DM->EventosException(e);
        }
    }
    // Gets an empty array when nothing is shown or the picture could not be read.
    imgFundo->carregar(bytes);
    lblPosicao->setText(m_chaves.isEmpty() ? QStringLiteral("Nenhum fundo cadastrado")
                                           : QStringLiteral("Fundo %1 de %2").arg(m_posicao + 1).arg(m_chaves.size()));
    btnAnterior->setEnabled(m_posicao > 0);
    // With one key, size() - 1 is 0, so Próximo stays off at index 0.
    btnProximo->setEnabled(m_posicao >= 0 && m_posicao < m_chaves.size() - 1);
    btnExcluir->setEnabled(m_posicao >= 0);
}

void Tfrm_FundosPersonalizados::btnAnteriorClick() { mostrar(m_posicao - 1); }

void Tfrm_FundosPersonalizados::btnProximoClick() { mostrar(m_posicao + 1); }

void Tfrm_FundosPersonalizados::btnExcluirClick()
{
    const int chave = atual();
    if (chave == 0)
        return;
    Prompt::Request pergunta;
    pergunta.kind = Prompt::Kind::Question;
    pergunta.title = kTituloAplicacao;
    pergunta.text = QStringLiteral("Deseja excluir o fundo?");
    pergunta.buttons = Prompt::Yes | Prompt::No;
    pergunta.defaultButton = Prompt::No;
    if (Prompt::show(pergunta, this) != Prompt::Yes)
        return;
    try {
        Fundos::excluir(*DM->Conexao, chave);
    } catch (const DbError& e) {
        Prompt::error(kTituloAplicacao, e, this);
        return;
    }
    // Removing the key and showing the same index moves to the next picture, or to the new last
    // one. With 3 keys at index 2, the list drops to 2 keys and the index is clamped to 1.
    m_chaves.removeAll(chave);
    mostrar(m_posicao);
    Prompt::information(kTituloAplicacao, QStringLiteral("Fundo Removido com Sucesso!"), this);
}

void Tfrm_FundosPersonalizados::btnNovoClick()
{
    const QString caminho = FileDialogs::openFile(QStringLiteral("Abrir"), SpecialFolders::desktop(),
                                                  QStringLiteral("Formatos Suportados (*.png *.jpg *.jpeg *.bmp)"), this);
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Prompt::error(windowTitle(), QStringLiteral("Não foi possível abrir o arquivo:\r\n") + caminho, this);
        return;
    }
    // Never more than the largest picture taken in, whatever the file claims to be.
    const QByteArray bytes = arquivo.read(Fundos::kTamanhoMaximo + 1);
    try {
        const int chave = Fundos::adicionar(*DM->Conexao, bytes);
        // The new key goes at the end of the list and is shown at once.
        m_chaves << chave;
        mostrar(int(m_chaves.size()) - 1);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}
