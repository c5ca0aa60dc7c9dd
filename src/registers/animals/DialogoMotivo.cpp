#include "DialogoMotivo.h"
#include "AlteracaoAnimais.h"
#include "widgets/Caixas.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogoMotivo::DialogoMotivo(QWidget* parent) : QDialog(parent)
{
    setObjectName("input_Alteracao");
    setWindowTitle("Informe o Motivo");
    auto* l = new QVBoxLayout(this);
    boxMotivo = Caixas::novaLista(this, "boxMotivo", AlteracaoAnimais::motivos());
    boxMotivo->setCurrentIndex(-1);
    l->addWidget(Caixas::novoRotulo("Motivo", boxMotivo, this));
    l->addWidget(boxMotivo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnOk = Caixas::novoBotao(this, "btnOk", "OK");
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    btnOk->setDefault(true);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    l->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 110);
}

QString DialogoMotivo::motivo() const { return boxMotivo->currentText(); }
