#include "OperacoesColeta.h"
#include "ComponentesColeta.h"
#include "Tfrm_ColetaCompleta.h"

OperacoesColeta::OperacoesColeta(Tfrm_ColetaCompleta* janela) : QObject(janela), m_janela(janela) {}

void OperacoesColeta::aviso(const QString& operacao) { ComponentesColeta::naoDisponivel(m_janela, operacao); }

void OperacoesColeta::mniMaisInformaes1Click() { aviso("Mais Informações"); }
void OperacoesColeta::mniRemoverPeso1Click() { aviso("Remover Peso"); }
void OperacoesColeta::mniRemoverChip1Click() { aviso("Remover Chip"); }
void OperacoesColeta::D1Click() { aviso("Desvincular Chip"); }
void OperacoesColeta::mniExcluir1Click() { aviso("Excluir"); }
void OperacoesColeta::mniCancelarCadastro1Click() { aviso("Cancelar Cadastro"); }
void OperacoesColeta::mniCorrigirCadastro1Click() { aviso("Corrigir Cadastro"); }
void OperacoesColeta::mniAlterar1Click() { aviso("Alterar"); }
void OperacoesColeta::mniCancelarAlterao1Click() { aviso("Cancelar Alteração"); }
void OperacoesColeta::mniReidentificar1Click() { aviso("Reidentificar"); }
void OperacoesColeta::mniCancelarReidentificao1Click() { aviso("Cancelar Reidentificação"); }
void OperacoesColeta::mniCadastrarAnimalcomEsteNmerodeBrinco1Click()
{
    aviso("Cadastrar Animal com Este Número de Brinco");
}
void OperacoesColeta::mniReidentificarcomEstenmero1Click() { aviso("Reidentificar com Este número!"); }
void OperacoesColeta::mniCancelaresteCadastro1Click() { aviso("Cancelar este Cadastro"); }
void OperacoesColeta::mniCancelarestaReidentificao1Click() { aviso("Cancelar esta Reidentificação"); }
void OperacoesColeta::lblLabel12DblClick() { aviso("Número do Registro"); }
void OperacoesColeta::lblLabel14DblClick() { aviso("Número na Anca"); }
void OperacoesColeta::lblLoteDblClick() { aviso("Trocar o Lote do Animal"); }
void OperacoesColeta::btnBuscarEstoqueClick() { aviso("Buscar no Estoque de Brincos"); }
void OperacoesColeta::buscarEstoque() {}
void OperacoesColeta::btnExcelAnimaisClick() { aviso("Exportar Animais da Coleta"); }
void OperacoesColeta::btnExcelCadastrosClick() { aviso("Exportar Lote de Cadastros"); }
void OperacoesColeta::btnExcelAlteradosClick() { aviso("Exportar Lote de Alterações"); }
void OperacoesColeta::btnExcelReidentificadosClick() { aviso("Exportar Animais Reidentificados"); }
void OperacoesColeta::btnExcelEstoqueClick() { aviso("Exportar Estoque de Brincos"); }
void OperacoesColeta::btnExcelExtratosClick() { aviso("Exportar Extratos de Vivos Importados"); }
void OperacoesColeta::btnExcelExtratosAnimaisClick() { aviso("Exportar Extrato de Vivos"); }
void OperacoesColeta::btnExcelFaltaExtratoClick() { aviso("Exportar Conferência Coleta X Extrato"); }
void OperacoesColeta::btnExcelFaltaSistemaClick() { aviso("Exportar Conferência Coleta X Sistema"); }
void OperacoesColeta::Page8ConferenciaShow() {}
void OperacoesColeta::btnAnexoXIClick(int) { aviso("Anexo XI"); }
