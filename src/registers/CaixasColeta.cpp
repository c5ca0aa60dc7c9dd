#include "CaixasColeta.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include <QDialog>
#include <QLineEdit>
#include <memory>

void CaixasColeta::criarColeta(QWidget* pai)
{
    edtNColeta = Caixas::novaCaixa(pai, "edtNColeta");
    edtDataColeta = new EditButton(pai);
    edtDataColeta->setObjectName("edtDataColeta");
    edtDataColeta->setButtonHint("Escolher coleta");
    edtQTDColeta = Caixas::novaCaixa(pai, "edtQTDColeta");
    for (QLineEdit* e : {edtNColeta, static_cast<QLineEdit*>(edtDataColeta), edtQTDColeta})
        e->setReadOnly(true);
}

bool CaixasColeta::escolherColeta(const QString& codProprietario, const QString& codPropriedade) const
{
    const Dataset* q =
        escolherComFiltros("Tfrm_ColetaConsulta", "Consulta de Coletas", "ID_COLETA", codProprietario, codPropriedade);
    if (!q) {
        limparColeta();
        return false;
    }
    edtNColeta->setText(q->fieldByName("ID_COLETA").asString());
    edtDataColeta->setText(q->fieldByName("DATA").displayText());
    edtQTDColeta->setText(q->fieldByName("QTD_ANIMAIS").asString());
    return true;
}

void CaixasColeta::limparColeta() const
{
    for (QLineEdit* e : {edtNColeta, static_cast<QLineEdit*>(edtDataColeta), edtQTDColeta})
        e->clear();
}

const Dataset* escolherComFiltros(const QString& classe, const QString& titulo, const QString& coluna,
                                  const QString& codProprietario, const QString& codPropriedade)
{
    DM->Repasse.FiltroProprietario = codProprietario.trimmed();
    DM->Repasse.FiltroPropriedade = codPropriedade.trimmed();
    {
        std::unique_ptr<QDialog> f(FormRegistry::create(classe, titulo));
        ModalForms::exec(f.get());
    }
    DM->Repasse.FiltroProprietario.clear();
    DM->Repasse.FiltroPropriedade.clear();
    const Dataset* q = DM->QryConsulta;
    return q->active() && !q->isEmpty() && q->findField(coluna) ? q : nullptr;
}
