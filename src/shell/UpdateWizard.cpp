/*
 * Runs the update wizard as a state machine over Pagina values: each step calls mostrar, which
 * sets m_pagina, the title, the text and the memo, picks the stacked page and shows only the
 * buttons that page allows. Control goes Iniciar (fetch TelvaEras.INF), descricaoRecebida (parse
 * and compare versions), ObterAtualizacao or Proximo (licence), baixarPacote (download with size
 * and SHA-256), mostrarBaixada, Instalar, instalacaoTerminada and Reiniciar. Iniciar,
 * ObterAtualizacao, Proximo, Instalar and Reiniciar first check m_pagina, so a stale click does
 * nothing. Transfers go through the one HttpDownload held in m_download, deleted and replaced for
 * each request. The single InstalacaoPacote created in the constructor feeds its output and wait
 * state back through signals.
 */
#include "UpdateWizard.h"
#include "BotaoPadrao.h"
#include "core/HttpDownload.h"
#include "core/TDM.h"
#include "core/VersaoPrograma.h"
#include "core/WebAccess.h"
#include "data/FbConnection.h"
#include "platform/InstaladorAuxiliar.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Title shared by both failures of fetching the description: an unset address in Iniciar and a
// failed transfer in its completion handler.
const char* const kNaoConecta =
    "Não foi possível conectar ao servidor de atualização ou obter dele a descrição da atualização";
// Used in two roles: put before the transfer's message when the fetch fails, and as the title when
// the fetched description cannot be read.
const char* const kSemAtualizacao = "Nenhuma atualização encontrada no servidor...";

// A time limit as the user reads it, rounded up to whole minutes from a minute on.
QString duracao(int ms)
{
    // Seconds round up below a minute and minutes round up from one on: 59001 ms gives
    // (59001+999)/1000 = 60, "60 s"; 60000 ms gives "1 min"; 90000 ms gives (90000+59999)/60000 =
    // 2, "2 min"; 0 gives "0 s".
    return ms >= 60000 ? QString("%1 min").arg((ms + 59999) / 60000) : QString("%1 s").arg((ms + 999) / 1000);
}

} // namespace

// Builds every widget once; afterwards only mostrar decides which page and buttons are visible.
// The version to compare starts as this executable's file version and can be replaced through
// setVersaoAtual.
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
    MemoTexto->setMaximumBlockCount(20000);   // an installer's output streams in: only its last lines are kept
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
        // The two radio buttons share a parent, so they exclude each other; starting on "Não
        // aceito" keeps btnProximo disabled until the user picks "Aceito".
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
        // Each bar takes its label's text as accessible name, so a screen reader announces the
        // same words the user sees.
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
    // These indices are the ones mostrar hard-codes (0 empty, 1 text, 2 licence, 3 progress):
    // reordering or inserting a page here must change its switch as well.
    Paginas->addWidget(vazia);       // 0
    Paginas->addWidget(MemoTexto);   // 1
    Paginas->addWidget(licenca);     // 2
    Paginas->addWidget(progresso);   // 3

    btnIniciar = botaoPadrao(this, QString("Iniciar"), "btnIniciar");
    btnObter = botaoPadrao(this, QString("Obter atualização"), "btnObter");
    btnProximo = botaoPadrao(this, QString("Próximo"), "btnProximo");
    btnInstalar = botaoPadrao(this, QString("Instalar"), "btnInstalar");
    btnReiniciar = botaoPadrao(this, QString("Reiniciar"), "btnReiniciar");
    btnCancelar = botaoPadrao(this, QString("Cancelar"), "btnCancelar");
    btnSair = botaoPadrao(this, QString("Sair"), "btnSair");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    // All seven buttons sit in one row from the start; mostrar hides the ones the current page
    // does not allow.
    for (QPushButton* b : {btnIniciar, btnObter, btnProximo, btnInstalar, btnReiniciar, btnCancelar, btnSair})
        botoes->addWidget(b);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblTexto);
    lay->addWidget(Paginas, 1);
    lay->addLayout(botoes);

    connect(btnIniciar, &QPushButton::clicked, this, &UpdateWizard::Iniciar);
    connect(btnObter, &QPushButton::clicked, this, &UpdateWizard::ObterAtualizacao);
    connect(btnProximo, &QPushButton::clicked, this, &UpdateWizard::Proximo);
    connect(btnInstalar, &QPushButton::clicked, this, &UpdateWizard::Instalar);
    connect(btnReiniciar, &QPushButton::clicked, this, &UpdateWizard::Reiniciar);
    connect(btnCancelar, &QPushButton::clicked, this, &UpdateWizard::Cancelar);
    // reject is virtual, so this connection reaches UpdateWizard::reject and its guards for a
    // running installer and an open transfer.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting the licence enables Próximo and choosing "Não aceito" disables it again; mostrar
    // sets the same state when the licence page opens.
    connect(rbAceito, &QRadioButton::toggled, btnProximo, &QWidget::setEnabled);

    m_instalacao = new InstalacaoPacote(this);
    // The cursor goes to the end before inserting because insertPlainText writes at the cursor,
    // which a click in the text may have moved; moving it again afterwards keeps the newest output
    // scrolled into view.
    connect(m_instalacao, &InstalacaoPacote::saida, this, [this](const QString& texto) {
        MemoTexto->moveCursor(QTextCursor::End);
        MemoTexto->insertPlainText(texto);
        MemoTexto->moveCursor(QTextCursor::End);
    });
    // The wait message replaces the page text only while installing; when the wait ends, the text
    // Instalar stored in m_textoInstalando comes back. kEsperaTrava is multiplied by 1000 because
    // duracao takes milliseconds.
    connect(m_instalacao, &InstalacaoPacote::esperaOutraInstalacao, this, [this](bool aguardando) {
        if (m_pagina != Pagina::Instalando)
            return;
        const QString espera = QString("Aguardando o fim de outra instalação: outro programa está instalando ou "
                                       "atualizando pacotes do sistema (uma atualização automática, por exemplo). A "
                                       "instalação do Telva começa assim que ele terminar; a espera vai até %1.")
                                   .arg(duracao(InstaladorAuxiliar::kEsperaTrava * 1000));
        lblTexto->setText(aguardando ? espera : m_textoInstalando);
    });
    connect(m_instalacao, &InstalacaoPacote::concluida, this, &UpdateWizard::instalacaoTerminada);
    // The program as it is now: once the package is installed, the file it ran from may be another.
    m_programa = QCoreApplication::applicationFilePath();
    // mid(1) drops the first argument, the program path itself, because QProcess::startDetached
    // takes the program separately from its arguments.
    m_argumentosPrograma = QCoreApplication::arguments().mid(1);

    // The dialog starts on the welcome page; showEvent then schedules Iniciar, whose guard depends
    // on this starting page.
    mostrar(Pagina::BoasVindas, QString("Verificar Atualizações"),
            QString("Clique iniciar para verificar se há novas atualizações..."));
    resize(640, 520);   // room for the by-hand command below the reasons, without scrolling
}

// Deleting through the QPointer does nothing if the download is already gone; otherwise the
// transfer is destroyed before the child widgets its handlers update.
UpdateWizard::~UpdateWizard() { delete m_download; }

void UpdateWizard::setProgramaReiniciar(const QString& programa, const QStringList& argumentos)
{
    m_programa = programa;
    m_argumentosPrograma = argumentos;
}

// Forwarded to the installer; instalacaoTerminada reads the limit back from it for the timeout
// message.
void UpdateWizard::setTempoLimiteInstalacaoMs(int ms) { m_instalacao->setTempoLimiteMs(ms); }

void UpdateWizard::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The check starts at once; the welcome text stays until the answer comes.
    if (!m_iniciou) {
        m_iniciou = true;
        // A zero-delay timer runs Iniciar after the show event returns, so the window appears with
        // its welcome text before the request starts. If the user clicks Iniciar first, the
        // timer's call finds the page changed and returns.
        QTimer::singleShot(0, this, &UpdateWizard::Iniciar);
    }
}

// Sets the whole visible state in one place: m_pagina, both labels and the memo, then the stack
// index and each button's visibility, all derived from the page so nothing from the previous page
// leaks through. Every call replaces MemoTexto's text, emptying it when memo is empty.
void UpdateWizard::mostrar(Pagina p, const QString& titulo, const QString& texto, const QString& memo)
{
    m_pagina = p;
    lblTitulo->setText(titulo);
    lblTexto->setText(texto);
    // Texts built in this file use \r\n line ends; they reach the editor with \n only.
    MemoTexto->setPlainText(QString(memo).replace("\r\n", "\n"));
    int indice = 0;
    switch (p) {
    case Pagina::Licenca: indice = 2; break;
    case Pagina::Download: indice = 3; break;
    case Pagina::Instalando: indice = 1; break;   // the installer's output comes into the text
    // Pages without a widget of their own show the text page only when there is a memo, otherwise
    // the empty page, so no blank text box appears.
    default: indice = memo.isEmpty() ? 0 : 1; break;
    }
    Paginas->setCurrentIndex(indice);
    // While busy, Sair is hidden; during installation Cancelar is hidden too, so closing is left
    // to reject, which refuses while the installer runs.
    const bool ocupado = p == Pagina::Verificando || p == Pagina::Download || p == Pagina::Instalando;
    btnIniciar->setVisible(p == Pagina::BoasVindas);
    btnIniciar->setEnabled(p == Pagina::BoasVindas);
    btnObter->setVisible(p == Pagina::NovaVersao);
    btnProximo->setVisible(p == Pagina::Licenca);
    btnProximo->setEnabled(p == Pagina::Licenca && rbAceito->isChecked());
    // The && stops early, so motivoManual, with its file and pkexec checks, runs only on the two
    // pages that may offer Instalar, and again on each such call.
    btnInstalar->setVisible((p == Pagina::Baixada || p == Pagina::FalhaInstalacao) && instalavel());
    btnReiniciar->setVisible(p == Pagina::Concluida);
    // The installer is not stopped half-way: a package half-installed is worse than a slow one.
    btnCancelar->setVisible(p == Pagina::Verificando || p == Pagina::Download);
    btnSair->setVisible(!ocupado);
}

// Failures show their details, if any, in the text page; empty details leave the empty page in
// view.
void UpdateWizard::falhou(const QString& titulo, const QString& texto, const QString& detalhes)
{
    mostrar(Pagina::Falha, titulo, texto, detalhes);
}

void UpdateWizard::Iniciar()
{
    // Both the showEvent timer and the Iniciar button reach here; only the first call from the
    // welcome page proceeds.
    if (m_pagina != Pagina::BoasVindas)
        return;
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    // An empty address stops before any request and puts the configuration hint in the page text.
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
    // The description is saved into the updates folder first; descricaoRecebida reads it and then
    // removes it.
    p.destino = QDir(DM->Repasse.PastaAtualizacoes).filePath(QStringLiteral("TelvaEras.INF"));
    p.tempoLimiteMs = cfg.downloadTempoLimiteMs;
    p.tamanhoMaximo = UpdateDescription::kTamanhoMaximo;
    p.certificados = cfg.certificados;
    // Any earlier transfer object is deleted before the new one is stored, so m_download holds
    // only the current request.
    delete m_download;
    m_download = new HttpDownload(p, this);
    // endereco is captured by value and passed on to the description parser along with the saved
    // file.
    connect(m_download, &HttpDownload::concluido, this, [this, endereco](const HttpDownload::Resultado& r) {
        if (!r.ok) {
            // A cancelled transfer comes from Cancelar, which waits for this completion to close
            // the window; every other failure becomes the Falha page.
            if (r.falha.tipo == WebAccess::Falha::Tipo::Cancelada) {
                reject();
                return;
            }
            falhou(QString::fromUtf8(kNaoConecta), QString::fromUtf8(kSemAtualizacao) + "\n\n" + r.falha.mensagem,
                   r.falha.detalhes);
            return;
        }
        // Recorded for motivoManual, which offers Instalar only when both the description and the
        // package came over verified TLS.
        m_descricaoSegura = r.tlsVerificado;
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
    // The downloaded description is removed whether or not it parses, so none of it stays in the
    // updates folder.
    QFile::remove(arquivo);
    QString erro;
    // On failure the reason goes in the page text and the fetched address in the memo.
    if (!UpdateDescription::ler(texto, endereco, m_descricao, &erro)) {
        falhou(QString::fromUtf8(kSemAtualizacao), erro, WebAccess::enderecoSemSenha(endereco));
        return;
    }
    bool ok = false;
    const int cmp = UpdateDescription::compararVersoes(m_versaoAtual, m_descricao.versao, &ok);
    const QString atual = QString("Versão atual: %1").arg(m_versaoAtual);
    // cmp >= 0 means the running version is the same or newer. When the versions cannot be
    // compared, ok is false, and the description is treated as a new version and offered.
    if (ok && cmp >= 0) {
        mostrar(Pagina::SemNovidade, QString("Não há novas versões disponíveis."), atual);
        return;
    }
    QString nova = QString("Nova versão: %1").arg(m_descricao.versao);
    // Only a valid date is appended; without one the line shows just the version.
    if (m_descricao.data.isValid())
        nova += m_descricao.data.toString(" (dd/MM/yyyy)");
    // The novidades go into the memo, with a placeholder when empty, so the text page always shows
    // on NovaVersao.
    mostrar(Pagina::NovaVersao, QString("Nova versão encontrada"),
            QString("Nova versão disponível.\n\n%1\n%2\n\nO que há de novo:").arg(atual, nova),
            m_descricao.novidades.isEmpty() ? QString("(sem descrição)") : m_descricao.novidades);
}

void UpdateWizard::ObterAtualizacao()
{
    // Only the NovaVersao page may start the download; a stale click elsewhere does nothing.
    if (m_pagina != Pagina::NovaVersao)
        return;
    if (!m_descricao.licenca.isEmpty()) {
        // Resetting to "Não aceito" fires rbAceito's toggled(false), which disables Próximo;
        // acceptance must be given for each licence shown.
        rbNaoAceito->setChecked(true);
        MemoLicenca->setPlainText(QString(m_descricao.licenca).replace("\r\n", "\n"));
        mostrar(Pagina::Licenca, QString("Contrato de licença"),
                QString("Leia o contrato e indique se o aceita para obter a atualização."));
        return;
    }
    // Without a licence, the download starts right away.
    baixarPacote();
}

void UpdateWizard::Proximo()
{
    // Acceptance is checked again here although Próximo is enabled only with it.
    if (m_pagina == Pagina::Licenca && rbAceito->isChecked())
        baixarPacote();
}

void UpdateWizard::baixarPacote()
{
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    // The local name is the last segment of the package address, placed inside the updates folder.
    const QString destino = QDir(DM->Repasse.PastaAtualizacoes).filePath(m_descricao.arquivo.fileName());
    // The package goes into the updates folder, never over the program that is running.
    if (QFileInfo(destino).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        falhou(QString("Falha no download da atualização"),
               QString("O pacote teria o nome do programa em execução e não foi baixado."), destino);
        return;
    }
    mostrar(Pagina::Download, QString("Fazendo o download dos arquivos"),
            WebAccess::enderecoSemSenha(m_descricao.arquivo));
    // Both bars restart at 0 of 100 for the new transfer.
    BarraArquivo->setRange(0, 100);
    BarraArquivo->setValue(0);
    BarraTotal->setRange(0, 100);
    BarraTotal->setValue(0);
    HttpDownload::Pedido p;
    p.endereco = m_descricao.arquivo;
    p.destino = destino;
    p.tempoLimiteMs = cfg.downloadTempoLimiteMs;
    // The described size serves as both the limit and the expected size, and the described digest
    // goes with them to the transfer.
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
        // Stored absolute, because it goes into the shown command, the installer's arguments and
        // the later recheck in pacoteConfere.
        m_arquivo = QFileInfo(r.arquivo).absoluteFilePath();
        m_pacoteSeguro = r.tlsVerificado;
        // Both bars are set full on success, whatever the last progress signal reached.
        BarraArquivo->setValue(100);
        BarraTotal->setValue(100);
        mostrarBaixada();
    });
    m_download->iniciar();
}

// Checks run in order and the first failing one gives the reason: no package, not a .deb, not both
// parts over verified TLS, no executable pkexec, an unprotected helper. Empty means Instalar can
// be offered.
QString UpdateWizard::motivoManual() const
{
    // m_arquivo is cleared after a failed recheck, a refused package or an installer left running,
    // which leaves only this reason and hides Instalar.
    if (m_arquivo.isEmpty())
        return QString("O pacote não foi obtido.");
    // A package apt-get does not take: the maker's notes say how to install it.
    if (!UpdateDescription::pacoteDebian(m_arquivo))
        return QString("O pacote não é um pacote .deb, que o Telva saiba instalar.");
    // Over plain HTTP whoever sits on the way chooses the description, and with it the package and its digest:
    // nothing so fetched is installed as administrator from here.
    if (!m_descricaoSegura || !m_pacoteSeguro)
        return QString("A atualização não chegou por uma conexão segura (HTTPS com o certificado do servidor "
                       "verificado): pela internet sem criptografia, qualquer um no caminho poderia trocar a "
                       "descrição e o pacote, por isso o Telva não o instala como administrador. Confirme com o "
                       "fornecedor do Telva que o pacote é o dele (o resumo SHA-256 está abaixo) e só então instale-o "
                       "com o comando abaixo.");
    const InstalacaoPacote::Programas p = InstalacaoPacote::programas();
    // isExecutable is also false for a missing file, so an absent pkexec ends here.
    if (!QFileInfo(p.pkexec).isExecutable())
        return QString("Este computador não tem o pkexec (%1), que pede a senha de administrador para instalar: "
                       "instale o pacote com o comando abaixo.")
            .arg(p.pkexec);
    QString motivo;
    // auxiliarProtegido fills motivo with its own explanation, which goes into the message.
    if (!InstalacaoPacote::auxiliarProtegido(p, &motivo))
        return QString("O programa auxiliar que instala as atualizações como administrador não está instalado junto "
                       "do Telva (%1): instale o pacote com o comando abaixo.")
            .arg(motivo);
    return {};
}

void UpdateWizard::mostrarBaixada()
{
    QString texto = QString("Nova versão: %1\n\nO pacote foi baixado e conferido (tamanho e resumo SHA-256).")
                        .arg(m_descricao.versao);
    // When a reason exists, the page shows how to install by hand instead of offering Instalar.
    const QString motivo = motivoManual();
    if (!motivo.isEmpty()) {
        // The description's instructions for this file form the memo.
        QString memo = m_descricao.instrucoes(m_arquivo);
        // For a package that is not a .deb, the reason is not added and the memo is only those
        // instructions.
        if (UpdateDescription::pacoteDebian(m_arquivo)) {
            texto += "\n\n" + motivo;
            // Fetched without TLS, the package is only as good as the digest the maker publishes elsewhere: it
            // comes first, where the user sees it without scrolling.
            if (!m_descricaoSegura || !m_pacoteSeguro)
                memo = QString("Tamanho: %1 bytes\r\nSHA-256: %2\r\n(compare com o resumo publicado pelo fornecedor do "
                               "Telva)\r\n\r\n")
                           .arg(m_descricao.tamanho)
                           .arg(QString::fromLatin1(m_descricao.sha256)) +
                       memo;
        }
        // With the memo filled, the text page shows; Instalar stays hidden because instalavel is
        // false.
        mostrar(Pagina::Baixada, QString("Pronto para instalar"), texto, memo);
        return;
    }
    texto += QString("\n\nClique Instalar para instalar a nova versão: o sistema pedirá a senha de administrador.");
    // The installable case shows the package's native path, followed by the description's
    // installation notes when there are any.
    QString memo = QDir::toNativeSeparators(m_arquivo);
    if (!m_descricao.instalacao.isEmpty())
        memo += "\r\n\r\n" + m_descricao.instalacao;
    mostrar(Pagina::Baixada, QString("Pronto para instalar"), texto, memo);
}

// Reopens the file and checks its size first, so a file of the wrong size is rejected without
// hashing it. The hash reads the whole file through addData, which returns false on a read
// failure.
bool UpdateWizard::pacoteConfere(QString* erro) const
{
    QFile f(m_arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QString("O pacote baixado não está mais em %1.").arg(QDir::toNativeSeparators(m_arquivo));
        return false;
    }
    if (f.size() != m_descricao.tamanho) {
        *erro = QString("O pacote baixado mudou de tamanho desde que foi conferido.");
        return false;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    // toHex yields lowercase hex, so this matches only a digest stored in m_descricao in
    // lowercase.
    if (!h.addData(&f) || h.result().toHex() != m_descricao.sha256) {
        *erro = QString("O pacote baixado não confere mais com o resumo SHA-256 da descrição.\n\nSHA-256 esperado: "
                        "%1\nSHA-256 do arquivo: %2")
                    .arg(QString::fromLatin1(m_descricao.sha256), QString::fromLatin1(h.result().toHex()));
        return false;
    }
    return true;
}

void UpdateWizard::Instalar()
{
    // Instalar is reachable from the downloaded page and, to try again, from the installation
    // failure page.
    if (m_pagina != Pagina::Baixada && m_pagina != Pagina::FalhaInstalacao)
        return;
    // If something changed since the page was shown, such as pkexec being removed, the by-hand
    // page is rebuilt with the current reason.
    if (!instalavel()) {
        mostrarBaixada();
        return;
    }
    // A package already changed is not worth a password. What is installed is checked again by the helper, on
    // its own copy: the file here may still change after this.
    QString erro;
    if (!pacoteConfere(&erro)) {
        // Clearing the path makes motivoManual report the package as not obtained, so Instalar is
        // not offered again for this file.
        m_arquivo.clear();
        mostrar(Pagina::FalhaInstalacao, QString("Falha na instalação da atualização"),
                erro + QString("\n\nNada foi instalado: obtenha a atualização novamente."));
        return;
    }
    const InstalacaoPacote::Programas p = InstalacaoPacote::programas();
    // The command is built for display only, joined with spaces and no quoting; the installer
    // receives the path, size and digest as separate values.
    const QString comando =
        p.pkexec + u' ' + InstalacaoPacote::argumentos(p, m_arquivo, m_descricao.tamanho, m_descricao.sha256).join(u' ');
    // Kept so the wait message can hand the page text back once the other installation ends.
    m_textoInstalando = QString("%1\n\nConfirme com a senha de administrador na janela que o sistema abrir. A "
                                "instalação pode levar alguns minutos.")
                            .arg(comando);
    // mostrar empties MemoTexto here, so the text page starts blank and fills with the installer's
    // output.
    mostrar(Pagina::Instalando, QString("Instalando a atualização"), m_textoInstalando);
    m_instalacao->iniciar(p, m_arquivo, m_descricao.tamanho, m_descricao.sha256);
}

// Maps each way the installer ended to a page: Instalado goes to Concluida, every other case to
// FalhaInstalacao with a title, an explanation and the output followed by a bracketed end line.
void UpdateWizard::instalacaoTerminada(const InstalacaoPacote::Resultado& r)
{
    using Fim = InstalacaoPacote::Fim;
    // What the installer wrote stays in view, followed by how it ended.
    QString memo = r.saida;
    // A final newline is added when missing, so the bracketed end line starts on a line of its
    // own.
    if (!memo.isEmpty() && !memo.endsWith(u'\n'))
        memo += u'\n';
    // Default title for the failure cases; the two authorisation cases replace it.
    QString titulo = QString("Falha na instalação da atualização");
    QString texto;
    // Shared end line for the cases decided by the helper, naming it and giving its exit code.
    const QString fimDoAuxiliar =
        QString("[%1 terminou com o código %2]").arg(QString::fromLatin1(InstaladorAuxiliar::kNome)).arg(r.codigo);
    switch (r.fim) {
    // The only way to Concluida, and so to Reiniciar.
    case Fim::Instalado:
        memo += QString("[apt-get terminou com o código 0]");
        mostrar(Pagina::Concluida, QString("Atualização concluída..."),
                QString("Nova versão: %1 instalada.\n\nClique reiniciar para iniciar a aplicação atualizada.")
                    .arg(m_descricao.versao),
                memo);
        return;
    // m_arquivo is kept, so Instalar reappears on the failure page if the package still qualifies.
    case Fim::Recusada:
        memo += QString("[pkexec terminou com o código %1]").arg(r.codigo);
        titulo = QString("Instalação não autorizada");
        texto = QString("A janela de senha foi fechada sem a senha de administrador: nada foi instalado.\n\nClique "
                        "Instalar para tentar de novo.");
        break;
    case Fim::SemAutorizacao:
        // pkexec's 127 also covers a system with no authentication agent, or a helper it could not run.
        memo += QString("[pkexec terminou com o código %1]").arg(r.codigo);
        titulo = QString("Instalação não autorizada");
        texto = QString("O pkexec não executou a instalação: a autorização foi negada, não há um agente de "
                        "autenticação em execução para pedir a senha de administrador, ou o programa auxiliar de "
                        "instalação não foi encontrado. Nada foi instalado; veja abaixo o que o pkexec informou.\n\n"
                        "Clique Instalar para tentar de novo.");
        break;
    case Fim::PacoteRecusado:
        m_arquivo.clear();   // the file here is no longer the package checked: it is not offered again
        memo += fimDoAuxiliar;
        // kPacoteNaoConfere means the administrator's copy failed the size or digest check; any
        // other code here gets the message about a replaced or foreign file.
        texto = r.codigo == InstaladorAuxiliar::kPacoteNaoConfere
                    ? QString("A cópia do pacote feita como administrador não confere com a descrição da atualização "
                              "(tamanho ou resumo SHA-256): o arquivo baixado foi alterado depois de conferido.")
                    : QString("O pacote baixado não pôde ser usado como administrador: ele foi trocado por outro tipo "
                              "de arquivo (um link, por exemplo) ou não pertence mais a este usuário.");
        texto += QString("\n\nNada foi instalado: obtenha a atualização novamente.");
        break;
    case Fim::PacoteIlegivel:
        // The same file, unreadable to this user now: once readable again, it is still the package checked.
        memo += fimDoAuxiliar;
        texto = QString("O pacote baixado não pôde ser lido com os direitos deste usuário: as permissões do arquivo, "
                        "ou de uma pasta no caminho até ele, mudaram depois que ele foi conferido. Nada foi "
                        "instalado.\n\nDevolva a este usuário a leitura do pacote e clique Instalar para tentar de "
                        "novo, ou obtenha a atualização novamente.");
        break;
    // The limit in this text is the same kEsperaTrava the waiting message showed.
    case Fim::OutraInstalacao:
        memo += fimDoAuxiliar;
        texto = QString("Outro programa está instalando ou atualizando pacotes do sistema (uma atualização "
                        "automática, por exemplo) e não terminou em %1 de espera: nada foi instalado.\n\nAguarde o "
                        "fim da outra instalação e clique Instalar para tentar de novo.")
                    .arg(duracao(InstaladorAuxiliar::kEsperaTrava * 1000));
        break;
    case Fim::AuxiliarFalhou:
        memo += fimDoAuxiliar;
        texto = QString("O programa auxiliar de instalação não pôde preparar a instalação: nada foi instalado. Veja "
                        "abaixo o motivo.");
        break;
    case Fim::Falhou: {
        // apt-get stopped half-way may leave the package unpacked but not configured: the user is told how to
        // finish it.
        const QString metade = QString("\n\nSe o pacote ficou instalado pela metade, conclua a instalação num terminal "
                                       "com o comando: sudo dpkg --configure -a");
        // A negative code or kInstaladorFalhou is reported as an abnormal end; any other code is
        // shown as apt-get's exit code.
        if (r.codigo < 0 || r.codigo == InstaladorAuxiliar::kInstaladorFalhou) {
            memo += QString("[o instalador terminou de forma anormal]");
            texto = QString("O instalador terminou de forma anormal e a nova versão não foi instalada. Veja abaixo o "
                            "que ele informou.") + metade;
        } else {
            memo += QString("[apt-get terminou com o código %1]").arg(r.codigo);
            texto = QString("O instalador terminou com o código %1 e a nova versão não foi instalada. Veja abaixo o que "
                            "ele informou.")
                        .arg(r.codigo) + metade;
        }
        break;
    }
    case Fim::TempoEsgotado: {
        // The limit shown is the one read back from the installer, as set through
        // setTempoLimiteInstalacaoMs.
        const QString limite = duracao(m_instalacao->tempoLimiteMs());
        if (r.continua) {
            m_arquivo.clear();   // no second installer beside the first
            memo += QString("[passou do tempo limite de %1 e continua em execução]").arg(limite);
            texto = QString("O instalador passou do tempo limite (%1) e não pôde ser interrompido: ele continua em "
                            "execução como administrador. Aguarde o fim da instalação antes de abrir o Telva novamente.")
                        .arg(limite);
        } else {
            // Here the installer was stopped, and m_arquivo is kept so Instalar can be offered
            // again.
            memo += QString("[interrompido: passou do tempo limite de %1]").arg(limite);
            texto = QString("O instalador não terminou no tempo limite (%1) e foi interrompido. Confira a instalação "
                            "antes de abrir o Telva novamente.")
                        .arg(limite);
        }
        break;
    }
    // No bracketed end line: the memo holds only whatever output there was.
    case Fim::NaoIniciou:
        texto = QString("Não foi possível iniciar o pkexec: nada foi instalado.");
        break;
    }
    // Every case but Instalado ends here; Instalar shows only while instalavel holds, which the
    // cases that cleared m_arquivo rule out.
    mostrar(Pagina::FalhaInstalacao, titulo, texto, memo);
}

void UpdateWizard::Reiniciar()
{
    // Only the Concluida page restarts the program.
    if (m_pagina != Pagina::Concluida)
        return;
    // The updated program opens the database as it starts, and the engine lets one program at a time hold the
    // file: this one lets it go first, so the new one does not find it taken.
    const bool conectado = DM && DM->Conexao->isOpen();
    if (conectado) {
        DM->FecharQrys();
        DM->Conexao->close();
    }
    // On failure the page stays Concluida with Reiniciar visible, so the user can try again after
    // the message.
    if (!QProcess::startDetached(m_programa, m_argumentosPrograma)) {
        if (conectado)
            DM->TimerConectar->start();   // this program goes on: it connects again as at its start
        lblTexto->setText(QString("Não foi possível iniciar %1. Abra o Telva novamente.")
                              .arg(QDir::toNativeSeparators(m_programa)));
        return;
    }
    // Read by the caller through reiniciar() to close this program after the dialog is accepted.
    m_reiniciar = true;
    accept();
}

void UpdateWizard::Cancelar()
{
    // The cancel ends in the download's concluido handler with Cancelada, which calls reject;
    // without a running transfer, reject is called at once.
    if (m_download && m_download->emAndamento())
        m_download->cancelar();   // the window closes when the transfer has stopped
    else
        reject();
}

// Escape and the window's close button also reach reject through QDialog, so the guards below
// apply to them too.
void UpdateWizard::reject()
{
    // Not while the installer runs: the window waits, responsive, for it to end.
    if (m_instalacao->emAndamento())
        return;
    // Closing the window stops a transfer: nothing half-downloaded is kept.
    if (m_download && m_download->emAndamento()) {
        // Cancel is requested and the object deleted; the QPointer becomes null, so the
        // destructor's delete then does nothing.
        m_download->cancelar();
        delete m_download;
    }
    QDialog::reject();
}
