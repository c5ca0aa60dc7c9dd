#include "Tfrm_Coleta_ListagemEncontrados.h"
#include "TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_Coleta_ListagemEncontrados::Tfrm_Coleta_ListagemEncontrados(TDM_Coleta* modulo, QWidget* parent)
    : QDialog(parent), m_modulo(modulo)
{
    setObjectName("frm_Coleta_ListagemEncontrados");
    setWindowTitle("Coleta - Listagem de Números Encontrados");
    auto* lay = new QVBoxLayout(this);
    Grid = new DBGrid(this);
    Grid->setObjectName("Grid");
    Grid->setAccessibleName("Números Encontrados");
    Grid->setDataset(modulo->QryBuscaPorSisbov);
    Grid->setColumns({{"NRO_SISBOV", "Nº Sisbov"},
                      {"REGISTRO", "Registro"},
                      {"RACA", "Raça"},
                      {"SEXO", "Sexo"},
                      {"DATA_NASC", "Nascimento"},
                      {"RAZAO_SOCIAL", "Propriedade Rural"},
                      {"NOME_PRO", "Proprietário"}});
    Grid->setSortOnTitleClick(true);
    lay->addWidget(Grid, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("%1 animais encontrados").arg(modulo->QryBuscaPorSisbov->recordCount()),
                                 this));
    rodape->addStretch(1);
    btnSelecionar = Caixas::novoBotao(this, "btnSelecionar", "Selecionar");
    rodape->addWidget(btnSelecionar);
    lay->addLayout(rodape);
    resize(820, 360);
    connect(btnSelecionar, &QPushButton::clicked, this, &Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick);
    connect(Grid, &DBGrid::rowDoubleClicked, this, &Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick);
    connect(Grid, &DBGrid::enterPressed, this, &Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick);
}

void Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick()
{
    m_escolhido = true;
    accept();
}

void Tfrm_Coleta_ListagemEncontrados::reject()
{
    if (!m_escolhido)
        m_modulo->QryBuscaPorSisbov->close();
    QDialog::reject();
}

void Tfrm_Coleta_ListagemEncontrados::closeEvent(QCloseEvent* e)
{
    // The window's close box keeps the row shown, as "Selecionar" does.
    m_escolhido = true;
    QDialog::closeEvent(e);
}
