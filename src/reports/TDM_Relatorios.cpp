#include "TDM_Relatorios.h"
#include "widgets/ModalForms.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/Prompt.h"

TDM_Relatorios* DM_Relatorios = nullptr;

TDM_Relatorios::TDM_Relatorios(QObject* parent) : QObject(parent)
{
    DM_Relatorios = this;
    InputRelatorioCotaHilton.valores = {{"Idade_Identificado", "10"}, {"Idade_Atual", "24"}, {"Data_Base", ""}};
}

TDM_Relatorios::~TDM_Relatorios()
{
    if (DM_Relatorios == this)
        DM_Relatorios = nullptr;
}

static void relatorioIndisponivel()
{
    Prompt::information(QStringLiteral("Telva Informa:"),
                        QStringLiteral("Este relatório ainda não está disponível nesta versão do Telva."));
}

void TDM_Relatorios::AnimaisVivos(int, int) { relatorioIndisponivel(); }
void TDM_Relatorios::InventarioAnimais(int, int) { relatorioIndisponivel(); }
void TDM_Relatorios::CotaHilton(int, int, int, int, const QDate&) { relatorioIndisponivel(); }

bool TDM_Relatorios::InputRelatorioCotaHiltonValores::executar()
{
    MultiInputDialog dlg(QStringLiteral("Dados para o Relatório de Cota Hilton"),
                         {{"Idade_Identificado", QStringLiteral("Idade Quando foi Identificado"),
                           valores.value("Idade_Identificado").toString(), QStringLiteral("Padrão = 10 Meses"),
                           QStringLiteral("0123456789")},
                          {"Idade_Atual", QStringLiteral("Idade Atual"), valores.value("Idade_Atual").toString(),
                           QStringLiteral("Padrão = 24 Meses"), QStringLiteral("0123456789")},
                          {"Data_Base", QStringLiteral("Data Base"), valores.value("Data_Base").toString(),
                           QStringLiteral("Padrão = Data Atual"), QStringLiteral("0123456789/")}});
    dlg.setObjectName("InputRelatorioCotaHilton");
    if (ModalForms::exec(&dlg) != QDialog::Accepted)
        return false;
    valores = dlg.values();
    return true;
}
