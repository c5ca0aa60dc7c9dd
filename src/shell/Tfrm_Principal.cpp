/*
 * Builds the main window: a background panel whose picture falls back to a painted gradient, a
 * status bar that mirrors the data module's progress and status text, a menu tree built from the
 * kEntradas table, and a "?" button for the manual. Each menu entry either calls a member routine
 * or opens a registered dialog by class name through CriarForm, which closes the shared queries
 * and runs the dialog modally. The data module's signals drive the background picture, the
 * release-notes entry and the status bar. Window geometry is read from the program's INI file at
 * construction and written back on close.
 */
#include "Tfrm_Principal.h"
#include "UpdateWizard.h"
#include "core/RotinasSisbov.h"
#include "core/Fundos.h"
#include "core/ManutencaoDados.h"
#include "core/TDM.h"
#include "collection/module/TDM_Coleta.h"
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
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

// Set by the constructor and cleared by the destructor only while it still points to that window,
// so a later window that took it over is not erased.
Tfrm_Principal* frm_Principal = nullptr;

static const QColor kVerdeEscuro(0, 100, 0);   // 25600 in the stored colour order
static const char* const kTituloRotinas = "Telva Informa:";

// With an empty size the pixmap is 960x580. Fonts scale with height: at 580 px the title is
// max(24, 580/7=82) = 82 px and the subtitle max(12, 580/24=24) = 24 px. The title rect grows 58
// px upward, moving its centre up 29 px; the subtitle rect loses 96 px at the top, moving its
// centre down 48 px.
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
    g.drawText(p.rect().adjusted(0, p.height() / 6, 0, 0), Qt::AlignCenter, "Versão ERAs");
    return p;
}

namespace {

// Bit flags combined in `marcas`; montarMenus tests each one with &, so one row may carry several.
enum Marca : unsigned { Nenhuma = 0, Oculta = 1, Marcada = 2, Separador = 4 };

// One entry of the menu tree. `menu` is the path of captions below the menu bar ("Cadastro > Animais";
// empty for an entry on the bar itself). An entry opens `classe` through CriarForm, or runs `rotina`;
// with neither it does nothing. A row with Separador only draws a line.
struct EntradaMenu {
    const char* menu;
    const char* caption;
    const char* nome;                     // object name; "mni_" + class when empty
    const char* classe;
    void (Tfrm_Principal::*rotina)();
    unsigned marcas;
    int atalho;                           // a key, or 0
};

struct Menu {
    const char* caption;
    const char* nome;
};

// This order is the order on the menu bar. Each caption is a map key, so the first segment of
// every entry's `menu` path must match one of these captions exactly.
const Menu kMenus[] = {
    {"Cadastro", "mni_Cadastro"},  {"Pesquisas", "mni_Pesquisas"}, {"Comunicados", "mni_Comunicados"},
    {"Relatórios", "mni_Relatorios"}, {"Rotinas", "mni_Rotinas"},   {"Ajuda", "mni_Ajuda"},
};

using P = Tfrm_Principal;
// Row order is the order inside each menu. A submenu is created at its path's first row, and its
// parent path must already be known by then. An empty `nome` becomes "mni_" plus the class.
const EntradaMenu kEntradas[] = {
    // Cadastro
    {"Cadastro", "Estoque de Brincos", "", "Tfrm_EstoquesCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "Editar Solicitação Importada", "", "Tfrm_EstoqueEditarSolicitacao", nullptr, Nenhuma, 0},
    {"Cadastro > Animais", "Cadastro de Animais", "", "Tfrm_AnimaisCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Animais", "Alterar Animais", "", "Tfrm_AnimaisEditar", nullptr, Nenhuma, 0},
    {"Cadastro", "Lotes de Animais", "", "Tfrm_LoteCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "", "", nullptr, nullptr, Separador, 0},
    {"Cadastro", "Produtor", "", "Tfrm_ProprietariosCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "Propriedade", "", "Tfrm_PropriedadesCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "Vínculos / Inscrição Estadual", "", "Tfrm_InscricoesCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "Lista de Aptas da BND", "", "Tfrm_AtualizacaoAptas", nullptr, Oculta, 0},
    {"Cadastro", "Frigorífico", "", "Tfrm_FrigorificosCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "Fabricante de Identificadores", "", "Tfrm_FabricantesCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "Rede com Servidor Proxy (Internet)", "", "Tfrm_ProxyCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Categorias", "", "Tfrm_TratoCategoriaCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Indicações", "", "Tfrm_TratoIndicacaoCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Fabricantes", "", "Tfrm_TratoFabricanteCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Tipo de dosagem", "", "Tfrm_TratoTipoDosagemCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "", "", nullptr, nullptr, Separador, 0},
    {"Cadastro > Tratamento Sanitário", "Embalagens", "", "Tfrm_TratoEmbalagemCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Unidades", "", "Tfrm_TratoUnidadeCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "", "", nullptr, nullptr, Separador, 0},
    {"Cadastro > Tratamento Sanitário", "Tipos de Aplicação", "", "Tfrm_TratoTipoAplicacaoCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Locais de Aplicação", "", "Tfrm_TratoLocalAplicacaoCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Veículos", "", "Tfrm_TratoVeiculoCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Produto Sanitário", "", "Tfrm_TratoProdutoCadastro", nullptr, Nenhuma, 0},
    {"Cadastro > Tratamento Sanitário", "Realizar Trato Sanitário", "", "Tfrm_TratoCadastro", nullptr, Nenhuma, 0},
    {"Cadastro", "", "", nullptr, nullptr, Separador, 0},
    {"Cadastro", "Sair", "mni_Sair", nullptr, &P::mni_SairClick, Nenhuma, 0},
    // Pesquisas
    {"Pesquisas", "Animais", "", "Tfrm_AnimaisPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Sumário de Animais Vivos", "", "Tfrm_SumarioAnimaisVivos", nullptr, Nenhuma, 0},
    {"Pesquisas", "Registro de Pesos", "", "Tfrm_RegistroPesos", nullptr, Nenhuma, 0},
    {"Pesquisas", "Cadastros de Animais", "", "Tfrm_AnimaisPesquisaCadastros", nullptr, Nenhuma, 0},
    {"Pesquisas", "Alteração de Animais", "", "Tfrm_AnimaisPesquisaAlteracoes", nullptr, Marcada, 0},
    {"Pesquisas", "Estoque de Brincos", "", "Tfrm_EstoquesPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Reidentificação de Animais", "", "Tfrm_AnimaisPesquisaReidentificacoes", nullptr, Marcada, 0},
    {"Pesquisas", "Religamento/Desligamento Manual", "", "Tfrm_AnimaisDesligarReligarPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Lotes", "", "Tfrm_LotePesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Produtores", "", "Tfrm_ProprietariosPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Propriedades", "", "Tfrm_PropriedadesPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Frigoríficos", "", "Tfrm_FrigorificosPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Fabricantes de Identificadores", "", "Tfrm_FabricantesPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Coletas", "", "Tfrm_ColetaPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas", "Comunicados", "", "Tfrm_MovimentacaoAnimaisPesquisa", nullptr, Marcada, 0},
    {"Pesquisas", "Registro de Entradas e Saídas", "", "Tfrm_RegistroEntradaSaidas", nullptr, Nenhuma, 0},
    {"Pesquisas", "Registro de Mortes", "", "Tfrm_AnimaisMortesPesquisa", nullptr, Marcada, 0},
    {"Pesquisas", "Extratos Importados", "", "Tfrm_ExtratosImportados", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Categorias", "", "Tfrm_TratoCategoriaPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Indicações", "", "Tfrm_TratoIndicacaoPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Fabricantes", "", "Tfrm_TratoFabricantePesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Tipo de Dosagem", "", "Tfrm_TratoTipoDosagemPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "", "", nullptr, nullptr, Separador, 0},
    {"Pesquisas > Tratamento Sanitário", "Embalagens", "", "Tfrm_TratoEmbalagemPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Unidades", "", "Tfrm_TratoUnidadePesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "", "", nullptr, nullptr, Separador, 0},
    {"Pesquisas > Tratamento Sanitário", "Tipos de Aplicação", "", "Tfrm_TratoTipoAplicacaoPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Locais de Aplicação", "", "Tfrm_TratoLocalAplicacaoPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Veículos", "", "Tfrm_TratoVeiculoPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Produto Sanitário", "", "Tfrm_TratoProdutoPesquisa", nullptr, Nenhuma, 0},
    {"Pesquisas > Tratamento Sanitário", "Tratamentos Realizados", "", "Tfrm_TratoPesquisa", nullptr, Nenhuma, 0},
    // Comunicados
    {"Comunicados", "Movimentação de Animais", "", "Tfrm_MovimentacaoAnimais", nullptr, Nenhuma, 0},
    {"Comunicados", "Alteração de Posse de Animais", "", "Tfrm_AlteracaoPosse_Pesquisa", nullptr, Marcada, 0},
    {"Comunicados", "Registro de Mortes", "", "Tfrm_AnimaisMortes", nullptr, Nenhuma, 0},
    {"Comunicados", "Planilha de Inserção - 2ª Via ou Eletrônica", "", "Tfrm_PlanilhaInsercaoEletronica", nullptr, Nenhuma, 0},
    {"Comunicados", "Reprocessar Solicitações para Organizar Planilhas", "mni_ReprocessarSolicitacoes", nullptr, nullptr, Nenhuma, 0},
    // Relatórios
    {"Relatórios", "Animais Vivos", "mni_AnimaisVivos1", nullptr, &P::mni_AnimaisVivos1Click, Nenhuma, 0},
    {"Relatórios", "Inventário de Animais", "mni_InventriodeAnimais1", nullptr, &P::mni_InventriodeAnimais1Click, Nenhuma, 0},
    {"Relatórios", "Cota Hilton", "mni_CotaHilton1", nullptr, &P::mni_CotaHilton1Click, Nenhuma, 0},
    {"Relatórios", "Relatório de Pesagem e Resumo do Ganho de Peso", "", "Tfrm_RelatorioResumoGanhoPeso", nullptr, Nenhuma, 0},
    // Rotinas
    {"Rotinas", "Importar Base de Dados da BND", "", "Tfrm_ImportarExtratoVivosBND", nullptr, Nenhuma, 0},
    {"Rotinas", "Importar Data de Identificação e de Liberação de Abate", "", "Tfrm_ImportarDadosAdicionais", nullptr, Nenhuma, 0},
    {"Rotinas", "Desligar/Religar Animais", "", "Tfrm_AnimaisDesligarReligar", nullptr, Nenhuma, 0},
    {"Rotinas", "Retornar Brinco para o Estoque", "mni_RetornarBrincoEstoque", nullptr, &P::mni_RetornarBrincoEstoqueClick, Nenhuma, 0},
    // The collection window is opened by its routine, which wraps it in its data module.
    {"Rotinas", "Coleta de Dados", "mni_ColetadeDados1", "Tfrm_ColetaCompleta", &P::mni_ColetadeDados1Click, Nenhuma, 0},
    {"Rotinas", "Data e Hora da Coleta do Animal igual a Data da Coleta", "mni_DataHoraColeta", nullptr, &P::mni_DataHoraColetaClick, Nenhuma, 0},
    {"Rotinas", "Unificar/Dividir Coletas", "", "Tfrm_ColetaUnificarDividir", nullptr, Nenhuma, 0},
    {"Rotinas", "Vincular Animais em Lotes", "", "Tfrm_LoteVincularAnimais", nullptr, Nenhuma, 0},
    {"Rotinas", "Movimentar Lotes", "", "Tfrm_LoteMovimentar", nullptr, Nenhuma, 0},
    {"Rotinas", "Vincular Chip ao Brinco", "", "Tfrm_VincularChipBrinco", nullptr, Nenhuma, 0},
    // Ajuda
    {"Ajuda", "Sobre", "", "Tfrm_Sobre", nullptr, Nenhuma, 0},
    {"Ajuda", "Notas da Versão Atual", "mni_Novidades", "Tfrm_NotasVersao", nullptr, Nenhuma, 0},
    {"Ajuda", "Backup e Restauração", "", "Tfrm_BackupRestauracao", nullptr, Nenhuma, 0},
    {"Ajuda", "Importar do Sistema Antigo", "", "Tfrm_ImportarAntigo", nullptr, Nenhuma, 0},
    {"Ajuda", "Manutenção", "mni_Manutencao", nullptr, &P::mni_ManutencaoClick, Nenhuma, 0},
    {"Ajuda > Conversão de Documentos", "Extrato de Animais Vivos da BND (Excel)", "", "Tfrm_PDFExcelExtratoVivos", nullptr, Nenhuma, 0},
    {"Ajuda > Conversão de Documentos", "Extrato de Animais Abatidos da BND (Excel)", "", "Tfrm_PDFExcelAnimaisAbatidos", nullptr, Nenhuma, 0},
    {"Ajuda > Conversão de Documentos", "Extrair Números de Arquivo PDF ou TXT", "", "Tfrm_ExtrairPDFTXT", nullptr, Nenhuma, 0},
    {"Ajuda > Conversão de Documentos", "Gerar Atualização da Lista de Aptas", "mni_GerarAtualizacaoAptas", nullptr, nullptr, Nenhuma, 0},
    {"Ajuda > Conversão de Documentos", "Conversor PDF para TXT", "", "Tfrm_PDF2TXT", nullptr, Nenhuma, 0},
    {"Ajuda", "Ocultar/Mostrar Fundo", "mni_OcultarMostrarFundo", nullptr, &P::mni_OcultarMostrarFundoClick, Nenhuma, Qt::Key_F12},
    // The manual opens from the "?" at the right end of the menu bar; this entry does nothing.
    {"Ajuda", "Manual/Help do Sistema", "mni_Manual", nullptr, nullptr, Nenhuma, 0},
    {"Ajuda", "Consulta OFF de Animais", "", "Tfrm_AnimaisConsultaOFF", nullptr, Oculta, 0},
    {"Ajuda", "Reprocessar Manejo de Todas as Tabelas", "mni_ReprocessarManejo", nullptr, &P::mni_ReprocessarManejoClick, Nenhuma, 0},
    {"Ajuda", "Informar Manualmente Tipo de Entrada de Animais", "", "Tfrm_AtualizarTipoEntrada", nullptr, Nenhuma, 0},
    {"Ajuda", "Atualizar a Lista de Municípios", "mni_AtualizarMunicipios", nullptr, &P::mni_AtualizarMunicipiosClick, Nenhuma, 0},
    {"Ajuda", "Conferência Extrato de Vivos e Sistema", "", "Tfrm_ConferirExtratoVivos_e_Sistema", nullptr, Nenhuma, 0},
    {"Ajuda", "Cadastro do Plano de Fundo do Sistema", "", "Tfrm_FundosPersonalizados", nullptr, Nenhuma, 0},
    // On the menu bar itself
    {"", "Verificar Atualizações", "mni_VerificarAtualizacoes", nullptr, &P::mni_VerificarAtualizacoesClick, Nenhuma, 0},
};

} // namespace

Tfrm_Principal::Tfrm_Principal(QWidget* parent) : QMainWindow(parent)
{
    frm_Principal = this;
    setObjectName("frm_Principal");
    setWindowTitle("Telva - Versão ERAs");
    QFont font("Tahoma");
    font.setPointSize(8);
    setFont(font);

    montarFundo();
    montarBarraDeStatus();
    montarMenus();
    montarBotaoManual();
    // The window height is the 627 px content area plus the menu bar and status bar, whose size
    // hints exist only once those are built above.
    resize(960, 627 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Runs after the default resize, so a saved geometry replaces it.
    restaurarPosicao();
    // Last because it writes into BarraProgresso and TextoStatus.
    ligarModuloDeDados();
}

Tfrm_Principal::~Tfrm_Principal()
{
    if (frm_Principal == this)
        frm_Principal = nullptr;
}

void Tfrm_Principal::montarFundo()
{
    pnlFundo = new QWidget(this);
    pnlFundo->setObjectName("pnlFundo");
    // Disabled, so the panel takes no mouse or keyboard input; it only shows the picture.
    pnlFundo->setEnabled(false);
    QPalette pal = pnlFundo->palette();
    // This colour fills whatever part of the panel the picture leaves uncovered.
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
}

void Tfrm_Principal::montarBarraDeStatus()
{
    BarraProgresso = new QProgressBar(this);
    BarraProgresso->setObjectName("BarraProgresso");
    BarraProgresso->setAccessibleName("Progresso");
    // Starts at 0–100 at 0; ligarModuloDeDados then copies the module's own range and position.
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
}

void Tfrm_Principal::montarMenus()
{
    QMenuBar* mb = menuBar();
    // Maps full path strings, such as "Cadastro" and "Cadastro > Animais", to their QMenu, so top
    // menus and submenus share one lookup.
    QHash<QString, QMenu*> menus;
    for (const Menu& m : kMenus) {
        QMenu* menu = mb->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(m.nome);
        menus.insert(QString::fromUtf8(m.caption), menu);
    }
    // A submenu is made where its path first appears, after the entries listed before it.
    auto menuDe = [&](const QString& caminho) {
        if (QMenu* m = menus.value(caminho))
            return m;
        // For "Ajuda > Conversão de Documentos", the parent is the text before the last " > "
        // ("Ajuda") and the new submenu's title is the text after it. Deeper paths work only if
        // the parent path is already in the map.
        const qsizetype corte = caminho.lastIndexOf(" > ");
        QMenu* pai = menus.value(caminho.left(corte));
        QMenu* m = pai->addMenu(caminho.mid(corte + 3));
        menus.insert(caminho, m);
        return m;
    };

    for (const EntradaMenu& e : kEntradas) {
        const QString caminho = QString::fromUtf8(e.menu);
        // Separator rows only add a line; they make no action and no m_acoes entry.
        if (e.marcas & Separador) {
            menuDe(caminho)->addSeparator();
            continue;
        }
        const QString caption = QString::fromUtf8(e.caption);
        // An empty path puts the action directly on the menu bar, as with "Verificar
        // Atualizações".
        QAction* a = caminho.isEmpty() ? mb->addAction(caption) : menuDe(caminho)->addAction(caption);
        const QString classe = e.classe ? QString::fromLatin1(e.classe) : QString();
        // `*e.nome` tests the first character: with "" and class Tfrm_Sobre the name is
        // "mni_Tfrm_Sobre".
        a->setObjectName(*e.nome ? QString::fromLatin1(e.nome) : "mni_" + classe);
        // Actions are found by object name later, as mni_Novidades below and mni_ColetadeDados1 in
        // its routine are.
        m_acoes.insert(a->objectName(), a);
        if (!classe.isEmpty())
            m_classes.insert(a, classe);
        // A routine wins over the class. The collection entry has both and runs
        // mni_ColetadeDados1Click, which calls CriarForm itself; an entry with neither stays
        // unconnected.
        if (e.rotina)
            connect(a, &QAction::triggered, this, e.rotina);
        else if (!classe.isEmpty())
            connect(a, &QAction::triggered, this, [this, a, classe] { CriarForm(a, classe); });
        if (e.marcas & Oculta)
            a->setVisible(false);
        if (e.marcas & Marcada) {
            // The tick is part of the caption: a click opens the screen and leaves it ticked.
            a->setCheckable(true);
            a->setChecked(true);
            // Unticking re-ticks at once, so the item always shows checked. The second
            // toggled(true) does nothing.
            connect(a, &QAction::toggled, a, [a](bool marcada) {
                if (!marcada)
                    a->setChecked(true);
            });
        }
        if (e.atalho) {
            a->setShortcut(QKeySequence(e.atalho));
            // With a window shortcut, F12 works while the main window is the active window.
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    // Kept so the data module's mostrarNotasVersao signal can trigger the release-notes entry.
    mni_Novidades = m_acoes.value("mni_Novidades");
}

void Tfrm_Principal::montarBotaoManual()
{
    // Stands in for the "?" of the title bar, which the window system draws without it.
    sTitleBarItems0 = new QToolButton(menuBar());
    sTitleBarItems0->setObjectName("sTitleBarItems0");
    sTitleBarItems0->setText("?");
    sTitleBarItems0->setToolTip("Manual do Sistema");
    sTitleBarItems0->setAccessibleName("Manual do Sistema");
    sTitleBarItems0->setAutoRaise(true);
    // As the top-right corner widget it sits at the right end of the menu bar.
    menuBar()->setCornerWidget(sTitleBarItems0, Qt::TopRightCorner);
    connect(sTitleBarItems0, &QToolButton::clicked, this, &Tfrm_Principal::sTitleBarItems0Click);
}

void Tfrm_Principal::ligarModuloDeDados()
{
    // Without a data module, the status bar keeps its defaults and the background is never
    // replaced.
    if (!DM)
        return;
    // Each time a connection is made, TratarFundo picks the background picture.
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
    // The signals report only later changes, so the current state is copied once here.
    BarraProgresso->setRange(0, DM->progressoMaximo());
    BarraProgresso->setValue(DM->progressoPosicao());
    TextoStatus->setText(DM->textoStatus());
}

// ---------------------------------------------------------------- opening screens

void Tfrm_Principal::CriarForm(QAction* MenuEscolhido, const QString& FormularioEscolhido)
{
    // Every screen opened this way starts with the data module's shared queries closed.
    if (DM)
        DM->FecharQrys();
    QString caption = MenuEscolhido ? MenuEscolhido->text() : QString();
    // '&' marks a mnemonic in the action text; "&Sobre" gives the dialog the caption "Sobre".
    caption.remove('&');
    m_ultimo = FormularioEscolhido;
    // The dialog is owned here and deleted when exec returns or throws.
    std::unique_ptr<QDialog> form(FormRegistry::create(FormularioEscolhido, caption));
    ModalForms::exec(form.get());
}

// ---------------------------------------------------------------- background

void Tfrm_Principal::TratarFundo()
{
    // Without a live connection, the current picture stays.
    if (!DM || !DM->conectado())
        return;
    try {
        // nullopt means no picture is registered. An empty array is handled below.
        const std::optional<QByteArray> fundo = Fundos::proximo(*DM->Conexao, Clock::now());
        if (!fundo)
            return;   // no picture registered: the built-in one stays
        QPixmap p;
        // An empty array, or data that does not load, leaves `p` as a null pixmap, and that is
        // what is set.
        if (!fundo->isEmpty())
            p.loadFromData(*fundo);
        Fundo->setPixmap(p);
    } catch (const DbError& e) {
        // Database errors go to the data module's handler rather than to a prompt here.
        DM->EventosException(e);
    }
}

void Tfrm_Principal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Measured on the first show, when the layout has given the panel its real height;
    // mni_OcultarMostrarFundoClick and salvarPosicao use these values.
    if (!m_mostrou) {
        m_mostrou = true;
        alturafundo = pnlFundo->height();
        alturavarnel = height();
    }
}

void Tfrm_Principal::mni_OcultarMostrarFundoClick()
{
    // Hiding records both heights and shrinks the window by the panel's height: a 700 px window
    // with a 600 px panel becomes 100 px tall. Showing returns to the recorded 700.
    if (pnlFundo->isVisible()) {
        alturafundo = pnlFundo->height();
        alturavarnel = height();
        pnlFundo->hide();
        // Clears any minimum height so the window can shrink below what it needed with the panel
        // shown.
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
        // A saved size of 200x150 or smaller is ignored, along with its position; the maximised
        // flag is still applied.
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
    // When maximised, the normal geometry is stored, so the next start's restored size is not the
    // full screen.
    const QRect r = isMaximized() ? normalGeometry() : geometry();
    ini.setValue("Left", r.x());
    ini.setValue("Top", r.y());
    ini.setValue("Width", r.width());
    // With the background hidden, the full height from before hiding is stored. The next start
    // shows the panel, so that height fits it.
    ini.setValue("Height", pnlFundo->isVisible() ? r.height() : alturavarnel);
    ini.setValue("Maximizado", isMaximized());
    ini.endGroup();
    ini.sync();
}

void Tfrm_Principal::closeEvent(QCloseEvent* e)
{
    // Runs on every close, including Sair and the restart after an update.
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
    // Fifteen digits always fit in a qlonglong.
    const qlonglong numero = n.toLongLong();
    try {
        // The number is looked up before the confirmation, so an unknown number is reported
        // without asking anything.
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
        // retornarAoEstoque can still report the number as not found, so this is checked again.
        if (!r.encontrado) {
            Prompt::information(app, QString("Número não encontrado: ") + n, this);
            return;
        }
        // Without an old number, the "Sisbov Antigo:" line is left blank.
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
    // No is the default; declining shows the cancel message and changes nothing.
    if (!Prompt::yesNo(app,
                       "Isso vai modificar a data e hora da coleta do animal, e vai ficar igual a data "
                       "da coleta.\r\rTem certeza que deseja continuar?",
                       Prompt::No, this)) {
        Prompt::information(app, "Processo Cancelado!", this);
        return;
    }
    try {
        // A successful run shows no message.
        ManutencaoDados::igualarDataHoraColeta(*DM->Conexao);
    } catch (const DbError& e) {
        Prompt::error(app, e, this);
    }
}

void Tfrm_Principal::mni_ReprocessarManejoClick()
{
    try {
        // Only DbError is caught here; other exceptions leave the slot.
        DM->ReprocessarAnimais();
    } catch (const DbError& e) {
        Prompt::error(kTituloRotinas, e, this);
        return;
    }
    Prompt::information(kTituloRotinas, "MANEJOS ATUALIZADOS COM SUCESSO!", this);
}

void Tfrm_Principal::mni_ManutencaoClick()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    // The INI key Manutencao/Programa takes precedence; otherwise flamerobin is searched for on
    // the executable path.
    QString programa = ini.value("Manutencao/Programa").toString().trimmed();
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable("flamerobin");
    if (programa.isEmpty()) {
        Prompt::information(kTituloRotinas,
                            "Nenhuma ferramenta de manutenção do banco de dados foi encontrada.\r\n\r\n"
                            "Instale o FlameRobin ou indique o programa em Varnel.ini, seção "
                            "[Manutencao], chave Programa.",
                            this);
        return;
    }
    // Shell::run returning false means the program could not be started.
    if (!Shell::run(programa))
        Prompt::error(kTituloRotinas, "Não foi possível iniciar: " + programa, this);
}

void Tfrm_Principal::mni_VerificarAtualizacoesClick()
{
    UpdateWizard WebUpdateWizard1(this);
    // Runs modally; afterwards reiniciar tells whether the updated program was started.
    ModalForms::exec(&WebUpdateWizard1);
    // The updated program was started: this one gives way to it.
    if (WebUpdateWizard1.reiniciar())
        close();
}

QString Tfrm_Principal::enderecoManual()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    QString endereco = ini.value("Internet/Manual").toString().trimmed();
    if (endereco.isEmpty())
        return {};
    // fromUserInput turns a bare host name into a full URL. A bare host, or one with only "/",
    // gets the default manual path appended.
    QUrl url = QUrl::fromUserInput(endereco);
    if (url.path().isEmpty() || url.path() == "/")
        url.setPath("/Telva-Eras/manual_telva_eras.htm");
    return url.toString();
}

void Tfrm_Principal::sTitleBarItems0Click()
{
    const QString endereco = enderecoManual();
    if (endereco.isEmpty()) {
        Prompt::information(kTituloRotinas,
                            "O manual do sistema é fornecido pelo fornecedor do Telva.\r\n\r\n"
                            "Para abri-lo por este botão, indique o seu endereço em Varnel.ini, seção "
                            "[Internet], chave Manual.",
                            this);
        return;
    }
    DM->Help(endereco);
}

void Tfrm_Principal::mni_SairClick() { close(); }

void Tfrm_Principal::mni_AtualizarMunicipiosClick()
{
    if (!DM)
        return;
    try {
        DM->CorrigeMunicipios();
    } catch (const DbError& e) {
        Prompt::error(kTituloRotinas, e, this);
    }
}

// The report entries first ask for a certified farm and its producer; false when none was chosen.
static bool escolherPropriedadeProdutor(int& prop, int& pro)
{
    // The Repasse flag is set before the chooser is created.
    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "S";
    {
        std::unique_ptr<QDialog> chooser(FormRegistry::create("Tfrm_ConsultaERASxProdutor", "Selecionar ERA x Produtor"));
        ModalForms::exec(chooser.get());
    }
    Dataset* c = DM->QryConsulta;
    // A closed or empty QryConsulta counts as nothing chosen; otherwise its current row gives both
    // codes.
    if (!c->active() || c->isEmpty())
        return false;
    prop = c->fieldByName("COD_PROPRIEDADE").asInteger();
    pro = c->fieldByName("COD_PROPRIETARIO").asInteger();
    return true;
}

void Tfrm_Principal::mni_RelatorioClick(bool inventario)
{
    int prop = 0, pro = 0;
    // If no farm and producer were chosen, no report runs.
    if (!escolherPropriedadeProdutor(prop, pro))
        return;
    if (inventario)
        DM_Relatorios->InventarioAnimais(prop, pro);
    else
        DM_Relatorios->AnimaisVivos(prop, pro);
}

void Tfrm_Principal::mni_AnimaisVivos1Click() { mni_RelatorioClick(false); }
void Tfrm_Principal::mni_InventriodeAnimais1Click() { mni_RelatorioClick(true); }

void Tfrm_Principal::mni_CotaHilton1Click()
{
    int prop = 0, pro = 0;
    if (!escolherPropriedadeProdutor(prop, pro))
        return;
    auto& dlg = DM_Relatorios->InputRelatorioCotaHilton;
    // Data_Base is filled in with today's date; all values come back as strings.
    dlg.valores["Data_Base"] = Clock::today().toString("dd/MM/yyyy");
    if (!dlg.executar())
        return;
    bool ok1 = false, ok2 = false;
    // Values are trimmed before parsing, so " 24 " gives 24, while "" fails.
    const int identificado = dlg.valores.value("Idade_Identificado").toString().trimmed().toInt(&ok1);
    const int atual = dlg.valores.value("Idade_Atual").toString().trimmed().toInt(&ok2);
    const QDate base = QDate::fromString(dlg.valores.value("Data_Base").toString().trimmed(), "dd/MM/yyyy");
    if (!ok1 || !ok2 || !base.isValid())
        return;   // any invalid value ends the action without a message
    // The current age is passed before the age at identification.
    DM_Relatorios->CotaHilton(prop, pro, atual, identificado, base);
}

void Tfrm_Principal::mni_ColetadeDados1Click()
{
    // The collection's data module lives only around its window, whatever way the window ends.
    const auto modulo = std::make_unique<TDM_Coleta>(qApp);
    CriarForm(m_acoes.value("mni_ColetadeDados1"), "Tfrm_ColetaCompleta");
}
