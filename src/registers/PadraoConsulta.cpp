/*
 * Builds a chooser dialog over the shared chooser query DM->QryConsulta. The constructor lays out
 * the grid panel, with room for an optional picture beside it, and the "Selecionar" button. The
 * first show fills the query from the screen's SQL lines and shows the screen's columns. The
 * button always chooses; double click and Enter choose only while their flags are set. A choice
 * clears the query's filter and accepts with the chosen row current. A reject without a choice
 * closes the query, which the caller takes as no choice.
 */
#include "PadraoConsulta.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PadraoConsulta::PadraoConsulta(QWidget* parent) : QDialog(parent)
{
    auto* lay = new QVBoxLayout(this);
    m_meio = new QHBoxLayout;
    painel = new GridPanel(this);
    Grid = painel->grid();
    Grid->setObjectName("Grid");
    m_meio->addWidget(painel, 1);
    lay->addLayout(m_meio, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    btnSelecionar = Caixas::novoBotao(this, "btnSelecionar", "Selecionar");
    b->addWidget(btnSelecionar);
    lay->addLayout(b);
    ligarSinais();
    resize(860, 480);
}

void PadraoConsulta::ligarSinais()
{
    connect(btnSelecionar, &QPushButton::clicked, this, &PadraoConsulta::btnSelecionarClick);
    // With m_escolheDuploClique or m_escolheEnter cleared by a screen, that gesture does nothing
    // here, and only the button chooses.
    connect(Grid, &DBGrid::rowDoubleClicked, this, [this] {
        if (m_escolheDuploClique)
            btnSelecionarClick();
    });
    connect(Grid, &DBGrid::enterPressed, this, [this] {
        if (m_escolheEnter)
            btnSelecionarClick();
    });
}

void PadraoConsulta::mostrarFigura(const QString& nomeObjeto, const QString& campo)
{
    // A screen calls this before the dialog is shown: the picture goes to the right of the list,
    // at the top, and setting m_campoImagem is what makes FormShow follow the current row with it.
    imagem = new QLabel(this);
    imagem->setObjectName(nomeObjeto);
    imagem->setFixedSize(180, 120);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::StyledPanel);
    m_meio->addWidget(imagem, 0, Qt::AlignTop);
    m_campoImagem = campo;
}

void PadraoConsulta::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The list is what a chooser is about: it reads as the chooser's caption.
    if (e->type() == QEvent::WindowTitleChange)
        Grid->setAccessibleName(windowTitle());
}

void PadraoConsulta::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs on the first show only, so showing the same chooser again keeps the query and
    // its current row as they were left.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void PadraoConsulta::montarSql(Dataset& q)
{
    for (const QString& l : m_sql)
        q.addSql(l);
}

void PadraoConsulta::FormShow()
{
    Dataset* q = DM->QryConsulta;
    if (m_fecharAntes)
        q->close();
    q->close();
    // A search typed in the previous chooser filtered this shared query on that chooser's columns.
    q->setFiltered(false);
    q->clearSql();
    q->clearParams();
    montarSql(*q);
    q->open();
    Grid->setDataset(q);
    Grid->setColumns(m_colunas);
    painel->updateCount();
    if (!m_campoImagem.isEmpty()) {
        // UniqueConnection keeps a second FormShow call on the same dialog from connecting the
        // shared query to the picture twice.
        connect(q, &Dataset::currentChanged, this, &PadraoConsulta::atualizarImagem, Qt::UniqueConnection);
        atualizarImagem();
    }
    Grid->setFocus();
}

void PadraoConsulta::atualizarImagem()
{
    if (!imagem)
        return;
    Dataset* q = DM->QryConsulta;
    QPixmap p;
    // With the query closed or empty, the pixmap stays null; so do bytes that do not load.
    if (q->active() && !q->isEmpty())
        p.loadFromData(q->fieldByName(m_campoImagem).asBytes());
    // A null pixmap clears the label rather than leaving the previous row's picture; a loaded one
    // is fitted into the 180x120 box, keeping its proportions.
    imagem->setPixmap(p.isNull() ? QPixmap() : p.scaled(imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PadraoConsulta::btnSelecionarClick()
{
    // escolheu() reports this to the caller once the dialog has closed.
    m_escolheu = true;
    // The search line's filter is this dialog's; the caller gets the whole result, on the chosen row.
    DM->QryConsulta->setFiltered(false);
    accept();
}

void PadraoConsulta::reject()
{
    // Without a choice the shared query is closed, which is how the caller sees that nothing was
    // chosen.
    if (!m_escolheu)
        DM->QryConsulta->close();
    QDialog::reject();
}
