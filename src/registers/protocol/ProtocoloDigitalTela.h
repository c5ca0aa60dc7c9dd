#pragma once
#include "ProtocoloDigital.h"
#include <QList>
#include <functional>

class QWidget;

// What a search screen runs for its buttons "Enviar para o Protocolo" and the removal of a link: the
// certifier choice, the connection and the login, then the routine of ProtocoloDigital, with progress
// and the messages. Errors are shown here (titled "Telva"); nothing is left half done.
namespace ProtocoloDigitalTela {

// Chooses the certifier, connects and shows the login; true when a producer is logged in.
bool entrar(QWidget* tela);

// Sends the operation when it is still unsent (an operation already sent does nothing, silently).
// The widgets in `bloquear` (grids, the send button) are disabled until the flow ends, and a second
// send cannot start while one runs. `atualizar` (may be empty) runs after a successful send with the
// protocol code, before the success message, so the screen can search again and show the code; the
// message is shown even when the screen's filters now hide the operation. Returns the protocol code,
// or 0 when nothing was sent.
int enviar(QWidget* tela, const ProtocoloDigital::Operacao& operacao, const QList<QWidget*>& bloquear = {},
           const std::function<void(int idProt)>& atualizar = {});

// Removes the link of an operation whose protocol the certifier dropped: the question, the login, the
// check and the local change. `atualizar` (may be empty) runs after the link was removed, before
// "Protocolo Removido!". True when the link was removed.
bool removerVinculo(QWidget* tela, const ProtocoloDigital::Operacao& operacao,
                    const std::function<void()>& atualizar = {});

// Whether a send is running now (screens keep their send buttons off meanwhile).
bool enviando();

} // namespace ProtocoloDigitalTela
