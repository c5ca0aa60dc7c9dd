#pragma once
#include <QString>
#include <QStringList>

// The spoken alerts about the animal found, so that the operator at the chute can listen instead of reading:
// what to say, as texts of words (one sound file per word) that the Speaker plays.
namespace AlertasColeta {

// The alert settings as the settings page shows them at the moment.
struct Ajustes {
    QString aoEncontrar;          // "Fazer nada", "Beep de OK", "Falar o Manejo+X" (whether its box is ticked or not)
    bool alertasSonoros = false;  // "Alertas Sonoros"
    bool novImpossivel = false;
    bool novBloqueada = false;
    bool novLiberada = false;
    bool alertaHilton = false;    // "Alerta de Cota Hilton"
    QString hiltonEscolhido;      // "Fazer nada", "Não Hilton", "Hilton", "Ambos"
};

// Each alert a separate text, in the order they are spoken.
QStringList FalarAlertas(const Ajustes& a, const QString& manejo, const QString& nroSisbov, const QString& noventena,
                         const QString& hilton);

} // namespace AlertasColeta
