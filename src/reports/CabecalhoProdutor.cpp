#include "CabecalhoProdutor.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

QGroupBox* CabecalhoProdutor::criar(QWidget* pai, bool nirf, bool inscricao)
{
    QGroupBox* grupo = criarCaixasCabecalho(pai);
    grupo->setTitle(QStringLiteral("Escolha o Produtor/Propriedade"));
    Caixas::nomear(edtNProprietario, QStringLiteral("# Proprietário"));
    Caixas::nomear(edtNPropriedade, QStringLiteral("# Propriedade"));
    edtProprietario->setButtonHint(QStringLiteral("Escolher Proprietário e Propriedade"));
    auto* g = qobject_cast<QGridLayout*>(grupo->layout());
    auto acrescentar = [&](const char* nome, const QString& rotulo) {
        QLineEdit* e = Caixas::novaCaixa(grupo, QString::fromLatin1(nome));
        e->setReadOnly(true);
        Caixas::rotular(g, rotulo, e, 0, g->columnCount());
        return e;
    };
    if (nirf)
        edtNirf = acrescentar("edtNirf", QStringLiteral("NIRF"));
    if (inscricao)
        edtInscricao = acrescentar("edtInscricao", QStringLiteral("Inscrição Estadual"));
    return grupo;
}

bool CabecalhoProdutor::escolher()
{
    if (!escolherProdutor(QStringLiteral("S"), Consultas::Fechar))
        return false;
    const Dataset& q = *DM->QryConsulta;
    if (edtNirf && preencheNirf)
        edtNirf->setText(q.fieldByName("NIRF").asString());
    if (edtInscricao)
        edtInscricao->setText(q.fieldByName("INSCRICAO").asString());
    return true;
}

bool CabecalhoProdutor::escolhido() const { return !edtNPropriedade->text().isEmpty(); }
