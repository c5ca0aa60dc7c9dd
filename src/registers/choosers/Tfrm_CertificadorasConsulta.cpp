#include "Tfrm_CertificadorasConsulta.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

Tfrm_CertificadorasConsulta::Tfrm_CertificadorasConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_CertificadorasConsulta");
    setWindowTitle(QString::fromUtf8("Consulta de Certificadoras"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_fecharAntes = true;
    m_escolheDuploClique = false;
    m_escolheEnter = true;
    m_sql = {
        "select lc.CNPJ,",
        "       lc.NOME,",
        "       lc.RAZAO_SOCIAL,",
        "       lc.CIDADE,",
        "       lc.UF,",
        "       lc.TELEFONE,",
        "       lc.SITE,",
        "       lc.LOGO",
        "from LISTA_CERTIFICADORAS lc",
        "order by lc.NOME asc"};
    m_colunas = {
        {"CNPJ", QString::fromUtf8("")},
        {"NOME", QString::fromUtf8("")},
        {"RAZAO_SOCIAL", QString::fromUtf8("")},
        {"CIDADE", QString::fromUtf8("")},
        {"UF", QString::fromUtf8("")}};
    imagem = new QLabel(this);
    imagem->setObjectName("ImgLOGO");
    imagem->setFixedSize(180, 120);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::StyledPanel);
    if (auto* meio = qobject_cast<QHBoxLayout*>(layout()->itemAt(0)->layout()))
        meio->addWidget(imagem, 0, Qt::AlignTop);
    m_campoImagem = "LOGO";
}
