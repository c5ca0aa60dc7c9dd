#include "Tfrm_Principal.h"
#include "UpdateWizard.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "collection/TDM_Coleta.h"
#include "data/FbStatement.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "reports/TDM_Relatorios.h"
#include "registers/stock/EstoqueBrincos.h"
#include "widgets/Clock.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include "widgets/StretchedPicture.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

Tfrm_Principal* frm_Principal = nullptr;

static const QColor kVerdeEscuro(0, 100, 0);   // 25600 in the stored colour order
static const char* const kTituloRotinas = "Telva Informa:";

QPixmap fundoPadrao(const QSize& size)
{
    QPixmap p(size.isEmpty() ? QSize(960, 580) : size);
    QPainter g(&p);
    QLinearGradient grad(0, 0, 0, p.height());
    grad.setColorAt(0, QColor(0, 120, 0));
    grad.setColorAt(1, QColor(0, 60, 0));
    g.fillRect(p.rect(), grad);
    g.setPen(QColor(255, 255, 255, 200));
    QFont f("Tahoma");
    f.setPixelSize(std::max(24, p.height() / 7));
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect().adjusted(0, -p.height() / 10, 0, 0), Qt::AlignCenter, "Telva");
    QFont f2("Tahoma");
    f2.setPixelSize(std::max(12, p.height() / 24));
    g.setFont(f2);
    g.drawText(p.rect().adjusted(0, p.height() / 6, 0, 0), Qt::AlignCenter, QString::fromUtf8("Versão ERAs"));
    return p;
}

Tfrm_Principal::Tfrm_Principal(QWidget* parent) : QMainWindow(parent)
{
    frm_Principal = this;
    setObjectName("frm_Principal");
    setWindowTitle(QString::fromUtf8("Telva - Versão ERAs"));
    QFont font("Tahoma");
    font.setPointSize(8);
    setFont(font);

    pnlFundo = new QWidget(this);
    pnlFundo->setObjectName("pnlFundo");
    pnlFundo->setEnabled(false);
    QPalette pal = pnlFundo->palette();
    pal.setColor(QPalette::Window, kVerdeEscuro);
    pnlFundo->setPalette(pal);
    pnlFundo->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(pnlFundo);
    lay->setContentsMargins(0, 0, 0, 0);
    Fundo = new StretchedPicture(pnlFundo);
    Fundo->setObjectName("Fundo");
    Fundo->fallback = fundoPadrao;
    lay->addWidget(Fundo);
    setCentralWidget(pnlFundo);

    BarraProgresso = new QProgressBar(this);
    BarraProgresso->setObjectName("BarraProgresso");
    BarraProgresso->setRange(0, 100);
    BarraProgresso->setValue(0);
    BarraProgresso->setFixedWidth(100);
    BarraProgresso->setTextVisible(true);
    TextoStatus = new QLabel(this);
    TextoStatus->setObjectName("TextoStatus");
    TextoStatus->setFixedWidth(282);
    statusBar()->addWidget(BarraProgresso);
    statusBar()->addWidget(TextoStatus);
    statusBar()->setAutoFillBackground(true);

    montarMenus();
    resize(960, 627 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    restaurarPosicao();

    if (DM) {
        connect(DM, &TDM::conexaoEstabelecida, this, &Tfrm_Principal::TratarFundo);
        connect(DM, &TDM::mostrarNotasVersao, this, [this] {
            if (mni_Novidades)
                mni_Novidades->trigger();
        });
        connect(DM, &TDM::progresso, this, [this](int maximo, int posicao) {
            BarraProgresso->setRange(0, maximo);
            BarraProgresso->setValue(posicao);
        });
        connect(DM, &TDM::textoStatusAlterado, TextoStatus, &QLabel::setText);
        BarraProgresso->setRange(0, DM->progressoMaximo());
        BarraProgresso->setValue(DM->progressoPosicao());
        TextoStatus->setText(DM->textoStatus());
    }
}

Tfrm_Principal::~Tfrm_Principal()
{
    if (frm_Principal == this)
        frm_Principal = nullptr;
}

QAction* Tfrm_Principal::entrada(QMenu* menu, const QString& caption, const QString& objectName)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(objectName);
    m_acoes.insert(objectName, a);
    return a;
}

QAction* Tfrm_Principal::formulario(QMenu* menu, const QString& caption, const QString& classe, const QString& objectName)
{
    QAction* a = entrada(menu, caption, objectName.isEmpty() ? "mni_" + classe : objectName);
    m_classes.insert(a, classe);
    connect(a, &QAction::triggered, this, [this, a, classe] { CriarForm(a, classe); });
    return a;
}

void Tfrm_Principal::montarMenus()
{
    QMenuBar* mb = menuBar();
    auto nada = [](QAction*) {};   // entries that do nothing when clicked

    // Cadastro
    QMenu* cad = mb->addMenu("Cadastro");
    cad->setObjectName("mni_Cadastro");
    formulario(cad, "Estoque de Brincos", "Tfrm_EstoquesCadastro");
    formulario(cad, QString::fromUtf8("Editar Solicitação Importada"), "Tfrm_EstoqueEditarSolicitacao");
    QMenu* animais = cad->addMenu("Animais");
    formulario(animais, "Cadastro de Animais", "Tfrm_AnimaisCadastro");
    formulario(animais, "Alterar Animais", "Tfrm_AnimaisEditar");
    formulario(cad, "Lotes de Animais", "Tfrm_LoteCadastro");
    cad->addSeparator();
    formulario(cad, "Produtor", "Tfrm_ProprietariosCadastro");
    formulario(cad, "Propriedade", "Tfrm_PropriedadesCadastro");
    formulario(cad, QString::fromUtf8("Vínculos / Inscrição Estadual"), "Tfrm_InscricoesCadastro");
    formulario(cad, "Lista de Aptas da BND", "Tfrm_AtualizacaoAptas")->setVisible(false);
    formulario(cad, QString::fromUtf8("Frigorífico"), "Tfrm_FrigorificosCadastro");
    formulario(cad, "Fabricante de Identificadores", "Tfrm_FabricantesCadastro");
    formulario(cad, "Rede com Servidor Proxy (Internet)", "Tfrm_ProxyCadastro");
    QMenu* tratCad = cad->addMenu(QString::fromUtf8("Tratamento Sanitário"));
    const QList<QPair<QString, QString>> tratCadastros = {
        {"Categorias", "Tfrm_TratoCategoriaCadastro"},
        {QString::fromUtf8("Indicações"), "Tfrm_TratoIndicacaoCadastro"},
        {"Fabricantes", "Tfrm_TratoFabricanteCadastro"},
        {"Tipo de dosagem", "Tfrm_TratoTipoDosagemCadastro"},
        {"Embalagens", "Tfrm_TratoEmbalagemCadastro"},
        {"Unidades", "Tfrm_TratoUnidadeCadastro"},
        {QString::fromUtf8("Tipos de Aplicação"), "Tfrm_TratoTipoAplicacaoCadastro"},
        {QString::fromUtf8("Locais de Aplicação"), "Tfrm_TratoLocalAplicacaoCadastro"},
        {QString::fromUtf8("Veículos"), "Tfrm_TratoVeiculoCadastro"},
    };
    for (const auto& t : tratCadastros)
        formulario(tratCad, t.first, t.second);
    formulario(tratCad, QString::fromUtf8("Produto Sanitário"), "Tfrm_TratoProdutoCadastro");
    formulario(tratCad, QString::fromUtf8("Realizar Trato Sanitário"), "Tfrm_TratoCadastro");
    cad->addSeparator();
    connect(entrada(cad, "Sair", "mni_Sair"), &QAction::triggered, this, &QWidget::close);

    // Pesquisas
    QMenu* pes = mb->addMenu("Pesquisas");
    pes->setObjectName("mni_Pesquisas");
    formulario(pes, "Animais", "Tfrm_AnimaisPesquisa");
    formulario(pes, QString::fromUtf8("Sumário de Animais Vivos"), "Tfrm_SumarioAnimaisVivos");
    formulario(pes, "Registro de Pesos", "Tfrm_RegistroPesos");
    formulario(pes, "Cadastros de Animais", "Tfrm_AnimaisPesquisaCadastros");
    formulario(pes, QString::fromUtf8("Alteração de Animais"), "Tfrm_AnimaisPesquisaAlteracoes")->setCheckable(true);
    m_acoes.value("mni_Tfrm_AnimaisPesquisaAlteracoes")->setChecked(true);
    formulario(pes, "Estoque de Brincos", "Tfrm_EstoquesPesquisa");
    QAction* reid = formulario(pes, QString::fromUtf8("Reidentificação de Animais"), "Tfrm_AnimaisPesquisaReidentificacoes");
    reid->setCheckable(true);
    reid->setChecked(true);
    formulario(pes, "Religamento/Desligamento Manual", "Tfrm_AnimaisDesligarReligarPesquisa");
    formulario(pes, "Lotes", "Tfrm_LotePesquisa");
    formulario(pes, "Produtores", "Tfrm_ProprietariosPesquisa");
    formulario(pes, "Propriedades", "Tfrm_PropriedadesPesquisa");
    formulario(pes, QString::fromUtf8("Frigoríficos"), "Tfrm_FrigorificosPesquisa");
    formulario(pes, "Fabricantes de Identificadores", "Tfrm_FabricantesPesquisa");
    formulario(pes, "Coletas", "Tfrm_ColetaPesquisa");
    QAction* com = formulario(pes, "Comunicados", "Tfrm_MovimentacaoAnimaisPesquisa");
    com->setCheckable(true);
    com->setChecked(true);
    formulario(pes, QString::fromUtf8("Registro de Entradas e Saídas"), "Tfrm_RegistroEntradaSaidas");
    QAction* mortes = formulario(pes, "Registro de Mortes", "Tfrm_AnimaisMortesPesquisa");
    mortes->setCheckable(true);
    mortes->setChecked(true);
    formulario(pes, "Extratos Importados", "Tfrm_ExtratosImportados");
    QMenu* tratPes = pes->addMenu(QString::fromUtf8("Tratamento Sanitário"));
    const QList<QPair<QString, QString>> tratPesquisas = {
        {"Categorias", "Tfrm_TratoCategoriaPesquisa"},
        {QString::fromUtf8("Indicações"), "Tfrm_TratoIndicacaoPesquisa"},
        {"Fabricantes", "Tfrm_TratoFabricantePesquisa"},
        {"Tipo de Dosagem", "Tfrm_TratoTipoDosagemPesquisa"},
        {"Embalagens", "Tfrm_TratoEmbalagemPesquisa"},
        {"Unidades", "Tfrm_TratoUnidadePesquisa"},
        {QString::fromUtf8("Tipos de Aplicação"), "Tfrm_TratoTipoAplicacaoPesquisa"},
        {QString::fromUtf8("Locais de Aplicação"), "Tfrm_TratoLocalAplicacaoPesquisa"},
        {QString::fromUtf8("Veículos"), "Tfrm_TratoVeiculoPesquisa"},
    };
    for (const auto& t : tratPesquisas)
        formulario(tratPes, t.first, t.second);
    formulario(tratPes, QString::fromUtf8("Produto Sanitário"), "Tfrm_TratoProdutoPesquisa");
    formulario(tratPes, "Tratamentos Realizados", "Tfrm_TratoPesquisa");

    // Comunicados
    QMenu* comu = mb->addMenu("Comunicados");
    comu->setObjectName("mni_Comunicados");
    formulario(comu, QString::fromUtf8("Movimentação de Animais"), "Tfrm_MovimentacaoAnimais");
    QAction* posse = formulario(comu, QString::fromUtf8("Alteração de Posse de Animais"), "Tfrm_AlteracaoPosse_Pesquisa");
    posse->setCheckable(true);
    posse->setChecked(true);
    formulario(comu, "Registro de Mortes", "Tfrm_AnimaisMortes");
    formulario(comu, QString::fromUtf8("Planilha de Inserção - 2ª Via ou Eletrônica"), "Tfrm_PlanilhaInsercaoEletronica");
    nada(entrada(comu, QString::fromUtf8("Reprocessar Solicitações para Organizar Planilhas"), "mni_ReprocessarSolicitacoes"));

    // Relatórios
    QMenu* rel = mb->addMenu(QString::fromUtf8("Relatórios"));
    rel->setObjectName("mni_Relatorios");
    connect(entrada(rel, "Animais Vivos", "mni_AnimaisVivos1"), &QAction::triggered, this,
            [this] { mni_RelatorioClick(false); });
    connect(entrada(rel, QString::fromUtf8("Inventário de Animais"), "mni_InventriodeAnimais1"), &QAction::triggered,
            this, [this] { mni_RelatorioClick(true); });
    connect(entrada(rel, "Cota Hilton", "mni_CotaHilton1"), &QAction::triggered, this,
            &Tfrm_Principal::mni_CotaHilton1Click);
    formulario(rel, QString::fromUtf8("Relatório de Pesagem e Resumo do Ganho de Peso"), "Tfrm_RelatorioResumoGanhoPeso");

    // Rotinas
    QMenu* rot = mb->addMenu("Rotinas");
    rot->setObjectName("mni_Rotinas");
    formulario(rot, "Importar Base de Dados da BND", "Tfrm_ImportarExtratoVivosBND");
    formulario(rot, QString::fromUtf8("Importar Data de Identificação e de Liberação de Abate"), "Tfrm_ImportarDadosAdicionais");
    formulario(rot, "Desligar/Religar Animais", "Tfrm_AnimaisDesligarReligar");
    connect(entrada(rot, "Retornar Brinco para o Estoque", "mni_RetornarBrincoEstoque"), &QAction::triggered, this,
            &Tfrm_Principal::mni_RetornarBrincoEstoqueClick);
    QAction* coleta = entrada(rot, "Coleta de Dados", "mni_ColetadeDados1");
    m_classes.insert(coleta, "Tfrm_ColetaCompleta");
    connect(coleta, &QAction::triggered, this, &Tfrm_Principal::mni_ColetadeDados1Click);
    connect(entrada(rot, "Data e Hora da Coleta do Animal igual a Data da Coleta", "mni_DataHoraColeta"),
            &QAction::triggered, this, &Tfrm_Principal::mni_DataHoraColetaClick);
    formulario(rot, "Unificar/Dividir Coletas", "Tfrm_ColetaUnificarDividir");
    formulario(rot, "Vincular Animais em Lotes", "Tfrm_LoteVincularAnimais");
    formulario(rot, "Movimentar Lotes", "Tfrm_LoteMovimentar");
    formulario(rot, "Vincular Chip ao Brinco", "Tfrm_VincularChipBrinco");

    // Ajuda
    QMenu* aj = mb->addMenu("Ajuda");
    aj->setObjectName("mni_Ajuda");
    formulario(aj, "Sobre", "Tfrm_Sobre");
    mni_Novidades = formulario(aj, QString::fromUtf8("Notas da Versão Atual"), "Tfrm_NotasVersao", "mni_Novidades");
    formulario(aj, QString::fromUtf8("Backup e Restauração"), "Tfrm_BackupRestauracao");
    formulario(aj, "Importar do Sistema Antigo", "Tfrm_ImportarAntigo");
    connect(entrada(aj, QString::fromUtf8("Manutenção"), "mni_Manutencao"), &QAction::triggered, this,
            &Tfrm_Principal::mni_ManutencaoClick);
    QMenu* conv = aj->addMenu(QString::fromUtf8("Conversão de Documentos"));
    formulario(conv, "Extrato de Animais Vivos da BND (Excel)", "Tfrm_PDFExcelExtratoVivos");
    formulario(conv, "Extrato de Animais Abatidos da BND (Excel)", "Tfrm_PDFExcelAnimaisAbatidos");
    formulario(conv, QString::fromUtf8("Extrair Números de Arquivo PDF ou TXT"), "Tfrm_ExtrairPDFTXT");
    nada(entrada(conv, QString::fromUtf8("Gerar Atualização da Lista de Aptas"), "mni_GerarAtualizacaoAptas"));
    formulario(conv, "Conversor PDF para TXT", "Tfrm_PDF2TXT");
    QAction* fundo = entrada(aj, "Ocultar/Mostrar Fundo", "mni_OcultarMostrarFundo");
    fundo->setShortcut(QKeySequence(Qt::Key_F12));
    fundo->setShortcutContext(Qt::WindowShortcut);
    connect(fundo, &QAction::triggered, this, &Tfrm_Principal::mni_OcultarMostrarFundoClick);
    connect(entrada(aj, "Manual/Help do Sistema", "mni_Manual"), &QAction::triggered, this,
            &Tfrm_Principal::mni_ManualClick);
    formulario(aj, "Consulta OFF de Animais", "Tfrm_AnimaisConsultaOFF")->setVisible(false);
    connect(entrada(aj, "Reprocessar Manejo de Todas as Tabelas", "mni_ReprocessarManejo"), &QAction::triggered, this,
            &Tfrm_Principal::mni_ReprocessarManejoClick);
    formulario(aj, "Informar Manualmente Tipo de Entrada de Animais", "Tfrm_AtualizarTipoEntrada");
    connect(entrada(aj, QString::fromUtf8("Atualizar a Lista de Municípios"), "mni_AtualizarMunicipios"),
            &QAction::triggered, this, [] {
                if (DM)
                    DM->CorrigeMunicipios();
            });
    formulario(aj, QString::fromUtf8("Conferência Extrato de Vivos e Sistema"), "Tfrm_ConferirExtratoVivos_e_Sistema");
    formulario(aj, "Cadastro do Plano de Fundo do Sistema", "Tfrm_FundosPersonalizados");

    // Verificar Atualizações (top-level entry)
    QAction* upd = mb->addAction(QString::fromUtf8("Verificar Atualizações"));
    upd->setObjectName("mni_VerificarAtualizacoes");
    m_acoes.insert(upd->objectName(), upd);
    connect(upd, &QAction::triggered, this, &Tfrm_Principal::mni_VerificarAtualizacoesClick);
}

// ---------------------------------------------------------------- opening screens

void Tfrm_Principal::CriarForm(QAction* MenuEscolhido, const QString& FormularioEscolhido)
{
    if (DM)
        DM->FecharQrys();
    QString caption = MenuEscolhido ? MenuEscolhido->text() : QString();
    caption.remove('&');
    m_ultimo = FormularioEscolhido;
    std::unique_ptr<QDialog> form(FormRegistry::create(FormularioEscolhido, caption));
    ModalForms::exec(form.get());
}

// ---------------------------------------------------------------- background

void Tfrm_Principal::TratarFundo()
{
    if (!DM || !DM->conectado())
        return;
    Dataset* q = DM->QryFundos_;
    try {
        q->close();
        q->open();
        if (q->isEmpty()) {
            q->close();
            return;
        }
        QPixmap p;
        const QByteArray bytes = q->fieldByName("FUNDO").asBytes();
        if (!bytes.isEmpty())
            p.loadFromData(bytes);
        Fundo->setPixmap(p);
        q->edit();
        q->fieldByName("UTILIZACOES").setValue(q->fieldByName("UTILIZACOES").asInteger() + 1);
        q->fieldByName("DATA_HORA").setValue(Clock::now());
        q->post();
        q->close();
    } catch (const DbError& e) {
        q->cancel();
        q->close();
        DM->EventosException(e);
    }
}

void Tfrm_Principal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_mostrou) {
        m_mostrou = true;
        alturafundo = pnlFundo->height();
        alturavarnel = height();
    }
}

void Tfrm_Principal::mni_OcultarMostrarFundoClick()
{
    if (pnlFundo->isVisible()) {
        alturafundo = pnlFundo->height();
        alturavarnel = height();
        pnlFundo->hide();
        setMinimumHeight(0);
        resize(width(), alturavarnel - alturafundo);
    } else {
        pnlFundo->show();
        resize(width(), alturavarnel);
    }
}

// ---------------------------------------------------------------- window position

void Tfrm_Principal::restaurarPosicao()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    ini.beginGroup("frm_Principal");
    if (ini.contains("Width") && ini.contains("Height")) {
        const QRect r(ini.value("Left").toInt(), ini.value("Top").toInt(), ini.value("Width").toInt(),
                      ini.value("Height").toInt());
        if (r.width() > 200 && r.height() > 150) {
            resize(r.size());
            move(r.topLeft());
        }
        if (ini.value("Maximizado", false).toBool())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    ini.endGroup();
}

void Tfrm_Principal::salvarPosicao()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    ini.beginGroup("frm_Principal");
    const QRect r = isMaximized() ? normalGeometry() : geometry();
    ini.setValue("Left", r.x());
    ini.setValue("Top", r.y());
    ini.setValue("Width", r.width());
    ini.setValue("Height", pnlFundo->isVisible() ? r.height() : alturavarnel);
    ini.setValue("Maximizado", isMaximized());
    ini.endGroup();
    ini.sync();
}

void Tfrm_Principal::closeEvent(QCloseEvent* e)
{
    salvarPosicao();
    QMainWindow::closeEvent(e);
}

// ---------------------------------------------------------------- menu routines

void Tfrm_Principal::mni_RetornarBrincoEstoqueClick()
{
    QString texto;
    if (!Prompt::inputText(QString("Religar Brinco no Estoque"),
                           QString("Isto vai Religar o brinco no estoque!\r\nSe foi usado na reidentificação, "
                                             "\r\nvai voltar o número antigo também.\r\n\r\nIrá também retirar das coletas o "
                                             "\r\nnúmero antigo e o novo."),
                           texto, 15, this))
        return;
    const QString n = texto.trimmed();
    const QString app = QStringLiteral("Telva");
    // Only a complete number with its check digit is accepted; it goes to the database as a parameter.
    if (n.size() != 15 || RotinasSisbov::SoNumeros(n) != n || !RotinasSisbov::SisbovValido(n)) {
        Prompt::error(app, QString("Nº Sisbov Incorreto!"), this);
        return;
    }
    const qlonglong numero = n.toLongLong();
    try {
        if (!EstoqueBrincos::numeroExiste(*DM->Conexao, numero)) {
            Prompt::information(app, QString("Número não encontrado: ") + n, this);
            return;
        }
        if (!Prompt::yesNo(app,
                           QString("Confirma o retorno do brinco %1 para o estoque?")
                               .arg(RotinasSisbov::FormatarSisbovGrade(numero)),
                           Prompt::No, this))
            return;
        const EstoqueBrincos::RetornoAoEstoque r = EstoqueBrincos::retornarAoEstoque(*DM->Conexao, numero);
        if (!r.encontrado) {
            Prompt::information(app, QString("Número não encontrado: ") + n, this);
            return;
        }
        Prompt::information(app,
                            QString("Confira se a correção funcionou!\rSisbov Novo: ") + n + "\r" +
                                "Sisbov Antigo: " + (r.antigo ? QString::number(*r.antigo) : QString()),
                            this);
    } catch (const DbError& e) {
        Prompt::error(app, e, this);
    }
}

void Tfrm_Principal::mni_DataHoraColetaClick()
{
    const QString app = QStringLiteral("Telva");
    if (!Prompt::yesNo(app,
                       QString::fromUtf8("Isso vai modificar a data e hora da coleta do animal, e vai ficar igual a data "
                                         "da coleta.\r\rTem certeza que deseja continuar?"),
                       Prompt::No, this)) {
        Prompt::information(app, "Processo Cancelado!", this);
        return;
    }
    try {
        DM->Script->setSql("update coleta_animais ca set ca.data_hora = (select c.data from coleta c where c.id_coleta "
                           "= CA.id_coleta);");
        DM->Script->execute();
        DM->Script->clearSql();
    } catch (const DbError& e) {
        DM->Script->clearSql();
        Prompt::error(app, e, this);
    }
}

void Tfrm_Principal::mni_ReprocessarManejoClick()
{
    try {
        DM->ReprocessarAnimais();
    } catch (const DbError& e) {
        DM->Script->clearSql();
        Prompt::error(kTituloRotinas, e, this);
        return;
    }
    Prompt::information(kTituloRotinas, "MANEJOS ATUALIZADOS COM SUCESSO!", this);
}

void Tfrm_Principal::mni_ManutencaoClick()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    QString programa = ini.value("Manutencao/Programa").toString().trimmed();
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable("flamerobin");
    if (programa.isEmpty()) {
        Prompt::information(kTituloRotinas,
                            QString::fromUtf8("Nenhuma ferramenta de manutenção do banco de dados foi encontrada.\r\n\r\n"
                                              "Instale o FlameRobin ou indique o programa em Varnel.ini, seção "
                                              "[Manutencao], chave Programa."),
                            this);
        return;
    }
    if (!Shell::run(programa))
        Prompt::error(kTituloRotinas, QString::fromUtf8("Não foi possível iniciar: ") + programa, this);
}

void Tfrm_Principal::mni_VerificarAtualizacoesClick()
{
    UpdateWizard WebUpdateWizard1(this);
    ModalForms::exec(&WebUpdateWizard1);
}

void Tfrm_Principal::mni_ManualClick()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    const QString manual = ini.value("Internet/Manual").toString().trimmed();
    if (manual.isEmpty()) {
        Prompt::information(kTituloRotinas,
                            QString::fromUtf8("O manual do sistema é fornecido pelo fornecedor do Telva.\r\n\r\n"
                                              "Para abri-lo por este menu, indique o seu endereço em Varnel.ini, seção "
                                              "[Internet], chave Manual."),
                            this);
        return;
    }
    Shell::openUrl(manual);
}

// The report entries first ask for a certified farm and its producer; false when none was chosen.
static bool escolherPropriedadeProdutor(int& prop, int& pro)
{
    DM->FecharQrys();
    SomenteCertificadas = "S";
    {
        std::unique_ptr<QDialog> chooser(FormRegistry::create("Tfrm_ConsultaERASxProdutor", "Selecionar ERA x Produtor"));
        ModalForms::exec(chooser.get());
    }
    Dataset* c = DM->QryConsulta;
    if (!c->active() || c->isEmpty())
        return false;
    prop = c->fieldByName("COD_PROPRIEDADE").asInteger();
    pro = c->fieldByName("COD_PROPRIETARIO").asInteger();
    return true;
}

void Tfrm_Principal::mni_RelatorioClick(bool inventario)
{
    int prop = 0, pro = 0;
    if (!escolherPropriedadeProdutor(prop, pro))
        return;
    if (inventario)
        DM_Relatorios->InventarioAnimais(prop, pro);
    else
        DM_Relatorios->AnimaisVivos(prop, pro);
}

void Tfrm_Principal::mni_CotaHilton1Click()
{
    int prop = 0, pro = 0;
    if (!escolherPropriedadeProdutor(prop, pro))
        return;
    auto& dlg = DM_Relatorios->InputRelatorioCotaHilton;
    dlg.valores["Data_Base"] = Clock::today().toString("dd/MM/yyyy");
    if (!dlg.executar())
        return;
    bool ok1 = false, ok2 = false;
    const int identificado = dlg.valores.value("Idade_Identificado").toString().trimmed().toInt(&ok1);
    const int atual = dlg.valores.value("Idade_Atual").toString().trimmed().toInt(&ok2);
    const QDate base = QDate::fromString(dlg.valores.value("Data_Base").toString().trimmed(), "dd/MM/yyyy");
    if (!ok1 || !ok2 || !base.isValid())
        return;   // any invalid value ends the action without a message
    DM_Relatorios->CotaHilton(prop, pro, atual, identificado, base);
}

void Tfrm_Principal::mni_ColetadeDados1Click()
{
    auto* modulo = new TDM_Coleta(qApp);
    try {
        CriarForm(m_acoes.value("mni_ColetadeDados1"), "Tfrm_ColetaCompleta");
    } catch (...) {
        delete modulo;
        throw;
    }
    delete modulo;
}
