#include "CaixasProdutor.h"
#include "core/TDM.h"
#include "EscolhaEraProdutor.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

void CaixasProdutor::criarCaixasFiltro(QWidget* pai, bool cpfCgc, int digitosIdSisbov)
{
    edtNProprietario = Caixas::novaCaixa(pai, "edtNProprietario");
    Caixas::digitos(edtNProprietario, 9);
    if (cpfCgc)
        edtCGC = Caixas::novaMaiuscula(pai, "edtCGC", 20);
    edtProprietario = new EditButton(pai);
    edtProprietario->setObjectName("edtProprietario");
    Caixas::maiusculas(edtProprietario, 100);
    edtNPropriedade = Caixas::novaCaixa(pai, "edtNPropriedade");
    Caixas::digitos(edtNPropriedade, 9);
    edtIDSisbov = Caixas::novaCaixa(pai, "edtIDSisbov");
    Caixas::digitos(edtIDSisbov, digitosIdSisbov);
    edtPropriedade = Caixas::novaMaiuscula(pai, "edtPropriedade", 100);
}

QGroupBox* CaixasProdutor::criarCaixasCabecalho(QWidget* pai)
{
    auto* grupo = new QGroupBox("Dados Principais", pai);
    grupo->setObjectName("grpCabecalho");
    auto* l = new QGridLayout(grupo);
    edtNProprietario = Caixas::novaCaixa(grupo, "edtNProprietario");
    edtCGC = Caixas::novaCaixa(grupo, "edtCGC");
    edtProprietario = new EditButton(grupo);
    edtProprietario->setObjectName("edtProprietario");
    edtNPropriedade = Caixas::novaCaixa(grupo, "edtNPropriedade");
    edtIDSisbov = Caixas::novaCaixa(grupo, "edtIDSisbov");
    edtPropriedade = Caixas::novaCaixa(grupo, "edtPropriedade");
    for (QLineEdit* e : {edtNProprietario, edtCGC, static_cast<QLineEdit*>(edtProprietario), edtNPropriedade,
                         edtIDSisbov, edtPropriedade})
        e->setReadOnly(true);
    edtNProprietario->setMaximumWidth(70);
    edtNPropriedade->setMaximumWidth(70);
    dispor(l, {});
    l->setColumnStretch(2, 2);
    l->setColumnStretch(6, 2);
    return grupo;
}

void CaixasProdutor::dispor(QGridLayout* g, const Disposicao& d) const
{
    int coluna = 0;
    auto aoLado = [&](const QString& rotulo, QWidget* caixa, int colunas) {
        Caixas::rotular(g, rotulo, caixa, 0, coluna, colunas);
        coluna += colunas;
    };
    aoLado("#", edtNProprietario, 1);
    if (edtCGC)
        aoLado("CPF/CNPJ", edtCGC, d.colunasCpf);
    aoLado(d.proprietario, edtProprietario, d.colunasProprietario);
    if (!d.duasLinhas) {
        aoLado("#", edtNPropriedade, 1);
        aoLado("ID Sisbov", edtIDSisbov, 1);
        aoLado(d.propriedade, edtPropriedade, d.colunasPropriedade);
        return;
    }
    Caixas::rotular(g, "#", edtNPropriedade, 1, 0);
    Caixas::rotular(g, "ID Sisbov", edtIDSisbov, 1, 1);
    Caixas::rotular(g, d.propriedade, edtPropriedade, 1, 2, d.colunasPropriedade);
}

bool CaixasProdutor::escolherProdutor(const QString& somenteCertificadas, Consultas consultas) const
{
    if (consultas == Consultas::Fechar)
        DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = somenteCertificadas;
    if (!escolherEraProdutor())
        return false;
    CaixasEraProdutor{edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade}.preencher(
        *DM->QryConsulta);
    return true;
}

QString CaixasProdutor::perguntarCertificadas(const QString& titulo, QWidget* tela)
{
    return Prompt::yesNo(titulo, QStringLiteral("Somente Propriedades Certificadas?"), Prompt::Yes, tela)
               ? QStringLiteral("S")
               : QStringLiteral("N");
}

void CaixasProdutor::limpar() const
{
    for (QLineEdit* e : {edtNProprietario, edtCGC, static_cast<QLineEdit*>(edtProprietario), edtNPropriedade,
                         edtIDSisbov, edtPropriedade})
        if (e)
            e->clear();
}

qint64 CaixasProdutor::codProprietario() const { return edtNProprietario->text().toLongLong(); }
qint64 CaixasProdutor::codPropriedade() const { return edtNPropriedade->text().toLongLong(); }
