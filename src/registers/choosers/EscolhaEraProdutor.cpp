#include "EscolhaEraProdutor.h"
#include "Tfrm_ConsultaERASxProdutor.h"
#include "core/TDM.h"
#include "widgets/ModalForms.h"
#include <QLineEdit>

bool escolherEraProdutor()
{
    {
        Tfrm_ConsultaERASxProdutor consulta;
        ModalForms::exec(&consulta);
    }
    const Dataset* q = DM->QryConsulta;
    return q->active() && !q->isEmpty();
}

void CaixasEraProdutor::preencher(const Dataset& q) const
{
    const std::pair<QLineEdit*, const char*> pares[] = {
        {codProprietario, "COD_PROPRIETARIO"}, {cpfCgc, "CPF_CGC"},     {proprietario, "NOME_PRO"},
        {codPropriedade, "COD_PROPRIEDADE"},   {idSisbov, "ID_SISBOV"}, {propriedade, "RAZAO_SOCIAL"}};
    for (const auto& [caixa, coluna] : pares)
        if (caixa)
            caixa->setText(q.fieldByName(coluna).asString());
}
