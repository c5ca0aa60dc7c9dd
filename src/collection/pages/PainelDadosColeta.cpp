/*
 * Lays out the collection box: farm and producer codes and names, the current load figures, the
 * date editor and the window's buttons in one row. atualizar reads the module's collection row and
 * status row into the labels, and falls back to limpar when no collection is open. Every figure
 * label is also kept in m_dados, so limpar can blank all of them at once. The status figures stay
 * blank when the status query is closed or empty.
 */
#include "PainelDadosColeta.h"
#include "RotuloDuploClique.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PainelDadosColeta::PainelDadosColeta(TDM_Coleta* modulo, QWidget* pai)
    : QGroupBox("ERAS Selecionado e Dados da Coleta", pai), m_modulo(modulo)
{
    setObjectName("grpDadosColeta");
    // Makes one framed figure label with a minimum width and records it in m_dados. Only labels
    // made here are emptied by limpar, so captions, the date and the buttons keep their text.
    auto dado = [this](const char* nome, int largura) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setMinimumWidth(largura);
        l->setFrameShape(QFrame::StyledPanel);
        m_dados << l;
        return l;
    };
    lbl_COD_PROPRIEDADE = dado("lbl_COD_PROPRIEDADE", 50);
    lbl_RAZAO_SOCIAL = dado("lbl_RAZAO_SOCIAL", 260);
    lbl_COD_PROPRIETARIO = dado("lbl_COD_PROPRIETARIO", 50);
    lbl_NOME_PRO = dado("lbl_NOME_PRO", 260);
    lbl_P_CARGA_ATUAL = dado("lbl_P_CARGA_ATUAL", 40);
    lbl_QTD_CARGA_ATUAL = dado("lbl_QTD_CARGA_ATUAL", 40);
    lbl_QTD_CARGA_FALTAM = dado("lbl_QTD_CARGA_FALTAM", 40);
    lblFaltam = new RotuloDuploClique("Faltam:", this);
    lblFaltam->setObjectName("lblFaltam");
    edtDataColeta = new QDateEdit(this);
    edtDataColeta->setObjectName("edtDataColeta");
    edtDataColeta->setDisplayFormat("dd/MM/yyyy");
    edtDataColeta->setCalendarPopup(true);
    btnCOLETA = Caixas::novoBotao(this, "btnCOLETA", "Coleta Nº");
    // The number button is flat, so it reads as part of the date column rather than as one of the
    // action buttons.
    btnCOLETA->setFlat(true);
    btnAnexoXI = Caixas::novoBotao(this, "btnAnexoXI", "Anexo XI");
    btnSalvar = Caixas::novoBotao(this, "btnSalvar", "Salvar");
    btnNovo = Caixas::novoBotao(this, "btnNovo", "Novo!");
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");

    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Propriedade:", this), 0, 0);
    g->addWidget(lbl_COD_PROPRIEDADE, 0, 1);
    g->addWidget(lbl_RAZAO_SOCIAL, 0, 2);
    g->addWidget(new QLabel("Proprietário:", this), 1, 0);
    g->addWidget(lbl_COD_PROPRIETARIO, 1, 1);
    g->addWidget(lbl_NOME_PRO, 1, 2);
    auto* cargas = new QGridLayout;
    cargas->addWidget(new QLabel("Carga:", this), 0, 0);
    cargas->addWidget(lbl_P_CARGA_ATUAL, 0, 1);
    cargas->addWidget(new QLabel("Na Carga:", this), 0, 2);
    cargas->addWidget(lbl_QTD_CARGA_ATUAL, 0, 3);
    cargas->addWidget(lblFaltam, 1, 2);
    cargas->addWidget(lbl_QTD_CARGA_FALTAM, 1, 3);
    auto* data = new QGridLayout;
    data->addWidget(Caixas::novoRotulo("Data da Coleta", edtDataColeta, this), 0, 0);
    data->addWidget(edtDataColeta, 1, 0);
    data->addWidget(btnCOLETA, 2, 0);

    auto* lay = new QHBoxLayout(this);
    // The farm and producer grid gets stretch factor 3, so it takes the spare width while the load
    // and date columns keep their size.
    lay->addLayout(g, 3);
    lay->addLayout(cargas);
    lay->addLayout(data);
    // The action buttons follow the three layouts in this order, each at least 40 pixels tall.
    for (QPushButton* b : {btnAnexoXI, btnSalvar, btnNovo, btnCancelar, btnFechar}) {
        b->setMinimumHeight(40);
        lay->addWidget(b);
    }
}

void PainelDadosColeta::atualizar()
{
    const Dataset& c = *m_modulo->QryColeta;
    // Without an open collection, no field of the collection row is read at all.
    if (!m_modulo->coletaAberta()) {
        limpar();
        return;
    }
    lbl_COD_PROPRIEDADE->setText(c.fieldByName("COD_PROPRIEDADE").displayText());
    lbl_RAZAO_SOCIAL->setText(c.fieldByName("RAZAO_SOCIAL").displayText());
    lbl_COD_PROPRIETARIO->setText(c.fieldByName("COD_PROPRIETARIO").displayText());
    lbl_NOME_PRO->setText(c.fieldByName("NOME_PRO").displayText());
    lbl_P_CARGA_ATUAL->setText(c.fieldByName("P_CARGA_ATUAL").displayText());
    const Dataset& s = *m_modulo->QryStatusColeta;
    // Both status figures need an active, non-empty status query.
    const bool temStatus = s.active() && !s.isEmpty();
    lbl_QTD_CARGA_ATUAL->setText(temStatus ? s.fieldByName("QTD_CARGA_ATUAL").displayText() : QString());
    // Without a load size nothing is missing from the load.
    const bool comLimite = c.value("P_CARGAS_TAMANHO").toInt() > 0;
    // A load size that is null or 0 reads as 0 through toInt, so the missing count stays blank
    // even when a status row exists.
    lbl_QTD_CARGA_FALTAM->setText(temStatus && comLimite ? s.fieldByName("QTD_CARGA_FALTAM").displayText() : QString());
}

void PainelDadosColeta::limpar()
{
    for (QLabel* l : std::as_const(m_dados))
        l->clear();
}
