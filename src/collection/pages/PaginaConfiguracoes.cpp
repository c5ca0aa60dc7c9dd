/*
 * Builds the collection's settings page and moves its values between the boxes and the collection
 * row. Three tables describe the stored settings (choice groups, spin boxes and ticks), and each
 * box is kept in a hash by its row column; the switch-only groups are laid out with them in four
 * scrolling columns. User changes pass through editar into m_editadas, and values read from the
 * row pass through mostrar into the boxes and m_lidas. carregar reads the row, and sincronizar
 * refreshes the untouched settings whenever the module reports a reread. aplicar sends m_lidas as
 * the baseline and the edits as the new values to ColetaGravacao::gravarConfiguracoes, then either
 * adopts them or rereads everything.
 */
#include "PaginaConfiguracoes.h"
#include "collection/module/FaixasIdades.h"
#include "GrupoOpcoes.h"
#include "collection/module/TDM_Coleta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// The text written for a ticked box; mostrar shows any other stored text, null included, as
// unticked.
const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");

// The stored choices: box, column, caption, items, and whether the group carries a switch.
struct Opcoes {
    // Object name of the group; when the group has a check box, that box is named this plus
    // "CheckBox".
    const char* nome;
    // Collection-row column, also the key of the group in m_opcoes and in the edits.
    const char* coluna;
    const char* titulo;
    // Item order gives the indexes, and index 0 is the neutral choice that the switch reactions in
    // montar fall back to.
    QStringList itens;
    // Passed to GrupoOpcoes as its third argument, so the group is built with a switch box.
    bool comCaixa;
};
// Built once on first call; montar finds each group by column, so the order here does not decide
// the layout.
const QList<Opcoes>& tabelaOpcoes()
{
    static const QList<Opcoes> t = {
        {"rgOrigem", "P_SOMENTE_EXTRATO", "Origem do Número Sisbov:",
         {"Indiferente", "Somente no Extrato", "Somente no Sistema"}, false},
        {"rgSexo", "P_SEXO", "Filtrar Pelo Sexo do Animal", {"Indiferente", "Machos", "Fêmeas"}, true},
        {"rgNoventena", "P_NOVENTENA", "Filtro de Noventena",
         {"Indiferente", "Somente Liberados", "Somente Bloqueados"}, true},
        {"rgTratoSanitario", "P_TRATOSANITARIO", "Filtro de Trato Sanitário",
         {"Indiferente", "Somente Ativos", "Somente Finalizados"}, true},
        {"rgHILTON", "P_HILTON", "Filtro de Cota Hilton", {"Indiferente", "Somente Hilton", "Somente Sem Hilton"}, true},
        {"rgPreInsercao", "P_ANTES_INSERIR", "Antes de Inserir o Animal",
         {"Normal", "Mostra Dados na Tela: Marca Inserir", "Mostra Dados na Tela: Não Marca Inserir"}, true},
        {"rgOrdenacao", "P_ORDENACAO", "Ordenação dos Animais",
         {"Primeiro Inserido, Primeiro na Tabela", "Primeiro Inserido, Final da Tabela"}, false},
        {"rgOrdenacaoFoco", "P_ORDENACAOFOCO", "Focar Sempre",
         {"Nenhum, Usuário vai Marcando", "Sempre no Primeiro da Lista", "Sempre no Final da Lista"}, false},
        {"rgAoEncontrar", "ALERTA_AO_ENCONTRAR", "Ao Encontrar Animal:",
         {"Fazer nada", "Beep de OK", "Falar o Manejo+X"}, true},
        {"rgAlertaCotaHilton", "ALERTA_HILTON", "Alerta de Cota Hilton", {"Fazer nada", "Não Hilton", "Hilton", "Ambos"},
         true},
    };
    return t;
}

// The stored numbers: box, column, caption, range and the table's default (shown for an empty column).
struct Numero {
    // Object name of the spin box.
    const char* nome;
    // Collection-row column and key in m_numeros.
    const char* coluna;
    const char* rotulo;
    // The range goes to the spin box, which clamps any value set outside it; padrao is shown by
    // mostrar when the column is null.
    int minimo, maximo, padrao;
};
// Built once on first call; also scanned by mostrar to find the default of a column.
const QList<Numero>& tabelaNumeros()
{
    static const QList<Numero> t = {
        {"edtHiltonIdentificado", "P_HILTON_IDENTIFICADO", "Identificado", 0, 999, 10},
        {"edtHiltonIdade", "P_HILTON_IDADE", "Idade Atual", 0, 999, 24},
        {"edtDiasColetas", "P_COLETAS_ANTERIORES_DIAS", "Não permitir animal\nColetado a X Dias:", 0, 9999, 7},
        {"edtCargaAtual", "P_CARGA_ATUAL", "Carga Atual", 1, 999999, 1},
        {"edtCargasTamanho", "P_CARGAS_TAMANHO", "Máx/Carga", 0, 999999, 0},
        {"edtMaxAnimais", "P_MAXANIMAIS", "Máximo de Animais na Coleta", 0, 9999999, 0},
    };
    return t;
}

// The stored ticks ("Sim" when ticked, anything else unticked).
struct Marca {
    // Object name of the check box.
    const char* nome;
    // Collection-row column and key in m_marcas; the value is stored as kSim or kNao.
    const char* coluna;
    const char* texto;
};
// Built once on first call; the ticks are placed in columns 3 and 4 by montar.
const QList<Marca>& tabelaMarcas()
{
    static const QList<Marca> t = {
        {"chkPedirAnca", "P_PEDIR_ANCA", "Pedir Anca Após Inserir na Coleta"},
        {"chkNovImpossivel", "ALERTA_NOV_IMPOSSIVEL", "Noventena Impossível"},
        {"chkNovBloqueada", "ALERTA_NOV_BLOQUEADA", "Noventena Bloqueada"},
        {"chkNovLiberada", "ALERTA_NOV_LIBERADA", "Noventena Liberada"},
        {"chkNaoEncontrado", "ALERTA_NAO_ENCONTRADO", "Animal não Encontrado"},
    };
    return t;
}

// A group with no items and a switch box, for the switches that are not in the tables; its box
// gets the same naming as the tables' boxes.
GrupoOpcoes* interruptor(QWidget* pai, const QString& nome, const QString& titulo)
{
    auto* g = new GrupoOpcoes(titulo, {}, true, pai);
    g->setObjectName(nome);
    g->caixa()->setObjectName(nome + "CheckBox");
    return g;
}

} // namespace

// montar must run first because limpar uses grpColetaFiltro, chkBuscarSomenteEras and the lot
// widgets that it creates.
PaginaConfiguracoes::PaginaConfiguracoes(TDM_Coleta* modulo, QWidget* pai) : QWidget(pai), m_modulo(modulo)
{
    montar();
    limpar();
}

// Caption of every prompt this page shows.
QString PaginaConfiguracoes::titulo() const { return window()->windowTitle(); }

void PaginaConfiguracoes::montar()
{
    auto* conteudo = new QWidget;
    auto* colunas = new QHBoxLayout(conteudo);
    // Four vertical columns with equal stretch 1, so they share the width evenly.
    QVBoxLayout* col[4];
    for (auto& c : col) {
        c = new QVBoxLayout;
        c->setSpacing(4);
        colunas->addLayout(c, 1);
    }
    auto* rolagem = new QScrollArea(this);
    // The content widget follows the page's size, and scroll bars appear only when it cannot
    // shrink any further.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(rolagem);

    // The lambda captures the column, so each choice is recorded under its own key and also
    // reported as a switch change.
    for (const Opcoes& o : tabelaOpcoes()) {
        auto* g = new GrupoOpcoes(QString::fromUtf8(o.titulo), o.itens, o.comCaixa, conteudo);
        g->setObjectName(o.nome);
        if (g->caixa())
            g->caixa()->setObjectName(QString::fromLatin1(o.nome) + "CheckBox");
        const QString coluna = QString::fromLatin1(o.coluna);
        m_opcoes.insert(coluna, g);
        connect(g, &GrupoOpcoes::escolhido, this, [this, g, coluna] {
            editar(coluna, g->valor());
            Q_EMIT interruptoresMudaram();
        });
    }
    // The named members are looked up by column, so a column missing from the table would leave
    // its member null.
    rgOrigem = m_opcoes.value("P_SOMENTE_EXTRATO");
    rgSexo = m_opcoes.value("P_SEXO");
    rgNoventena = m_opcoes.value("P_NOVENTENA");
    rgTratoSanitario = m_opcoes.value("P_TRATOSANITARIO");
    rgHILTON = m_opcoes.value("P_HILTON");
    rgPreInsercao = m_opcoes.value("P_ANTES_INSERIR");
    rgOrdenacao = m_opcoes.value("P_ORDENACAO");
    rgOrdenacaoFoco = m_opcoes.value("P_ORDENACAOFOCO");
    rgAoEncontrar = m_opcoes.value("ALERTA_AO_ENCONTRAR");
    rgAlertaCotaHilton = m_opcoes.value("ALERTA_HILTON");

    for (const Numero& n : tabelaNumeros()) {
        auto* s = new QSpinBox(conteudo);
        s->setObjectName(n.nome);
        s->setRange(n.minimo, n.maximo);
        const QString coluna = QString::fromLatin1(n.coluna);
        m_numeros.insert(coluna, s);
        // mostrar blocks this signal, so only the user's changes (and setValue calls made
        // elsewhere) reach editar.
        connect(s, &QSpinBox::valueChanged, this, [this, coluna](int v) { editar(coluna, v); });
    }
    edtHiltonIdentificado = m_numeros.value("P_HILTON_IDENTIFICADO");
    edtHiltonIdade = m_numeros.value("P_HILTON_IDADE");
    edtDiasColetas = m_numeros.value("P_COLETAS_ANTERIORES_DIAS");
    edtCargaAtual = m_numeros.value("P_CARGA_ATUAL");
    edtCargasTamanho = m_numeros.value("P_CARGAS_TAMANHO");
    edtMaxAnimais = m_numeros.value("P_MAXANIMAIS");

    for (const Marca& m : tabelaMarcas()) {
        auto* c = new QCheckBox(QString::fromUtf8(m.texto), conteudo);
        c->setObjectName(m.nome);
        const QString coluna = QString::fromLatin1(m.coluna);
        m_marcas.insert(coluna, c);
        // clicked is emitted only on user interaction, not by setChecked, so values shown by
        // mostrar are never taken as edits.
        connect(c, &QCheckBox::clicked, this, [this, coluna](bool on) { editar(coluna, on ? kSim : kNao); });
    }
    chkPedirAnca = m_marcas.value("P_PEDIR_ANCA");
    chkNovImpossivel = m_marcas.value("ALERTA_NOV_IMPOSSIVEL");
    chkNovBloqueada = m_marcas.value("ALERTA_NOV_BLOQUEADA");
    chkNovLiberada = m_marcas.value("ALERTA_NOV_LIBERADA");
    chkNaoEncontrado = m_marcas.value("ALERTA_NAO_ENCONTRADO");

    // --- column 1: the animal filters
    auto* grpHiltonParametros = new GrupoOpcoes("Parametrizar Cota Hilton", {}, false, conteudo);
    grpHiltonParametros->setObjectName("grpHiltonParametros");
    {
        auto* grade = new QGridLayout;
        grade->addWidget(Caixas::novoRotulo("Identificado", edtHiltonIdentificado, grpHiltonParametros), 0, 0);
        grade->addWidget(edtHiltonIdentificado, 0, 1);
        grade->addWidget(Caixas::novoRotulo("Idade Atual", edtHiltonIdade, grpHiltonParametros), 1, 0);
        grade->addWidget(edtHiltonIdade, 1, 1);
        grpHiltonParametros->corpo()->addLayout(grade);
    }
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(rgOrigem), static_cast<QWidget*>(rgSexo),
                       static_cast<QWidget*>(rgNoventena), static_cast<QWidget*>(rgTratoSanitario),
                       static_cast<QWidget*>(rgHILTON), static_cast<QWidget*>(grpHiltonParametros)})
        col[0]->addWidget(w);
    // The stretch keeps the groups packed at the top of the column.
    col[0]->addStretch();

    // --- column 2: collected-within, age classes, lot
    grpColetaFiltro = interruptor(conteudo, "grpColetaFiltro", "Filtro de Coletas");
    {
        auto* l = Caixas::novoRotulo("Não permitir animal\nColetado a X Dias:", edtDiasColetas, grpColetaFiltro);
        Caixas::nomear(edtDiasColetas, "Não permitir animal Coletado a X Dias");
        auto* linha = new QHBoxLayout;
        linha->addWidget(l);
        linha->addWidget(edtDiasColetas);
        grpColetaFiltro->corpo()->addLayout(linha);
        // Not in any table and never passed to editar, so it is not written; limpar ticks it.
        chkBuscarSomenteEras = new QCheckBox("Buscar Somente no Eras Selecionado", grpColetaFiltro);
        chkBuscarSomenteEras->setObjectName("chkBuscarSomenteEras");
        grpColetaFiltro->corpo()->addWidget(chkBuscarSomenteEras);
    }
    grpIdades = interruptor(conteudo, "grpIdades", "Filtro de Idades");
    {
        // The grid shows the module's MemTableFaixasIdades, the same table the insert and remove
        // buttons change.
        GridFaixasIdades = new DBGrid(grpIdades);
        GridFaixasIdades->setObjectName("GridFaixasIdades");
        GridFaixasIdades->setAccessibleName("Faixas de Idade");
        GridFaixasIdades->setDataset(m_modulo->MemTableFaixasIdades);
        GridFaixasIdades->setColumns({{"Inicio", "Início", 70}, {"Fim", "Fim", 70}});
        GridFaixasIdades->setMinimumHeight(110);
        edtFaixaInicio = new QSpinBox(grpIdades);
        edtFaixaInicio->setObjectName("edtFaixaInicio");
        edtFaixaFim = new QSpinBox(grpIdades);
        edtFaixaFim->setObjectName("edtFaixaFim");
        // Both ends use months, limited by FaixasIdades::kMaximoMeses.
        for (QSpinBox* s : {edtFaixaInicio, edtFaixaFim})
            s->setRange(0, FaixasIdades::kMaximoMeses);
        btnInserirFaixaIdade = Caixas::novoBotao(grpIdades, "btnInserirFaixaIdade", "Incluir Faixa");
        btnExcluirFaixaIdade = Caixas::novoBotao(grpIdades, "btnExcluirFaixaIdade", "Excluir Registro Selecionado");
        auto* linha = new QHBoxLayout;
        linha->addWidget(Caixas::novoRotulo("Início", edtFaixaInicio, grpIdades));
        linha->addWidget(edtFaixaInicio);
        linha->addWidget(Caixas::novoRotulo("Fim", edtFaixaFim, grpIdades));
        linha->addWidget(edtFaixaFim);
        linha->addWidget(btnInserirFaixaIdade);
        grpIdades->corpo()->addWidget(GridFaixasIdades);
        grpIdades->corpo()->addLayout(linha);
        grpIdades->corpo()->addWidget(btnExcluirFaixaIdade);
        connect(btnInserirFaixaIdade, &QPushButton::clicked, this, &PaginaConfiguracoes::btnInserirFaixaIdadeClick);
        connect(btnExcluirFaixaIdade, &QPushButton::clicked, this, &PaginaConfiguracoes::btnExcluirFaixaIdadeClick);
    }
    grpLote = interruptor(conteudo, "grpLote", "Filtrar Pelo Lote do Animal");
    {
        lbl_NLote = new QLabel(grpLote);
        lbl_NLote->setObjectName("lbl_NLote");
        edtLoteAceitar = Caixas::novaCaixa(grpLote, "edtLoteAceitar");
        // Read-only; its text is set only by btnEscolherLoteClick and limpar.
        edtLoteAceitar->setEnabled(false);
        btnEscolherLote = Caixas::novoBotao(grpLote, "btnEscolherLote", "Escolher Lote...");
        auto* linha = new QHBoxLayout;
        linha->addWidget(Caixas::novoRotulo("Aceitar Somente o Lote", edtLoteAceitar, grpLote));
        linha->addWidget(lbl_NLote);
        grpLote->corpo()->addLayout(linha);
        grpLote->corpo()->addWidget(edtLoteAceitar);
        grpLote->corpo()->addWidget(btnEscolherLote);
        connect(btnEscolherLote, &QPushButton::clicked, this, &PaginaConfiguracoes::btnEscolherLoteClick);
    }
    col[1]->addWidget(grpColetaFiltro);
    col[1]->addWidget(grpIdades);
    col[1]->addWidget(grpLote);
    col[1]->addStretch();

    // --- column 3: before inserting, loads, order
    grpPedir = interruptor(conteudo, "grpPedir", "Pedir após a leitura do Animal");
    grpPedir->corpo()->addWidget(chkPedirAnca);
    auto* grpCargas = new GrupoOpcoes("Cargas", {}, false, conteudo);
    grpCargas->setObjectName("grpCargas");
    {
        auto* grade = new QGridLayout;
        int linha = 0;
        // Each pair puts a label and its box on one grid row, and linha++ moves to the next row
        // after each box.
        for (auto [caixa, texto] : {std::pair{edtCargaAtual, "Carga Atual"}, std::pair{edtCargasTamanho, "Máx/Carga"},
                                    std::pair{edtMaxAnimais, "Máximo de Animais na Coleta"}}) {
            grade->addWidget(Caixas::novoRotulo(QString::fromUtf8(texto), caixa, grpCargas), linha, 0);
            grade->addWidget(caixa, linha++, 1);
        }
        grpCargas->corpo()->addLayout(grade);
    }
    for (QWidget* w : {static_cast<QWidget*>(rgPreInsercao), static_cast<QWidget*>(grpPedir),
                       static_cast<QWidget*>(grpCargas), static_cast<QWidget*>(rgOrdenacao),
                       static_cast<QWidget*>(rgOrdenacaoFoco)})
        col[2]->addWidget(w);
    col[2]->addStretch();

    // --- column 4: spoken alerts
    grpAlertasSonoros = interruptor(conteudo, "grpAlertasSonoros", "Alertas Sonoros");
    for (QCheckBox* c : {chkNovImpossivel, chkNovBloqueada, chkNovLiberada, chkNaoEncontrado})
        grpAlertasSonoros->corpo()->addWidget(c);
    col[3]->addWidget(rgAoEncontrar);
    col[3]->addWidget(grpAlertasSonoros);
    col[3]->addWidget(rgAlertaCotaHilton);
    col[3]->addStretch();

    // --- reactions of the switches: a freshly ticked filter accepts every animal until a choice is made
    for (GrupoOpcoes* g : {rgSexo, rgNoventena, rgTratoSanitario, rgHILTON, rgAlertaCotaHilton})
        connect(g, &GrupoOpcoes::caixaClicada, this, [this, g](bool marcado) {
            // m_opcoes.key(g) finds the column of the group. Example: rgSexo on "Machos" (index
            // 1), when ticked, goes back to "Indiferente" and P_SEXO is recorded as edited.
            if (marcado && g->indice() != 0) {
                g->definirIndice(0);
                editar(m_opcoes.key(g), g->valor());
            }
        });
    // The inverse rule: unticking "Antes de Inserir" returns it to "Normal".
    connect(rgPreInsercao, &GrupoOpcoes::caixaClicada, this, [this](bool marcado) {
        if (!marcado && rgPreInsercao->indice() != 0) {
            rgPreInsercao->definirIndice(0);
            editar("P_ANTES_INSERIR", rgPreInsercao->valor());
        }
    });
    connect(grpColetaFiltro, &GrupoOpcoes::caixaClicada, this, [this](bool marcado) {
        // Setting 0 fires valueChanged, which is not blocked here, so P_COLETAS_ANTERIORES_DIAS is
        // recorded as 0; if the value is already 0, nothing is recorded.
        if (!marcado)
            edtDiasColetas->setValue(0);
    });
    // findChildren searches recursively and runs after every group above exists, so every switch
    // tick of the page is reported.
    for (GrupoOpcoes* g : findChildren<GrupoOpcoes*>())
        connect(g, &GrupoOpcoes::caixaClicada, this, &PaginaConfiguracoes::interruptoresMudaram);
    // Each reread of the collection row refreshes the settings the user has not touched.
    connect(m_modulo, &TDM_Coleta::coletaRecarregada, this, &PaginaConfiguracoes::sincronizar);
}

// ------------------------------------------------------------------------------------ values

void PaginaConfiguracoes::editar(const QString& coluna, const QVariant& valor)
{
    // Without an open collection nothing is recorded, so pendente stays false and aplicar has
    // nothing to write.
    if (!m_modulo->coletaAberta())
        return;
    // A later change to the same column replaces the earlier one; a value changed back to what was
    // read still counts as edited.
    m_editadas.insert(coluna, valor);
}

void PaginaConfiguracoes::mostrar(const QString& coluna, const QVariant& valor)
{
    // The column picks which hash holds the box; a column in none of them is ignored.
    if (GrupoOpcoes* g = m_opcoes.value(coluna)) {
        g->definirValor(valor.toString());
    } else if (QSpinBox* s = m_numeros.value(coluna)) {
        const QSignalBlocker b(s);
        // The spin box's minimum is kept only for a column that has no entry in tabelaNumeros.
        int padrao = s->minimum();
        for (const Numero& n : tabelaNumeros())
            if (coluna == QLatin1String(n.coluna))
                padrao = n.padrao;
        // Example: a null P_HILTON_IDADE shows 24; a stored 0 in P_CARGA_ATUAL is clamped to 1 by
        // the range.
        s->setValue(valor.isNull() ? padrao : valor.toInt());
    } else if (QCheckBox* c = m_marcas.value(coluna)) {
        c->setChecked(valor.toString() == kSim);
    }
}

// The current value of a box, in the same form editar records: the group's value, an int, or
// kSim/kNao. An unknown column gives an invalid QVariant.
QVariant PaginaConfiguracoes::valorDoControle(const QString& coluna) const
{
    if (const GrupoOpcoes* g = m_opcoes.value(coluna))
        return g->valor();
    if (const QSpinBox* s = m_numeros.value(coluna))
        return s->value();
    if (const QCheckBox* c = m_marcas.value(coluna))
        return c->isChecked() ? kSim : kNao;
    return {};
}

void PaginaConfiguracoes::carregar()
{
    // Cleared before the open check, so with no collection open nothing is pending and there is no
    // baseline.
    m_editadas.clear();
    m_faixasAlteradas = false;
    m_lidas.clear();
    const Dataset& c = *m_modulo->QryColeta;
    if (!m_modulo->coletaAberta())
        return;
    // Only the settings this page shows: the extract is chosen on the reconciliation page.
    for (const ColetaGravacao::Configuracao& k : ColetaGravacao::configuracoes()) {
        const QString coluna = QString::fromLatin1(k.coluna);
        // Not read here, so P_ID_EXTRATO is absent from the baseline and is never refreshed by
        // sincronizar.
        if (coluna == QLatin1String("P_ID_EXTRATO"))
            continue;
        const QVariant v = c.value(coluna);
        m_lidas.insert(coluna, v);
        mostrar(coluna, v);
    }
    // The collection filter switch is ticked again on every load, whatever it was before.
    grpColetaFiltro->marcar(true);
    // A problem the module found while reading the age classes is shown once the settings are on
    // screen.
    if (!m_modulo->ErroFaixasIdades.isEmpty())
        Prompt::warning(titulo(), m_modulo->ErroFaixasIdades, this);
    Q_EMIT interruptoresMudaram();
}

void PaginaConfiguracoes::sincronizar()
{
    // An empty m_lidas means nothing was loaded yet, so there is no baseline to follow.
    if (!m_modulo->coletaAberta() || m_lidas.isEmpty())
        return;
    const Dataset& c = *m_modulo->QryColeta;
    for (auto it = m_lidas.begin(); it != m_lidas.end(); ++it) {
        // The user's edits and locally changed age classes keep their values; only the untouched
        // settings follow the row.
        if (m_editadas.contains(it.key()) || (it.key() == QLatin1String("P_IDADES") && m_faixasAlteradas))
            continue;
        const QVariant agora = c.value(it.key());
        // The baseline moves too, so the writes this window makes itself (new load, chosen
        // extract) never look like another user's.
        it.value() = agora;
        mostrar(it.key(), agora);
    }
}

// The stored-setting boxes keep their contents; only the pending state, the baseline and the
// unstored switches are reset.
void PaginaConfiguracoes::limpar()
{
    m_editadas.clear();
    m_lidas.clear();
    m_faixasAlteradas = false;
    grpColetaFiltro->marcar(true);
    chkBuscarSomenteEras->setChecked(true);
    lbl_NLote->clear();
    edtLoteAceitar->setText("Vazio");
}

bool PaginaConfiguracoes::pendente() const { return !m_editadas.isEmpty() || m_faixasAlteradas; }

bool PaginaConfiguracoes::algumFiltroLigado() const
{
    for (const GrupoOpcoes* g : {grpIdades, rgSexo, grpColetaFiltro, rgNoventena, rgTratoSanitario, grpLote, rgHILTON})
        if (g->marcado())
            return true;
    // rgOrigem has no switch, so it counts as a filter when its choice is anything other than
    // index 0.
    return rgOrigem->indice() > 0;
}

bool PaginaConfiguracoes::algumAlertaLigado() const
{
    return rgAoEncontrar->marcado() || grpAlertasSonoros->marcado() || rgAlertaCotaHilton->marcado();
}

bool PaginaConfiguracoes::aplicar()
{
    // Nothing can be written without a collection, so this counts as success.
    if (!m_modulo->coletaAberta())
        return true;
    ColetaGravacao::Valores novas = m_editadas;
    // The age-filter switch is added to every write, so each apply sends at least this setting.
    novas.insert("P_IDADES_FILTRAR", grpIdades->marcado() ? kSim : kNao);
    bool tudo = true;
    if (m_faixasAlteradas) {
        const QList<FaixasIdades::Faixa> faixas = FaixasIdades::daTabela(*m_modulo->MemTableFaixasIdades);
        // A gap between the age classes stops them from being written, but the other settings are
        // still written and the method returns false.
        if (const auto buraco = FaixasIdades::lacuna(faixas)) {
            Prompt::error(QStringLiteral("Telva Informa:"), FaixasIdades::textoLacuna(*buraco), this);
            tudo = false;
        } else {
            // An empty class list is written as null; otherwise it is written as XML.
            novas.insert("P_IDADES", faixas.isEmpty() ? QVariant() : QVariant(FaixasIdades::xml(faixas)));
        }
    }
    ColetaGravacao::Gravacao g;
    try {
        g = ColetaGravacao::gravarConfiguracoes(*m_modulo->Conexao, m_modulo->idColeta(), m_lidas, novas);
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, this);
        return false;
    }
    // The write was refused because settings in the baseline changed in the row. The row and age
    // classes are reread, and carregar drops the user's edits.
    if (!g.gravado) {
        Prompt::warning(titulo(),
                        QStringLiteral("Outro usuário alterou estas configurações da coleta enquanto elas estavam na "
                                       "tela:\r\n\r\n%1\r\n\r\nNada foi gravado: as configurações foram lidas de novo.")
                            .arg(g.alteradas.join("\r\n")),
                        this);
        m_modulo->RecarregarColeta();
        m_modulo->CarregarFaixasIdades();
        carregar();
        return false;
    }
    // A change to the current load or the load size also refreshes the module's status after the
    // write.
    const bool cargas = novas.contains("P_CARGA_ATUAL") || novas.contains("P_CARGAS_TAMANHO");
    m_editadas.clear();
    // After a gap the classes stay pending, so the next apply checks them again.
    if (tudo)
        m_faixasAlteradas = false;
    // The written values become the baseline, so the next apply's check compares against them.
    for (auto it = novas.cbegin(); it != novas.cend(); ++it)
        m_lidas.insert(it.key(), it.value());
    m_modulo->RecarregarColeta();
    m_modulo->OrdenarGrade();
    m_modulo->FocarGrade();
    if (cargas)
        m_modulo->AtualizarStatus();
    Q_EMIT aplicadas();
    return tudo;
}

// ------------------------------------------------------------------------------------ age classes

void PaginaConfiguracoes::btnInserirFaixaIdadeClick()
{
    // Swapped so the class always runs from low to high; for example Início 36 and Fim 12 become
    // 12 to 36.
    if (edtFaixaFim->value() < edtFaixaInicio->value()) {
        const int inicio = edtFaixaInicio->value();
        edtFaixaInicio->setValue(edtFaixaFim->value());
        edtFaixaFim->setValue(inicio);
    }
    const FaixasIdades::Faixa nova{edtFaixaInicio->value(), edtFaixaFim->value()};
    Dataset& t = *m_modulo->MemTableFaixasIdades;
    // A class that conflicts with an existing one is refused before the count limit is checked.
    if (const auto existente = FaixasIdades::conflito(FaixasIdades::daTabela(t), nova)) {
        Prompt::error(QStringLiteral("Telva Informa:"), FaixasIdades::textoConflito(*existente), this);
    } else if (t.recordCount() >= FaixasIdades::kMaximoFaixas) {
        Prompt::error(QStringLiteral("Telva Informa:"),
                      QStringLiteral("O filtro aceita no máximo %1 faixas de idade.").arg(FaixasIdades::kMaximoFaixas),
                      this);
    } else {
        t.appendRecord({nova.inicio, nova.fim});
        // With no collection open the table changes, but the change is not marked for writing.
        m_faixasAlteradas = m_modulo->coletaAberta();
    }
    // Focus returns to Início, ready for the next class.
    edtFaixaInicio->setFocus();
}

void PaginaConfiguracoes::btnExcluirFaixaIdadeClick()
{
    Dataset& t = *m_modulo->MemTableFaixasIdades;
    // An inactive or empty table has no current record to remove.
    if (!t.active() || t.isEmpty())
        return;
    // The question defaults to No.
    if (!Prompt::yesNo(titulo(), "Tem certeza que deseja remover esta faixa de idades do filtro?", Prompt::No, this))
        return;
    // Removes the grid's current record.
    t.remove();
    m_faixasAlteradas = m_modulo->coletaAberta();
}

// ------------------------------------------------------------------------------------ lot to accept

void PaginaConfiguracoes::btnEscolherLoteClick()
{
    if (!m_modulo->coletaAberta() || !DM)
        return;
    // The shared queries are closed before the lot dialog runs and again after it.
    DM->FecharQrys();
    // The dialog's search is limited to the collection's property and owner.
    DM->Repasse.FiltroPropriedade = m_modulo->QryColeta->value("COD_PROPRIEDADE").toString();
    DM->Repasse.FiltroProprietario = m_modulo->QryColeta->value("COD_PROPRIETARIO").toString();
    // The dialog is deleted when the method returns.
    std::unique_ptr<QDialog> escolha(FormRegistry::create("Tfrm_LoteConsulta"));
    ModalForms::exec(escolha.get());
    const Dataset& q = *DM->QryConsulta;
    // The lot is taken only when the query holds a row with ID_LOTE, so an empty or cancelled
    // choice keeps the previous lot.
    if (q.active() && !q.isEmpty() && q.findField("ID_LOTE")) {
        lbl_NLote->setText(q.value("ID_LOTE").toString());
        const QString nome = q.value("NUMERO_LOTE").toString().toUpper();
        // The lot number is shown in upper case, and an empty number shows "Vazio", as after
        // limpar.
        edtLoteAceitar->setText(nome.isEmpty() ? QStringLiteral("Vazio") : nome);
    }
    DM->FecharQrys();
}
