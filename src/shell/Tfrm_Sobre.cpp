/*
 * Builds the fixed-size "about" dialog: a dark green window with white text, a large centred
 * product name, and a grid of bold captions beside selectable values. The constructor creates the
 * value labels empty. FormShow fills them on every show from the program's version data, the
 * operating system's name, the computer name and the current user's name.
 */
#include "Tfrm_Sobre.h"
#include "core/VersaoPrograma.h"
#include "platform/SystemInfo.h"
#include <QGridLayout>
#include <QLabel>
#include <QSysInfo>

static QString usuarioPC()
{
    const QString u = SystemInfo::userName();
    // Capitalises the first letter and lower-cases the rest, so "aDMIN" becomes "Admin". An empty
    // name is returned as is.
    return u.isEmpty() ? u : u.left(1).toUpper() + u.mid(1).toLower();
}

Tfrm_Sobre::Tfrm_Sobre(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_Sobre");
    setWindowTitle("Sobre o Telva - Versão ERAS");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(453, 500);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 100, 0));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* g = new QGridLayout(this);
    lblIDNomeProduto = new QLabel(this);
    lblIDNomeProduto->setObjectName("lblIDNomeProduto");
    QFont big("Tahoma", 16);
    big.setBold(true);
    lblIDNomeProduto->setFont(big);
    lblIDNomeProduto->setAlignment(Qt::AlignCenter);
    g->addWidget(lblIDNomeProduto, 0, 0, 1, 2);
    int row = 1;
    // Each call puts a bold caption in column 0 and a value label in column 1 of the current row,
    // then advances row. The label is stored through the reference, which is what sets the member
    // fields.
    auto par = [&](const char* caption, QLabel*& value, const char* name) {
        auto* c = new QLabel(QString::fromUtf8(caption), this);
        QFont b = c->font();
        b.setBold(true);
        c->setFont(b);
        value = new QLabel(this);
        value->setObjectName(name);
        // Word wrap lets long texts fit the fixed width of the dialog.
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(c, row, 0, Qt::AlignTop | Qt::AlignRight);
        g->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    };
    par("Sistema Operacional:", lblIDOS, "lblIDOS");
    par("Nome do Computador:", lblIDNomeComputador, "lblIDNomeComputador");
    par("Usuário Atual:", lblIDUsuario, "lblIDUsuario");
    par("Empresa:", lblIDEmpresa, "lblIDEmpresa");
    par("Versão:", lblIDVersao, "lblIDVersao");
    par("Nome Interno:", lblIDNomeInterno, "lblIDNomeInterno");
    par("Marca Registrada:", lblIDMarcaRegistrada, "lblIDMarcaRegistrada");
    par("Nome Original:", lblIDNomeOriginal, "lblIDNomeOriginal");
    par("Versão do Produto:", lblIDVersaoProduto, "lblIDVersaoProduto");
    par("Comentário:", lblIDComentario, "lblIDComentario");
    par("Contato:", lblIDContato, "lblIDContato");
    // The stretch row after the last pair keeps the pairs at the top, and column 1 takes the spare
    // width.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
}

void Tfrm_Sobre::showEvent(QShowEvent* e)
{
    // The labels are filled before the base handler runs, and again on each show, so a reopened
    // dialog shows current values.
    FormShow();
    QDialog::showEvent(e);
}

void Tfrm_Sobre::FormShow()
{
    lblIDNomeProduto->setText(VersaoPrograma::ProductName());
    lblIDOS->setText(QSysInfo::prettyProductName());
    lblIDNomeComputador->setText(SystemInfo::computerName());
    lblIDUsuario->setText(usuarioPC());
    lblIDEmpresa->setText(VersaoPrograma::CompanyName());
    lblIDVersao->setText(VersaoPrograma::FileVersion());
    lblIDNomeInterno->setText(VersaoPrograma::InternalName());
    lblIDMarcaRegistrada->setText(VersaoPrograma::LegalTrademarks());
    lblIDNomeOriginal->setText(VersaoPrograma::OriginalFilename());
    lblIDVersaoProduto->setText(VersaoPrograma::VersaoProduto());
    lblIDComentario->setText(VersaoPrograma::Comments());
    lblIDContato->setText(VersaoPrograma::Contato());
}
