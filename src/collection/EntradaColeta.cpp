#include "EntradaColeta.h"
#include "ComponentesColeta.h"
#include "Tfrm_ColetaCompleta.h"

EntradaColeta::EntradaColeta(Tfrm_ColetaCompleta* janela) : QObject(janela), m_janela(janela) {}

void EntradaColeta::ProcurarNumero() { ComponentesColeta::naoDisponivel(m_janela, "Leitura de Números na Coleta"); }

bool EntradaColeta::InserirAnimal(const QString&, const QString&, const QString&)
{
    ComponentesColeta::naoDisponivel(m_janela, "Inserir Animal na Coleta");
    return false;
}

void EntradaColeta::edtNumeroSisbovEnter() { ProcurarNumero(); }

void EntradaColeta::edtPesoEnter() { ComponentesColeta::naoDisponivel(m_janela, "Lançamento do Peso"); }

void EntradaColeta::edtPesoExit() {}

void EntradaColeta::GridAnimaisColetaEnter() {}
