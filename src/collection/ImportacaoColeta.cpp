#include "ImportacaoColeta.h"
#include "ComponentesColeta.h"
#include "Tfrm_ColetaCompleta.h"

ImportacaoColeta::ImportacaoColeta(Tfrm_ColetaCompleta* janela) : QObject(janela), m_janela(janela) {}

void ImportacaoColeta::btnArquivoTXTClick()
{
    ComponentesColeta::naoDisponivel(m_janela, "Importar Arquivo TXT, Excel ou Coleta Já Realizada");
}
void ImportacaoColeta::btnImportarClick() { ComponentesColeta::naoDisponivel(m_janela, "Importar Lista"); }
void ImportacaoColeta::btnExcelResultadoListaClick()
{
    ComponentesColeta::naoDisponivel(m_janela, "Exportar Lista de Importação");
}
