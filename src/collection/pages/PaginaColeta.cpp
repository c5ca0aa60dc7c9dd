/*
 * Builds the collection page. On the left are the entry boxes and device buttons above the grid of
 * collected animals and its context menu. On the right, a scrolling column holds the selected
 * animal's data and the statistics panel. The page turns keys and double clicks into signals for
 * the window: Enter in a box or the grid, the weight box losing focus, and double clicks on the
 * register, rump-number and lot labels. The selected animal's labels are kept by column name and
 * refilled from the grid dataset's current row when the module reports that the row moved, or when
 * that row's data change. `limpar` brings everything back to the state of a window with no
 * collection.
 */
#include "PaginaColeta.h"
#include "collection/module/GradeColeta.h"
#include "collection/pages/MenusColeta.h"
#include "PainelEstatisticas.h"
#include "RotuloDuploClique.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An ear tag drawn in the colour of its 90-day state.
QPixmap brinco(const QColor& cor)
{
    // The picture is drawn on a 64×80 transparent canvas, so only the tag shape shows on the page.
    QPixmap p(64, 80);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // The tag body is a rounded rectangle. A smaller ellipse above it overlaps its top edge to
    // form the tag's head.
    forma.addRoundedRect(QRectF(8, 18, 48, 58), 14, 14);
    forma.addEllipse(QRectF(22, 2, 20, 24));
    g.setPen(QPen(cor.darker(160), 2));
    g.setBrush(cor);
    // simplified() merges the two shapes into one outline, so the border is not drawn across the
    // area where they overlap.
    g.drawPath(forma.simplified());
    g.setBrush(Qt::white);
    // A white hole is drawn inside the head, on top of the fill.
    g.drawEllipse(QRectF(28, 8, 8, 8));
    return p;
}

} // namespace

PaginaColeta::PaginaColeta(TDM_Coleta* modulo, QWidget* pai) : QWidget(pai), m_modulo(modulo)
{
    // --- entry boxes
    edtNumeroSisbov = Caixas::novaCaixa(this, "edtNumeroSisbov", 40);
    // This font is six points larger than the default and bold. The number box, the weight box and
    // the scale reading all share it.
    QFont grande = edtNumeroSisbov->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    edtNumeroSisbov->setFont(grande);
    edtPeso = Caixas::novaCaixa(this, "edtPeso");
    Caixas::digitos(edtPeso, 6);
    edtPeso->setFont(grande);
    // The weight starts at "0", the same value `limpar` restores.
    edtPeso->setText("0");
    edtRFID = Caixas::novaCaixa(this, "edtRFID", 20);
    lblRFID = new RotuloDuploClique("CHIP RFID", this);
    lblRFID->setObjectName("lblRFID");
    lblRFID->setBuddy(edtRFID);
    Caixas::nomear(edtRFID, "CHIP RFID");
    // "0000" is also what `limpar` puts back when the collection closes.
    lbl_PesoLidoBalanca = new QLabel("0000", this);
    lbl_PesoLidoBalanca->setObjectName("lbl_PesoLidoBalanca");
    lbl_PesoLidoBalanca->setFont(grande);

    // Captions and tooltips are read as UTF-8 so that their accents survive. All the buttons share
    // one minimum height.
    auto botao = [this](const char* nome, const char* texto, const char* dica) {
        QPushButton* b = Caixas::novoBotao(this, nome, QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        b->setMinimumHeight(34);
        return b;
    };
    btnUSB = botao("btnUSB", "Dispositivos", "Ajustar Balança ou Bastão");
    btnBalanca = botao("btnBalanca", "Balança", "Balança Ativada");
    btnRFID = botao("btnRFID", "RFID", "RFID Pronto");
    btnRFIDAdicionarConsultar = botao("btnRFIDAdicionarConsultar", "Modo RFID", "Modo de Consulta");
    // The RFID mode button starts hidden.
    btnRFIDAdicionarConsultar->setVisible(false);
    btnSom = botao("btnSom", "Sons", "Ativar/Desativar Sons");
    btnFiltros = botao("btnFiltros", "Filtros", "Ativar/Desativar Filtros");

    auto* entrada = new QGridLayout;
    entrada->addWidget(Caixas::novoRotulo("Número Sisbov/Manejo #F2", edtNumeroSisbov, this), 0, 0);
    entrada->addWidget(edtNumeroSisbov, 1, 0);
    entrada->addWidget(Caixas::novoRotulo("Peso", edtPeso, this), 0, 1);
    entrada->addWidget(edtPeso, 1, 1);
    entrada->addWidget(lblRFID, 0, 2);
    entrada->addWidget(edtRFID, 1, 2);
    entrada->addWidget(new QLabel("Peso da Balança:", this), 0, 3);
    entrada->addWidget(lbl_PesoLidoBalanca, 1, 3);
    // The number column takes three shares of the spare width, so the large number box is the
    // widest.
    entrada->setColumnStretch(0, 3);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnUSB, btnBalanca, btnRFID, btnRFIDAdicionarConsultar, btnSom, btnFiltros})
        botoes->addWidget(b);
    botoes->addStretch();

    // --- the grid
    GridAnimaisColeta = new DBGrid(this);
    GridAnimaisColeta->setObjectName("GridAnimaisColeta");
    GridAnimaisColeta->setAccessibleName("Animais da Coleta");
    GridAnimaisColeta->setDataset(m_modulo->QryAnimaisColetaGrid);
    QList<DatasetModel::Column> colunas;
    // The grid shows the columns from GradeColeta::colunasVisiveis, in that order.
    for (const QString& c : GradeColeta::colunasVisiveis())
        colunas << DatasetModel::Column(c);
    GridAnimaisColeta->setColumns(colunas);
    // Measured on the empty grid of a new collection, the columns would stay as narrow as their titles.
    GridAnimaisColeta->setWidenForNewRows(true);
    btnExcelAnimais = Caixas::novoBotao(this, "btnExcelAnimais", "Exportar para Excel");
    popMenuAnimaisGrid = new QMenu(this);
    popMenuAnimaisGrid->setObjectName("popMenuAnimaisGrid");
    // The actions are keyed by the object names in MenusColeta::grade(), so the window can enable
    // them with that same table through MenusColeta::habilitar.
    acoesGrade = MenusColeta::montar(popMenuAnimaisGrid, MenusColeta::grade());
    GridAnimaisColeta->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is mapped from the viewport, because the grid reports context-menu
    // positions in viewport coordinates.
    connect(GridAnimaisColeta, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The grid has its menu only while it shows rows.
        if (GridAnimaisColeta->property("comMenu").toBool())
            popMenuAnimaisGrid->popup(GridAnimaisColeta->viewport()->mapToGlobal(p));
    });

    // --- "Dados do Animal Selecionado"
    auto* dados = new QGroupBox("Dados do Animal Selecionado", this);
    dados->setObjectName("grpDadosAnimal");
    img_BrincoVermelho = new QLabel(dados);
    img_BrincoVermelho->setObjectName("img_BrincoVermelho");
    img_BrincoVermelho->setPixmap(brinco(QColor(200, 30, 30)));
    img_BrincoAmarelo = new QLabel(dados);
    img_BrincoAmarelo->setObjectName("img_BrincoAmarelo");
    img_BrincoAmarelo->setPixmap(brinco(QColor(240, 200, 20)));
    // Both tag pictures start hidden. Only TrocaCorBrinco shows one of them, once a row with a
    // known 90-day state is current.
    img_BrincoAmarelo->setVisible(false);
    img_BrincoVermelho->setVisible(false);
    auto* gd = new QGridLayout(dados);
    auto* tags = new QHBoxLayout;
    tags->addWidget(img_BrincoVermelho);
    tags->addWidget(img_BrincoAmarelo);
    tags->addStretch();
    gd->addLayout(tags, 0, 0, 1, 2);
    // Row 0 of the layout holds the tag pictures, so the data rows start at 1. Each helper below
    // uses the current row and then moves on to the next one.
    int linha = 1;
    // Adds a caption and an empty value label, and registers the value label under its column name
    // so that mostrarAnimal can fill it.
    auto valor = [&](const char* rotulo, const char* coluna) {
        gd->addWidget(new QLabel(QString::fromUtf8(rotulo), dados), linha, 0);
        auto* v = new QLabel(dados);
        v->setObjectName(QStringLiteral("lblAnimal_%1").arg(QLatin1String(coluna)));
        gd->addWidget(v, linha++, 1);
        m_dadosAnimal.insert(QString::fromLatin1(coluna), v);
    };
    // Same as valor, but with double-click labels. It returns the caption and the value so the
    // caller can wire both; only the value goes into m_dadosAnimal.
    auto clicavel = [&](const char* nomeRotulo, const char* rotulo, const char* nomeValor, const char* coluna) {
        auto* r = new RotuloDuploClique(QString::fromUtf8(rotulo), dados);
        r->setObjectName(nomeRotulo);
        auto* v = new RotuloDuploClique(QString(), dados);
        v->setObjectName(nomeValor);
        gd->addWidget(r, linha, 0);
        gd->addWidget(v, linha++, 1);
        m_dadosAnimal.insert(QString::fromLatin1(coluna), v);
        return std::pair{r, v};
    };
    valor("Nº Sisbov:", "NRO_SISBOV");
    valor("Manejo:", "MANEJO");
    valor("Raça:", "RACA_NOME");
    valor("Sexo:", "SEXO");
    valor("Nascimento:", "DATA_NASC");
    valor("Era:", "ERA_ANIMAL");
    valor("Noventena:", "NOVENTENA");
    valor("Trato Sanitário:", "TRATO_SANITARIO");
    std::tie(lblLabel12, lblRegistro) = clicavel("lblLabel12", "Registro:", "lblRegistro", "REGISTRO");
    std::tie(lblLabel14, lblAnca) = clicavel("lblLabel14", "Número na Anca:", "lblAnca", "NRO_ANCA");
    std::tie(lblLote, lblLoteValor) = clicavel("lblLote", "Lote Nº:", "lblLoteValor", "LOTE");
    // The caption and its value emit the same signal, so a double click on either one does the
    // same thing.
    for (RotuloDuploClique* r : {lblLabel12, lblRegistro})
        connect(r, &RotuloDuploClique::duploClique, this, &PaginaColeta::registroDuploClique);
    for (RotuloDuploClique* r : {lblLabel14, lblAnca})
        connect(r, &RotuloDuploClique::duploClique, this, &PaginaColeta::ancaDuploClique);
    for (RotuloDuploClique* r : {lblLote, lblLoteValor})
        connect(r, &RotuloDuploClique::duploClique, this, &PaginaColeta::loteDuploClique);
    // The stretch below the last row keeps the labels packed at the top of the box.
    gd->setRowStretch(linha, 1);

    painelEstatisticas = new PainelEstatisticas(m_modulo, this);

    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(entrada);
    esquerda->addLayout(botoes);
    esquerda->addWidget(GridAnimaisColeta, 1);
    esquerda->addWidget(btnExcelAnimais, 0, Qt::AlignLeft);
    // The animal and the figures scroll on a small screen, so that the window fits a laptop's.
    auto* colunaDireita = new QWidget;
    auto* direita = new QVBoxLayout(colunaDireita);
    direita->setContentsMargins(0, 0, 0, 0);
    direita->addWidget(dados);
    direita->addWidget(painelEstatisticas);
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidget(colunaDireita);
    // Horizontal scrolling is off, so the area is kept at least 20 pixels wider than the column's
    // preferred width, and the column is never cut on the right.
    rolagem->setMinimumWidth(colunaDireita->sizeHint().width() + 20);
    auto* lay = new QHBoxLayout(this);
    // The entry side and the grid take three quarters of the width, and the scrolling column takes
    // one quarter.
    lay->addLayout(esquerda, 3);
    lay->addWidget(rolagem, 1);

    // The filter turns Enter in these three widgets into the page's signals, and a lost focus on
    // the weight box into pesoDeixado.
    for (QWidget* w : {static_cast<QWidget*>(edtNumeroSisbov), static_cast<QWidget*>(edtPeso),
                       static_cast<QWidget*>(GridAnimaisColeta)})
        w->installEventFilter(this);
    connect(m_modulo, &TDM_Coleta::linhaDaGradeMudou, this, &PaginaColeta::mostrarAnimal);
    // rowChanged reports changes to any row. The panel is refreshed only when the changed row is
    // the current one: an edit to row 5 while row 2 is selected leaves it as it is.
    connect(m_modulo->QryAnimaisColetaGrid, &Dataset::rowChanged, this, [this](int r) {
        if (r == m_modulo->QryAnimaisColetaGrid->row())
            mostrarAnimal();
    });
}

// Only the two boxes and the grid have this filter installed, so a Return or Enter that does not
// come from either box must come from the grid.
bool PaginaColeta::eventFilter(QObject* alvo, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (alvo == edtNumeroSisbov)
                Q_EMIT numeroConfirmado();
            else if (alvo == edtPeso)
                Q_EMIT pesoConfirmado();
            else
                Q_EMIT gradeConfirmada();
            // Enter is consumed here, so the box or the grid never handles it themselves; the
            // window's handler is the only reaction.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && alvo == edtPeso) {
        // The focus loss is reported but still passed on, so the box keeps its normal focus
        // behaviour.
        Q_EMIT pesoDeixado();
    }
    return QWidget::eventFilter(alvo, e);
}

void PaginaColeta::mostrarAnimal()
{
    const Dataset& g = *m_modulo->QryAnimaisColetaGrid;
    // The check is the same test as MenusColeta::temLinha, applied to the grid dataset.
    const bool temLinha = g.active() && !g.isEmpty() && g.row() >= 0;
    for (auto it = m_dadosAnimal.cbegin(); it != m_dadosAnimal.cend(); ++it)
        it.value()->setText(temLinha ? g.fieldByName(it.key()).displayText() : QString());
    // With no row, TrocaCorBrinco returns at once, so the tag picture keeps whatever it showed
    // last.
    TrocaCorBrinco();
}

void PaginaColeta::TrocaCorBrinco()
{
    const Dataset& g = *m_modulo->QryAnimaisColetaGrid;
    if (!g.active() || g.isEmpty() || g.row() < 0)
        return;
    const QString noventena = g.value("NOVENTENA").toString();
    // Example: NOVENTENA "LIBERADA" shows only the yellow tag. A blocked, impossible or empty
    // value shows only the red tag.
    if (noventena == QLatin1String("LIBERADA")) {
        img_BrincoAmarelo->setVisible(true);
        img_BrincoVermelho->setVisible(false);
    } else if (noventena.isEmpty() || noventena == QLatin1String("BLOQUEADA") ||
               noventena == QStringLiteral("IMPOSSÍVEL")) {
        img_BrincoVermelho->setVisible(true);
        img_BrincoAmarelo->setVisible(false);
    }
}

void PaginaColeta::limpar()
{
    edtNumeroSisbov->clear();
    edtPeso->setText("0");
    edtRFID->clear();
    lbl_PesoLidoBalanca->setText("0000");
    // Turning this property off silences the grid's context menu, whose handler checks it, until
    // it is set again.
    GridAnimaisColeta->setProperty("comMenu", false);
    for (QLabel* l : std::as_const(m_dadosAnimal))
        l->clear();
    img_BrincoVermelho->setVisible(false);
    img_BrincoAmarelo->setVisible(false);
    painelEstatisticas->limpar();
}
