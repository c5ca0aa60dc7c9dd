#include "EscolhaEraProdutor.h"
#include "core/TDM.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include <QDialog>
#include <QLineEdit>
#include <memory>

bool escolherEraProdutor()
{
    {
        // By name: the report screens below the registers choose a producer and farm through this too.
        std::unique_ptr<QDialog> consulta(FormRegistry::create(QStringLiteral("Tfrm_ConsultaERASxProdutor")));
        ModalForms::exec(consulta.get());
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
