#include "Tfrm_FabricantesConsulta.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

Tfrm_FabricantesConsulta::Tfrm_FabricantesConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_FabricantesConsulta");
    setWindowTitle(QString::fromUtf8("Fabricantes de Brincos"));
    m_fecharAntes = true;
    m_escolheDuploClique = false;
    m_escolheEnter = true;
    m_sql = {
        "select f.ID,",
        "       f.RAZAO_SOCIAL,",
        "       f.CPF_CGC,",
        "       f.CIDADE,",
        "       f.UF,",
        "       f.LINHAS_PAGINA,",
        "       f.LOGOBMP",
        "from FABRICANTES f",
        "order by f.RAZAO_SOCIAL asc"};
    m_colunas = {
        {"ID", QString::fromUtf8("#")},
        {"RAZAO_SOCIAL", QString::fromUtf8("Fabricante")},
        {"CPF_CGC", QString::fromUtf8("CNPJ")},
        {"CIDADE", QString::fromUtf8("Cidade")},
        {"UF", QString::fromUtf8("")},
        {"LINHAS_PAGINA", QString::fromUtf8("Linha")}};
    imagem = new QLabel(this);
    imagem->setObjectName("ImgLogoBMP");
    imagem->setFixedSize(180, 120);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::StyledPanel);
    if (auto* meio = qobject_cast<QHBoxLayout*>(layout()->itemAt(0)->layout()))
        meio->addWidget(imagem, 0, Qt::AlignTop);
    m_campoImagem = "LOGOBMP";
}
