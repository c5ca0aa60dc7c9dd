#include "UpdateWizard.h"
#include "BotaoPadrao.h"
#include "core/HttpDownload.h"
#include "core/TDM.h"
#include "core/VersaoPrograma.h"
#include "core/WebAccess.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kNaoConecta = "Não foi possível conectar ao servidor de atualização ou";
const char* const kSemAtualizacao = "Nenhuma atualização encontrada no servidor...";

} // namespace

UpdateWizard::UpdateWizard(QWidget* parent) : QDialog(parent), m_versaoAtual(VersaoPrograma::FileVersion())
{
    setObjectName("WebUpdateWizard1");
    setWindowTitle(QString("Verificar Atualizações"));

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName("lblTitulo");
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitulo->setFont(f);
    lblTexto = new QLabel(this);
    lblTexto->setObjectName("lblTexto");
    lblTexto->setWordWrap(true);
    lblTexto->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Paginas = new QStackedWidget(this);
    Paginas->setObjectName("Paginas");
    auto* vazia = new QWidget(Paginas);
    MemoTexto = new QPlainTextEdit(Paginas);
    MemoTexto->setObjectName("MemoTexto");
    MemoTexto->setReadOnly(true);
    MemoTexto->setAccessibleName(QString("Texto da atualização"));
    auto* licenca = new QWidget(Paginas);
    {
        MemoLicenca = new QPlainTextEdit(licenca);
        MemoLicenca->setObjectName("MemoLicenca");
        MemoLicenca->setReadOnly(true);
        MemoLicenca->setAccessibleName(QString("Contrato de licença"));
        rbAceito = new QRadioButton(QString("Aceito"), licenca);
        rbAceito->setObjectName("rbAceito");
        rbNaoAceito = new QRadioButton(QString("Não aceito"), licenca);
        rbNaoAceito->setObjectName("rbNaoAceito");
        rbNaoAceito->setChecked(true);
        auto* l = new QVBoxLayout(licenca);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(MemoLicenca, 1);
        l->addWidget(rbAceito);
        l->addWidget(rbNaoAceito);
    }
    auto* progresso = new QWidget(Paginas);
    {
        lblArquivoAtual = new QLabel(QString("Progresso do arquivo atual"), progresso);
        BarraArquivo = new QProgressBar(progresso);
        BarraArquivo->setObjectName("BarraArquivo");
        BarraArquivo->setAccessibleName(lblArquivoAtual->text());
        lblTotal = new QLabel(QString("Progresso total"), progresso);
        BarraTotal = new QProgressBar(progresso);
        BarraTotal->setObjectName("BarraTotal");
        BarraTotal->setAccessibleName(lblTotal->text());
        auto* l = new QVBoxLayout(progresso);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(lblArquivoAtual);
        l->addWidget(BarraArquivo);
        l->addWidget(lblTotal);
        l->addWidget(BarraTotal);
        l->addStretch(1);
    }
    Paginas->addWidget(vazia);       // 0
    Paginas->addWidget(MemoTexto);   // 1
    Paginas->addWidget(licenca);     // 2
    Paginas->addWidget(progresso);   // 3

    btnIniciar = botaoPadrao(this, QString("Iniciar"), "btnIniciar");
    btnObter = botaoPadrao(this, QString("Obter atualização"), "btnObter");
    btnProximo = botaoPadrao(this, QString("Próximo"), "btnProximo");
    btnCancelar = botaoPadrao(this, QString("Cancelar"), "btnCancelar");
    btnSair = botaoPadrao(this, QString("Sair"), "btnSair");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {btnIniciar, btnObter, btnProximo, btnCancelar, btnSair})
        botoes->addWidget(b);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblTexto);
    lay->addWidget(Paginas, 1);
    lay->addLayout(botoes);

    connect(btnIniciar, &QPushButton::clicked, this, &UpdateWizard::Iniciar);
    connect(btnObter, &QPushButton::clicked, this, &UpdateWizard::ObterAtualizacao);
    connect(btnProximo, &QPushButton::clicked, this, &UpdateWizard::Proximo);
    connect(btnCancelar, &QPushButton::clicked, this, &UpdateWizard::Cancelar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbAceito, &QRadioButton::toggled, btnProximo, &QWidget::setEnabled);

    mostrar(Pagina::BoasVindas, QString("Verificar Atualizações"),
            QString("Clique iniciar para verificar se há novas atualizações..."));
    resize(560, 400);
}

UpdateWizard::~UpdateWizard() { delete m_download; }

void UpdateWizard::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The check starts at once; the welcome text stays until the answer comes.
    if (!m_iniciou) {
        m_iniciou = true;
        QTimer::singleShot(0, this, &UpdateWizard::Iniciar);
    }
}

void UpdateWizard::mostrar(Pagina p, const QString& titulo, const QString& texto, const QString& memo)
{
    m_pagina = p;
    lblTitulo->setText(titulo);
    lblTexto->setText(texto);
    MemoTexto->setPlainText(QString(memo).replace("\r\n", "\n"));
    int indice = 0;
    switch (p) {
    case Pagina::NovaVersao:
    case Pagina::Concluida:
    case Pagina::Falha: indice = memo.isEmpty() ? 0 : 1; break;
    case Pagina::Licenca: indice = 2; break;
    case Pagina::Download: indice = 3; break;
    default: indice = 0; break;
    }
    Paginas->setCurrentIndex(indice);
    btnIniciar->setVisible(p == Pagina::BoasVindas);
    btnIniciar->setEnabled(p == Pagina::BoasVindas);
    btnObter->setVisible(p == Pagina::NovaVersao);
    btnProximo->setVisible(p == Pagina::Licenca);
    btnProximo->setEnabled(p == Pagina::Licenca && rbAceito->isChecked());
    btnCancelar->setVisible(p == Pagina::Verificando || p == Pagina::Download);
    btnSair->setVisible(p != Pagina::Verificando && p != Pagina::Download);
}

void UpdateWizard::falhou(const QString& titulo, const QString& texto, const QString& detalhes)
{
    mostrar(Pagina::Falha, titulo, texto, detalhes);
}

void UpdateWizard::Iniciar()
{
    if (m_pagina != Pagina::BoasVindas)
        return;
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    if (cfg.atualizacoes.isEmpty()) {
        falhou(QString::fromUtf8(kNaoConecta),
               QString("O endereço das atualizações não está configurado.\n\nIndique em Varnel.ini, seção "
                                 "[Atualizacoes], chave Endereco, o endereço da pasta que contém o arquivo "
                                 "TelvaEras.INF."),
               {});
        return;
    }
    QUrl pasta = cfg.atualizacoes;
    if (!pasta.path().endsWith(u'/'))
        pasta.setPath(pasta.path() + u'/');
    const QUrl endereco = pasta.resolved(QUrl(QStringLiteral("TelvaEras.INF")));
    mostrar(Pagina::Verificando, QString("Verificar Atualizações"),
            QString("Procurando atualizações em %1 ...").arg(WebAccess::enderecoSemSenha(endereco)));
    HttpDownload::Pedido p;
    p.endereco = endereco;
    p.destino = QDir(DM->Repasse.PastaAtualizacoes).filePath(QStringLiteral("TelvaEras.INF"));
    p.tempoLimiteMs = cfg.downloadTempoLimiteMs;
    p.tamanhoMaximo = UpdateDescription::kTamanhoMaximo;
    p.certificados = cfg.certificados;
    delete m_download;
    m_download = new HttpDownload(p, this);
    connect(m_download, &HttpDownload::concluido, this, [this, endereco](const HttpDownload::Resultado& r) {
        if (!r.ok) {
            if (r.falha.tipo == WebAccess::Falha::Tipo::Cancelada) {
                reject();
                return;
            }
            falhou(QString::fromUtf8(kNaoConecta), QString::fromUtf8(kSemAtualizacao) + "\n\n" + r.falha.mensagem,
                   r.falha.detalhes);
            return;
        }
        descricaoRecebida(r.arquivo, endereco);
    });
    m_download->iniciar();
}

void UpdateWizard::descricaoRecebida(const QString& arquivo, const QUrl& endereco)
{
    QFile f(arquivo);
    QByteArray texto;
    if (f.open(QIODevice::ReadOnly))
        texto = f.read(UpdateDescription::kTamanhoMaximo + 1);
    f.close();
    QFile::remove(arquivo);
    QString erro;
    if (!UpdateDescription::ler(texto, endereco, m_descricao, &erro)) {
        falhou(QString::fromUtf8(kSemAtualizacao), erro, WebAccess::enderecoSemSenha(endereco));
        return;
    }
    bool ok = false;
    const int cmp = UpdateDescription::compararVersoes(m_versaoAtual, m_descricao.versao, &ok);
    const QString atual = QString("Versão atual: %1").arg(m_versaoAtual);
    if (ok && cmp >= 0) {
        mostrar(Pagina::SemNovidade, QString("Não há novas versões disponíveis."), atual);
        return;
    }
    QString nova = QString("Nova versão: %1").arg(m_descricao.versao);
    if (m_descricao.data.isValid())
        nova += m_descricao.data.toString(" (dd/MM/yyyy)");
    mostrar(Pagina::NovaVersao, QString("Nova versão encontrada"),
            QString("Nova versão disponível.\n\n%1\n%2\n\nO que há de novo:").arg(atual, nova),
            m_descricao.novidades.isEmpty() ? QString("(sem descrição)") : m_descricao.novidades);
}

void UpdateWizard::ObterAtualizacao()
{
    if (m_pagina != Pagina::NovaVersao)
        return;
    if (!m_descricao.licenca.isEmpty()) {
        rbNaoAceito->setChecked(true);
        MemoLicenca->setPlainText(QString(m_descricao.licenca).replace("\r\n", "\n"));
        mostrar(Pagina::Licenca, QString("Contrato de licença"),
                QString("Leia o contrato e indique se o aceita para obter a atualização."));
        return;
    }
    baixarPacote();
}

void UpdateWizard::Proximo()
{
    if (m_pagina == Pagina::Licenca && rbAceito->isChecked())
        baixarPacote();
}

void UpdateWizard::baixarPacote()
{
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    const QString destino = QDir(DM->Repasse.PastaAtualizacoes).filePath(m_descricao.arquivo.fileName());
    // The package goes into the updates folder, never over the program that is running.
    if (QFileInfo(destino).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        falhou(QString("Falha no download da atualização"),
               QString("O pacote teria o nome do programa em execução e não foi baixado."), destino);
        return;
    }
    mostrar(Pagina::Download, QString("Fazendo o download dos arquivos"),
            WebAccess::enderecoSemSenha(m_descricao.arquivo));
    BarraArquivo->setRange(0, 100);
    BarraArquivo->setValue(0);
    BarraTotal->setRange(0, 100);
    BarraTotal->setValue(0);
    HttpDownload::Pedido p;
    p.endereco = m_descricao.arquivo;
    p.destino = destino;
    p.tempoLimiteMs = cfg.downloadTempoLimiteMs;
    p.tamanhoMaximo = m_descricao.tamanho;
    p.tamanhoEsperado = m_descricao.tamanho;
    p.sha256 = m_descricao.sha256;
    p.certificados = cfg.certificados;
    delete m_download;
    m_download = new HttpDownload(p, this);
    connect(m_download, &HttpDownload::progresso, this, [this](qint64 recebidos, qint64) {
        // One file: its progress is the total's.
        const int pct = int(std::min<qint64>(100, recebidos * 100 / std::max<qint64>(1, m_descricao.tamanho)));
        BarraArquivo->setValue(pct);
        BarraTotal->setValue(pct);
    });
    connect(m_download, &HttpDownload::concluido, this, [this](const HttpDownload::Resultado& r) {
        if (!r.ok) {
            if (r.falha.tipo == WebAccess::Falha::Tipo::Cancelada) {
                reject();
                return;
            }
            falhou(QString("Falha no download da atualização"), r.falha.mensagem, r.falha.detalhes);
            return;
        }
        m_arquivo = r.arquivo;
        BarraArquivo->setValue(100);
        BarraTotal->setValue(100);
        mostrar(Pagina::Concluida, QString("Atualização concluída..."),
                QString("Nova versão: %1").arg(m_descricao.versao), m_descricao.instrucoes(r.arquivo));
    });
    m_download->iniciar();
}

void UpdateWizard::Cancelar()
{
    if (m_download && m_download->emAndamento())
        m_download->cancelar();   // the window closes when the transfer has stopped
    else
        reject();
}

void UpdateWizard::reject()
{
    // Closing the window stops a transfer: nothing half-downloaded is kept.
    if (m_download && m_download->emAndamento()) {
        m_download->cancelar();
        delete m_download;
    }
    QDialog::reject();
}
