/*
 * Builds a fixed-size dialog whose only input is a load number, stepped with the arrows or keys,
 * and whose "Imprimir" button accepts the dialog. The caller reads the chosen number through
 * carga() after exec returns. The spin box's range and its starting value both come from the
 * constructor's cargaAtual, so the dialog needs no other state.
 */
#include "Tfrm_AnexoXICarga.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Its text box is read-only: the arrows and keys still step the value within its limits.
class SpinSomentePassos : public QSpinBox {
public:
    // The text is read-only, but QAbstractSpinBox still steps the value, so the value always stays
    // between the minimum and maximum set by the constructor.
    explicit SpinSomentePassos(QWidget* pai) : QSpinBox(pai) { lineEdit()->setReadOnly(true); }
};

} // namespace

Tfrm_AnexoXICarga::Tfrm_AnexoXICarga(int cargaAtual, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm_AnexoXICarga"));
    setWindowTitle(QStringLiteral("Anexo por Coleta/Carga"));
    setStyleSheet(QStringLiteral("QDialog { background-color: rgb(0, 100, 0); }"
                                 "QLabel { color: white; font-weight: bold; }"));
    auto* rotulo = new QLabel(QStringLiteral("Número da Carga"), this);
    SpinCarga = new SpinSomentePassos(this);
    SpinCarga->setObjectName(QStringLiteral("SpinCarga"));
    SpinCarga->setAccessibleName(QStringLiteral("Número da Carga"));
    SpinCarga->setAlignment(Qt::AlignCenter);
    SpinCarga->setStyleSheet(QStringLiteral("QSpinBox { color: white; background-color: rgb(0, 70, 0);"
                                            " font-weight: bold; font-size: 28pt; }"));
    SpinCarga->setMinimum(1);
    // qMax keeps the range valid when cargaAtual is zero or negative. For example, cargaAtual 0
    // gives the range 1..1 with value 1, and cargaAtual 5 gives 1..5 starting at 5.
    SpinCarga->setMaximum(qMax(1, cargaAtual));
    SpinCarga->setValue(qMax(1, cargaAtual));
    rotulo->setBuddy(SpinCarga);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setAccessibleName(QStringLiteral("Imprimir"));
    btnImprimir->setMinimumHeight(36);
    // Closing with the title-bar button rejects the dialog instead, which is QDialog's default.
    connect(btnImprimir, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addWidget(rotulo, 0, Qt::AlignHCenter);
    layout->addWidget(SpinCarga);
    layout->addWidget(btnImprimir);
    setFixedSize(240, 170);
}

int Tfrm_AnexoXICarga::carga() const { return SpinCarga->value(); }
