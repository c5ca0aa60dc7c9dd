#pragma once
#include "PesquisaOperacoes.h"

class QAction;

// "Pesquisa de Alterações de Animais": the batches of changes to animal data with the old and new values of
// their animals; print of the change sheet, a reason for a batch, exports, the send to the protocol and the
// removal of its link.
class Tfrm_AnimaisPesquisaAlteracoes : public PesquisaOperacoes {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisPesquisaAlteracoes(QWidget* parent = nullptr);

    QAction* mni_I1;   // "Informar Motivo da Alteração" in the batches' pop-up menu
    void mni_I1Click();
};
