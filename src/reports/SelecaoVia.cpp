/*
 * Builds the copy dialog. A helper makes each green button and wires it to close the dialog with
 * its own result, and the constructor stacks the two buttons in a window of fixed size.
 */
#include "SelecaoVia.h"
#include <QPushButton>
#include <QVBoxLayout>

static QPushButton* botaoVia(QDialog* d, const QString& nome, const QString& texto, int resultado)
{
    auto* b = new QPushButton(texto, d);
    b->setObjectName(nome);
    b->setAccessibleName(texto);
    b->setMinimumHeight(56);
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #008000; color: white; font-weight: bold;"
                                    " font-size: 13pt; border-radius: 6px; }"
                                    "QPushButton:hover { background-color: #00a000; }"
                                    "QPushButton:focus { border: 2px solid #004000; }"));
    // done() ends the dialog, so exec() returns Primeira (2) or Propriedade (3), values apart from
    // Rejected (0) and Accepted (1).
    QObject::connect(b, &QPushButton::clicked, d, [d, resultado] { d->done(resultado); });
    return b;
}

// CustomizeWindowHint together with WindowTitleHint keeps a title bar with no close or other
// buttons.
SelecaoVia::SelecaoVia(const QString& primeira, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Selecionar Via"));
    btnViaCertificadora = botaoVia(this, QStringLiteral("btnViaCertificadora"), primeira, Primeira);
    btnViaEras = botaoVia(this, QStringLiteral("btnViaEras"), QStringLiteral("Via da Propriedade/ERAS"), Propriedade);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(btnViaCertificadora);
    layout->addWidget(btnViaEras);
    setFixedSize(340, 164);
}
