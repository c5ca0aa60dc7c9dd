#pragma once
#include "PesquisaOperacoes.h"

// "Pesquisa de Reidentificações de Animais": the re-identifications (an animal that lost its tag given a new
// number) with the old and new numbers and the animals' data; print of the re-identification sheet, exports,
// the send to the protocol and the removal of its link.
class Tfrm_AnimaisPesquisaReidentificacoes : public PesquisaOperacoes {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisPesquisaReidentificacoes(QWidget* parent = nullptr);
};
