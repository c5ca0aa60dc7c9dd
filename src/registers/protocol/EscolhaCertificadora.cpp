/*
 * Builds a dialog for choosing one certifier. Under a label it puts a combo box filled from
 * TDM_Certificadora::nomes(), and below that OK and Cancelar buttons pushed to the right. OK
 * accepts the dialog and Cancelar rejects it. After the dialog closes, a caller reads escolhida(),
 * which gives the combo's current text.
 */
#include "EscolhaCertificadora.h"
#include "core/TDM_Certificadora.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EscolhaCertificadora::EscolhaCertificadora(QWidget* parent) : QDialog(parent)
{
    setObjectName("input_Certificadora");
    setWindowTitle(QStringLiteral("Escolha a Certificadora para Protocolar"));
    auto* lay = new QVBoxLayout(this);
    auto* rotulo = new QLabel(QStringLiteral("Certificadora"), this);
    lay->addWidget(rotulo);
    boxCertificadora = new QComboBox(this);
    boxCertificadora->setObjectName("boxCertificadora");
    boxCertificadora->setAccessibleName(QStringLiteral("Certificadora"));
    // The box is not editable, so escolhida() returns one of the listed names, or an empty string
    // when nomes() gave none.
    boxCertificadora->setEditable(false);
    boxCertificadora->addItems(TDM_Certificadora::nomes());
    boxCertificadora->setMinimumWidth(280);
    rotulo->setBuddy(boxCertificadora);
    lay->addWidget(boxCertificadora);
    auto* botoes = new QHBoxLayout;
    // The stretch comes before the buttons, so it pushes both of them to the right edge.
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName("btnOk");
    btnOk->setAccessibleName(QStringLiteral("OK"));
    // As the default button, OK is the one Enter triggers inside the dialog.
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName("btnCancelar");
    btnCancelar->setAccessibleName(QStringLiteral("Cancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the visible text rather than an index, so callers compare it by name.
QString EscolhaCertificadora::escolhida() const { return boxCertificadora->currentText(); }
