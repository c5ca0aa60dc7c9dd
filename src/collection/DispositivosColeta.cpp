/*
 * Answers each of the collection window's device actions with the not-available notice titled with
 * the window's caption, naming the action; the F8 key does nothing.
 */
#include "DispositivosColeta.h"
#include "ComponentesColeta.h"
#include "Tfrm_ColetaCompleta.h"

// Parented to the window, so Qt deletes it with the window.
DispositivosColeta::DispositivosColeta(Tfrm_ColetaCompleta* janela) : QObject(janela), m_janela(janela) {}

void DispositivosColeta::btnUSBClick() { ComponentesColeta::naoDisponivel(m_janela, "Ajustar Balança ou Bastão"); }
void DispositivosColeta::btnBalancaClick() { ComponentesColeta::naoDisponivel(m_janela, "Peso Manual"); }
void DispositivosColeta::btnRFIDClick() { ComponentesColeta::naoDisponivel(m_janela, "Leitor RFID"); }
void DispositivosColeta::btnRFIDAdicionarConsultarClick()
{
    ComponentesColeta::naoDisponivel(m_janela, "Modo do Leitor RFID");
}
void DispositivosColeta::edtRFIDLabelDblClick() { ComponentesColeta::naoDisponivel(m_janela, "CHIP MANUAL"); }
void DispositivosColeta::teclaF8() {}
