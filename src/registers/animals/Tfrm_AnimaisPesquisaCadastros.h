#pragma once
#include "reports/CaixasProdutor.h"
#include "registers/PadraoPesquisa.h"
#include <QList>

class QGroupBox;

// "Pesquisa de Cadastros de Animais": the registration batches of the registration screen and of the
// field collections, one row per batch with its farm, producer, collection and counts, the animals of
// the current batch below, both exportable; and the undo of what the registry has not confirmed, of
// the whole batch or of the animals chosen in the lower grid.
class Tfrm_AnimaisPesquisaCadastros : public PadraoPesquisa, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisPesquisaCadastros(QWidget* parent = nullptr);
    ~Tfrm_AnimaisPesquisaCadastros() override;

    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QGroupBox* grpAnimais;
    DBGrid* GridAnimais;
    QPushButton* btnExcelAnimais;
    QPushButton* btnExcluirAnimais;

    void btnBuscarClick() override;
    void edtProprietarioClickBtn();
    void btnExcelAnimaisClick();
    // Undoes the unconfirmed part of the current batch, after the question.
    void btnExcluirClick();
    // Undoes the animals selected in the lower grid, after the question.
    void btnExcluirAnimaisClick();
    // The numbers of the rows selected in the lower grid.
    QList<qint64> animaisSelecionados() const;

private:
    void abrirAnimais();
    void desfazer(const QList<qint64>& escolhidos);
    void habilitarPaineis(bool on);
};
